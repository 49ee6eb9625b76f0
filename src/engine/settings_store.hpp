// The small file of named values kept on the device (an answer, a few switches), shared by the
// parts of the game that keep something: each reads and sets its own keys, and a Set keeps the
// others. The file is read and written with the care of storage.hpp: only a regular file of
// bounded size is read, and the file is replaced as a whole through a new file of a unique
// name, readable by the user alone.
//
// The file is read once, at the first question; from then on the store holds the values and
// writes them all on every Set. A damaged file (something else in its place, not a JSON object,
// or a value its owner cannot use) counts as the defaults, with one log line in all, however
// many owners ask. The store knows nothing of what its keys mean; its owners give them their
// meaning.
#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace spud {

class Log;

class SettingsStore {
 public:
  // A kept file is some 100 bytes; a file larger than this is not read at all.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;

  // settings.json in the user's data folder; empty when there is none.
  static std::string DefaultPath();

  // A store at `path` (empty: keeps values for this run only); its problems are written to
  // `log` (null: nowhere).
  explicit SettingsStore(std::string path, Log* log = nullptr)
      : path_(std::move(path)), log_(log) {}
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The value kept under `key` if there is one and `usable` says its owner can use it, valid
  // until the next Set; null otherwise. A value that is there but not usable counts as none: it
  // is dropped and the file is reported damaged (unless a line was written already).
  const nlohmann::json* Get(const std::string& key,
                            const std::function<bool(const nlohmann::json&)>& usable);
  // Sets one value, keeps it and the others in the file; false (and one log line) when the file
  // cannot be written, in which case the value holds for this run only.
  bool Set(const std::string& key, nlohmann::json value);

  const std::string& path() const { return path_; }

 private:
  void ReadOnce();
  void Damaged(const std::string& what, const char* consequence);
  std::string path_;
  Log* log_;
  bool read_ = false;
  bool reported_ = false;        // the one line of a damaged file was written
  std::set<std::string> owned_;  // keys an owner asked for or set
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace spud
