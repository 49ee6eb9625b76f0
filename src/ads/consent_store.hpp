// Where the sandbox consent SDK keeps the user's answer between runs: the key "adsAnswer"
// ("given" or "refused") of the game's settings store (engine/settings_store.hpp), the one
// small file in the user's data folder (on the desktop $XDG_DATA_HOME/spudworks/settings.json
// or ~/.local/share/spudworks/settings.json, in the browser the page's IndexedDB).
#pragma once

#include <optional>
#include <string>

#include "ads/consent_sdk.hpp"
#include "engine/settings_store.hpp"

namespace spud {

class ConsentStore {
 public:
  // The key of the answer in the settings store.
  static constexpr const char* kKey = "adsAnswer";

  // An answer kept in `settings`, which must outlive the store.
  explicit ConsentStore(SettingsStore& settings) : settings_(&settings) {}

  // The answer kept from an earlier run (Obtained or Refused); none when none is kept, or when
  // the file or the answer in it is damaged (the settings store writes one line for the file).
  std::optional<ConsentStatus> Load() const;
  // Keeps the answer (Obtained or Refused), leaving the file's other settings as they are; a
  // file that cannot be written writes one log line and the answer holds for this run.
  void Save(ConsentStatus answer) const;
  const std::string& path() const { return settings_->path(); }

 private:
  SettingsStore* settings_;
};

}  // namespace spud
