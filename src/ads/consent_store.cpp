#include "ads/consent_store.hpp"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/services.hpp"
#include "engine/storage.hpp"

namespace spud {

std::string ConsentStore::DefaultPath() {
  const std::string dir = UserDataDir();
  return dir.empty() ? std::string() : dir + "/consent.json";
}

std::optional<ConsentStatus> ConsentStore::Load() const {
  if (path_.empty()) return std::nullopt;
  std::ifstream in(path_);
  if (!in) return std::nullopt;  // no answer yet
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_discarded() && j.is_object() && j.contains("answer") && j["answer"].is_string()) {
    const std::string answer = j["answer"].get<std::string>();
    if (answer == "given") return ConsentStatus::Obtained;
    if (answer == "refused") return ConsentStatus::Refused;
  }
  if (log_)
    log_->Error("Consent file \"" + path_ +
                "\" holds no consent answer; it is ignored and the user will be asked again");
  return std::nullopt;
}

void ConsentStore::Save(ConsentStatus answer) const {
  if (path_.empty()) return;
  if (answer != ConsentStatus::Obtained && answer != ConsentStatus::Refused) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file(path_);
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  const std::string temp = path_ + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    nlohmann::json j = {{"version", 1},
                        {"answer", answer == ConsentStatus::Obtained ? "given" : "refused"}};
    out << j.dump() << "\n";
    if (!out) ec = std::make_error_code(std::errc::io_error);
  }
  // Written aside and renamed, so that a run ending half-way leaves the old answer whole.
  if (!ec) fs::rename(temp, file, ec);
  if (!ec) CommitUserData();
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    if (log_)
      log_->Error("Consent file \"" + path_ +
                  "\" could not be written; the answer is kept for this run only");
  }
}

}  // namespace spud
