#include "ads/consent_store.hpp"

#include <nlohmann/json.hpp>

#include "engine/services.hpp"
#include "engine/storage.hpp"

namespace spud {

std::string ConsentStore::DefaultPath() {
  const std::string dir = UserDataDir();
  return dir.empty() ? std::string() : dir + "/consent.json";
}

std::optional<ConsentStatus> ConsentStore::Load() const {
  if (path_.empty()) return std::nullopt;
  const UserFile file = ReadUserFile(path_, kMaxFileBytes);
  std::string problem;
  switch (file.status) {
    case UserFileStatus::Missing:
      return std::nullopt;  // no answer yet
    case UserFileStatus::NotAFile:
      problem = "is not a regular file";
      break;
    case UserFileStatus::TooLarge:
      problem = "is larger than " + std::to_string(kMaxFileBytes) + " bytes";
      break;
    case UserFileStatus::Unreadable:
      problem = "cannot be read (" + file.reason + ")";
      break;
    case UserFileStatus::Read: {
      const nlohmann::json j = nlohmann::json::parse(file.text, nullptr, false);
      if (!j.is_discarded() && j.is_object() && j.contains("answer") && j["answer"].is_string()) {
        const std::string answer = j["answer"].get<std::string>();
        if (answer == "given") return ConsentStatus::Obtained;
        if (answer == "refused") return ConsentStatus::Refused;
      }
      problem = "holds no consent answer";
      break;
    }
  }
  if (log_)
    log_->Error("Consent file \"" + ShortUserPath(path_) + "\" " + problem +
                "; it is ignored and the user will be asked again");
  return std::nullopt;
}

void ConsentStore::Save(ConsentStatus answer) const {
  if (path_.empty()) return;
  if (answer != ConsentStatus::Obtained && answer != ConsentStatus::Refused) return;
  const nlohmann::json j = {{"version", 1},
                            {"answer", answer == ConsentStatus::Obtained ? "given" : "refused"}};
  std::string error;
  if (WriteUserFile(path_, j.dump() + "\n", error)) {
    CommitUserData();
    return;
  }
  if (log_)
    log_->Error("Consent file \"" + ShortUserPath(path_) + "\" could not be written (" + error +
                "); the answer is kept for this run only");
}

}  // namespace spud
