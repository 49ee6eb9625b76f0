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
  std::string problem;
  const std::optional<nlohmann::json> j = file_.Read(problem);
  if (!j && problem.empty()) return std::nullopt;  // no answer yet
  if (j) {
    if (j->is_object() && j->contains("answer") && (*j)["answer"].is_string()) {
      const std::string answer = (*j)["answer"].get<std::string>();
      if (answer == "given") return ConsentStatus::Obtained;
      if (answer == "refused") return ConsentStatus::Refused;
    }
    problem = "holds no consent answer";
  }
  if (log_)
    log_->Error("Consent file \"" + ShortUserPath(path()) + "\" " + problem +
                "; it is ignored and the user will be asked again");
  return std::nullopt;
}

void ConsentStore::Save(ConsentStatus answer) const {
  if (path().empty()) return;
  if (answer != ConsentStatus::Obtained && answer != ConsentStatus::Refused) return;
  const nlohmann::json j = {{"version", 1},
                            {"answer", answer == ConsentStatus::Obtained ? "given" : "refused"}};
  std::string error;
  if (file_.Write(j, error)) return;
  if (log_)
    log_->Error("Consent file \"" + ShortUserPath(path()) + "\" could not be written (" + error +
                "); the answer is kept for this run only");
}

}  // namespace spud
