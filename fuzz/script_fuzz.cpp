// The driver's script reader (Script::Parse) over any text: it must accept it or fail with a
// "script line N: ..." error, and never raise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  spud::Script script;
  std::string error;
  if (!spud::Script::Parse(text, script, error) && error.rfind("script line ", 0) != 0)
    std::abort();
  return 0;
}
