/*
 * Translates the consent answer between ConsentStatus and the words "given" and "refused" in the
 * settings store.
 */
#include "ads/consent_store.hpp"

#include <nlohmann/json.hpp>

namespace spud {

namespace {

bool IsAnswer(const nlohmann::json& v) {
  return v.is_string() && (v == "given" || v == "refused");
}

}  // namespace

std::optional<ConsentStatus> ConsentStore::Load() const {
  const nlohmann::json* answer = settings_->Get(kKey, IsAnswer);
  if (!answer) return std::nullopt;
  // IsAnswer admits just two words, so whatever is not "given" is a refusal.
  return *answer == "given" ? ConsentStatus::Obtained : ConsentStatus::Refused;
}

void ConsentStore::Save(ConsentStatus answer) const {
  // Statuses that are not an answer leave the stored one untouched.
  if (answer != ConsentStatus::Obtained && answer != ConsentStatus::Refused) return;
  settings_->Set(kKey, answer == ConsentStatus::Obtained ? "given" : "refused");
}

}  // namespace spud
