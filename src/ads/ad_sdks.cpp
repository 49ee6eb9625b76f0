/*
 * Keeps the one process-wide pointer to the installed ad SDKs, which it does not own, and gives
 * the names and metadata helpers their bodies.
 */
#include "ads/ad_sdks.hpp"

namespace spud {

namespace {
// The process's ad SDKs: like the platform's own SDKs, there is one set per process.
AdSdkSet* installed = nullptr;
}  // namespace

AdSdkSet* AdSdkSet::Installed() {
  return installed;
}
void AdSdkSet::Install(AdSdkSet* sdks) {
  installed = sdks;
}

const char* AppStateName(AppState state) {
  return state == AppState::Foreground ? "Foreground" : "Background";
}

const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::Obtained:
      return "Obtained";
    case ConsentStatus::Refused:
      return "Refused";
    // Leaves the switch for the shared return below, which also names any value outside the enum.
    case ConsentStatus::Unknown:
      break;
  }
  return "Unknown";
}

// Keeps one entry per key: a second Set changes the value in place, so entries stay in the order
// they were first added.
void MetaData::Set(const std::string& key, bool value) {
  for (auto& e : entries)
    if (e.first == key) {
      e.second = value;
      return;
    }
  entries.emplace_back(key, value);
}

}  // namespace spud
