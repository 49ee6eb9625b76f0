/*
 * Keeps named JSON values in memory in front of one file. Get and Set both go through ReadOnce
 * first, so a Set merges its key into whatever could be loaded, then writes the whole object back.
 * Damage and failed writes are logged, and the values in memory stay usable after either.
 */
#include "engine/settings_store.hpp"

#include "engine/services.hpp"
#include "engine/storage.hpp"

namespace spud {

std::string SettingsStore::DefaultPath() {
  const std::string dir = UserDataDir();
  return dir.empty() ? std::string() : dir + "/settings.json";
}

void SettingsStore::Damaged(const std::string& what, const char* consequence) {
  if (reported_) return;
  reported_ = true;
  if (log_)
    log_->Error("Settings file \"" + ShortUserPath(path_) + "\" " + what + "; " + consequence);
}

void SettingsStore::ReadOnce() {
  if (read_) return;
  // Set before the attempt, so a failed read is not repeated and values_ stays the empty object it
  // began as.
  read_ = true;
  if (path_.empty()) return;
  const UserFile file = ReadUserFile(path_, kMaxFileBytes);
  const char* const defaults = "every setting keeps its default";
  switch (file.status) {
    case UserFileStatus::Missing:
      return;  // nothing kept yet
    case UserFileStatus::NotAFile:
      return Damaged("is not a regular file", defaults);
    case UserFileStatus::TooLarge:
      return Damaged("is larger than " + std::to_string(kMaxFileBytes) + " bytes", defaults);
    case UserFileStatus::Unreadable:
      return Damaged("cannot be read (" + file.reason + ")", defaults);
    case UserFileStatus::Read:
      break;
  }
  // With exceptions turned off, bad text gives a discarded value instead of a throw.
  nlohmann::json j = nlohmann::json::parse(file.text, nullptr, false);
  if (j.is_discarded() || !j.is_object())
    return Damaged("is damaged (not a JSON object)", defaults);
  values_ = std::move(j);
}

const nlohmann::json* SettingsStore::Get(const std::string& key,
                                         const std::function<bool(const nlohmann::json&)>& usable) {
  ReadOnce();
  // Recorded even when no value is found, so that the key counts as owned if a later Set has to
  // trim the file.
  owned_.insert(key);
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  if (!usable || usable(*it)) return &*it;
  // This drops the value from memory; the file still holds it until the next Set writes.
  values_.erase(it);
  Damaged("holds a damaged \"" + key + "\"", "it keeps its default");
  return nullptr;
}

bool SettingsStore::Set(const std::string& key, nlohmann::json value) {
  ReadOnce();
  // A version already in the file is left as it is.
  if (!values_.contains("version")) values_["version"] = 1;
  values_[key] = std::move(value);
  owned_.insert(key);
  if (path_.empty()) return true;
  std::string text = values_.dump() + "\n";
  if (text.size() > kMaxFileBytes) {
    // Keys no owner knows made the file too large to be read again: only the owners' are kept.
    nlohmann::json owned = {{"version", 1}};
    for (const std::string& k : owned_)
      if (values_.contains(k)) owned[k] = values_[k];
    values_ = std::move(owned);
    text = values_.dump() + "\n";
  }
  std::string error;
  if (WriteUserFile(path_, text, error)) {
    CommitUserData();
    return true;
  }
  if (log_)
    log_->Error("Settings file \"" + ShortUserPath(path_) + "\" could not be written (" + error +
                "); the change is kept for this run only");
  return false;
}

}  // namespace spud
