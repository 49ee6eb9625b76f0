// The consent reader (ConsentStore::Load) over any bytes in the consent file: it must give an
// answer and no log line, or no answer and exactly one error line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ads/consent_store.hpp"
#include "engine/services.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = spud::fuzz::TempFolder::Get().Write("consent.json", data, size);
  spud::Log log;
  const spud::ConsentStore store(path, &log);
  const std::optional<spud::ConsentStatus> answer = store.Load();
  const std::size_t lines = log.lines().size();
  if (answer) {
    if (lines != 0) std::abort();
    if (*answer != spud::ConsentStatus::Obtained && *answer != spud::ConsentStatus::Refused)
      std::abort();
  } else if (lines != 1 || log.lines()[0].level != spud::LogLevel::Error) {
    std::abort();
  }
  return 0;
}
