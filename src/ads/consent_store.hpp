// Where the sandbox consent SDK keeps the user's answer between runs: a settings store (a small
// JSON file, engine/settings_store.hpp) in the
// user's data folder (UserDataDir(): on the desktop $XDG_DATA_HOME/spudworks/consent.json or
// ~/.local/share/spudworks/consent.json, in the browser the page's IndexedDB).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ads/consent_sdk.hpp"
#include "engine/settings_store.hpp"

namespace spud {

class Log;

class ConsentStore {
 public:
  // A kept answer is some 40 bytes; a file larger than this is not read at all.
  static constexpr std::size_t kMaxFileBytes = SettingsStore::kMaxFileBytes;

  // The default file, consent.json in the user's data folder; empty when there is none.
  static std::string DefaultPath();

  // A store at `path` (empty: keeps nothing); problems are written to `log` as one line each.
  ConsentStore(std::string path, Log* log) : file_(std::move(path)), log_(log) {}

  // The answer kept from an earlier run (Obtained or Refused); none when there is no file,
  // or when there is something else in its place (a folder, a FIFO, a link, a file that is too
  // large, cannot be read or holds no answer), which writes one log line.
  std::optional<ConsentStatus> Load() const;
  // Keeps the answer (Obtained or Refused) in a file readable by the user alone, replaced as a
  // whole; a file that cannot be written writes one log line.
  void Save(ConsentStatus answer) const;
  const std::string& path() const { return file_.path(); }

 private:
  SettingsStore file_;  // the same safe reading and writing as the game's settings
  Log* log_;
};

}  // namespace spud
