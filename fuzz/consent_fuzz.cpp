// The settings file's readers over any bytes in the file: the consent answer (ConsentStore::Load)
// and the two switches, all through one settings store. They must give a usable value or none,
// with at most one error line in all; an answer kept over the bytes reads back with no line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ads/consent_store.hpp"
#include "engine/services.hpp"
#include "engine/settings_store.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = spud::fuzz::TempFolder::Get().Write("settings.json", data, size);
  spud::Log log;
  spud::SettingsStore settings(path, &log);
  const spud::ConsentStore store(settings);
  const std::optional<spud::ConsentStatus> answer = store.Load();
  if (answer && *answer != spud::ConsentStatus::Obtained && *answer != spud::ConsentStatus::Refused)
    std::abort();
  for (const char* key : {"music", "sounds"}) {
    const nlohmann::json* on =
        settings.Get(key, [](const nlohmann::json& v) { return v.is_boolean(); });
    if (on && !on->is_boolean()) std::abort();
  }
  if (store.Load() != answer) std::abort();  // asking again gives the same, and no new line
  if (log.lines().size() > 1) std::abort();
  for (auto& l : log.lines())
    if (l.level != spud::LogLevel::Error) std::abort();
  store.Save(spud::ConsentStatus::Refused);
  spud::Log again;
  spud::SettingsStore reread(path, &again);
  if (spud::ConsentStore(reread).Load() != spud::ConsentStatus::Refused) std::abort();
  if (!again.lines().empty()) std::abort();
  return 0;
}
