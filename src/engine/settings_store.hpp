// A small file of named values kept on the device (an answer, a few switches), read and
// written with the care of storage.hpp: only a regular file of bounded size is read, and the
// file is replaced as a whole through a new file of a unique name, readable by the user alone.
// The store knows nothing of what its keys mean; its owners give them their meaning.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace spud {

class SettingsStore {
 public:
  // A kept file is some 100 bytes; a file larger than this is not read at all.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;

  // A store at `path` (empty: keeps nothing).
  explicit SettingsStore(std::string path) : path_(std::move(path)) {}

  // The file's values. None when there is no file (`problem` stays empty) or when something
  // else is in its place: a folder, a FIFO, a link, a file too large or unreadable (`problem`
  // says which, in words fit for a log line). A file that is read but is not a JSON object
  // gives a value that is not an object; the owner says what that means.
  std::optional<nlohmann::json> Read(std::string& problem) const;
  // Replaces the file by `values` (an object) and makes it survive the end of the program;
  // false with `error` set when it cannot be written.
  bool Write(const nlohmann::json& values, std::string& error) const;
  // Sets one value, keeping the others the file holds (a damaged file's are dropped).
  bool Set(const std::string& key, const nlohmann::json& value, std::string& error) const;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace spud
