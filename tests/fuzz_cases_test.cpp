// Inputs that the fuzz targets (fuzz/*_fuzz.cpp) found to break a reader, kept as cases so that
// a fix stays fixed. A case whose fault is still open is disabled (gtest lists it as such) and
// says where the fault is.
#include <gtest/gtest.h>

#include <string>

#include "app/script.hpp"

namespace spud {
namespace {

struct ScriptInput {
  const char* name;
  std::string text;
};
void PrintTo(const ScriptInput& c, std::ostream* os) {
  *os << c.name;
}

class ScriptFuzzCase : public ::testing::TestWithParam<ScriptInput> {};

// Script::Parse must take the text or refuse it with a "script line N: ..." error; it must not
// raise. Open fault in src/app/script.cpp: IsNumber checks a word with strtod, which takes an
// out-of-range number and stops at a NUL byte, and WellFormed then reads it with std::stod,
// which raises std::out_of_range or std::invalid_argument for the same word, so the game ends
// on an uncaught exception for `--script` with such a line.
TEST_P(ScriptFuzzCase, DISABLED_ParsesOrRefusesWithoutRaising) {
  Script script;
  std::string error;
  bool ok = false;
  EXPECT_NO_THROW(ok = Script::Parse(GetParam().text, script, error));
  if (!ok) {
    EXPECT_EQ(error.rfind("script line 1: ", 0), 0u) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptFuzzCase,
                         ::testing::Values(ScriptInput{"WaitTooLong", "wait 1e999\n"},
                                           ScriptInput{"WaitTooShort", "wait 1e-400\n"},
                                           ScriptInput{"MoveOverTooLong", "move 0 0 over 1e999\n"},
                                           ScriptInput{"WaitForANulByte",
                                                       std::string("wait \0\0\0", 8)}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace spud
