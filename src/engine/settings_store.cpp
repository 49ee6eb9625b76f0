#include "engine/settings_store.hpp"

#include "engine/storage.hpp"

namespace spud {

std::optional<nlohmann::json> SettingsStore::Read(std::string& problem) const {
  problem.clear();
  if (path_.empty()) return std::nullopt;
  const UserFile file = ReadUserFile(path_, kMaxFileBytes);
  switch (file.status) {
    case UserFileStatus::Missing:
      return std::nullopt;
    case UserFileStatus::NotAFile:
      problem = "is not a regular file";
      return std::nullopt;
    case UserFileStatus::TooLarge:
      problem = "is larger than " + std::to_string(kMaxFileBytes) + " bytes";
      return std::nullopt;
    case UserFileStatus::Unreadable:
      problem = "cannot be read (" + file.reason + ")";
      return std::nullopt;
    case UserFileStatus::Read:
      break;
  }
  nlohmann::json j = nlohmann::json::parse(file.text, nullptr, false);
  if (j.is_discarded()) return nlohmann::json();  // read, but not JSON: not an object
  return j;
}

bool SettingsStore::Write(const nlohmann::json& values, std::string& error) const {
  if (path_.empty()) return true;
  if (!WriteUserFile(path_, values.dump() + "\n", error)) return false;
  CommitUserData();
  return true;
}

bool SettingsStore::Set(const std::string& key, const nlohmann::json& value,
                        std::string& error) const {
  std::string problem;
  std::optional<nlohmann::json> values = Read(problem);
  if (!values || !values->is_object()) values = nlohmann::json::object();
  if (!values->contains("version")) (*values)["version"] = 1;
  (*values)[key] = value;
  return Write(*values, error);
}

}  // namespace spud
