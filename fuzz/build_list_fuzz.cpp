// The build list reader (LoadBuildList) over any bytes in the build file: it must read a list
// whose indices hold together, or fail with an error text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/world.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = spud::fuzz::TempFolder::Get().Write("build.json", data, size);
  spud::BuildList build;
  std::string error;
  if (!spud::LoadBuildList(path, build, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (build.files.size() != build.names.size()) std::abort();
  for (auto& [alias, index] : build.aliases)
    if (index < 0 || static_cast<std::size_t>(index) >= build.files.size()) std::abort();
  for (std::size_t i = 0; i < build.names.size(); ++i) {
    if (build.names[i].empty()) continue;
    // A name reaches the first index that bears it.
    const int found = build.IndexOf(build.names[i]);
    if (found < 0 || found > static_cast<int>(i) || build.names[found] != build.names[i])
      std::abort();
  }
  return 0;
}
