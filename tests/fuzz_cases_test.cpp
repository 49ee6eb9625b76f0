// Inputs that the fuzz targets (fuzz/*_fuzz.cpp) found to break a reader, kept as cases so that
// a fix stays fixed.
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
// raise. (Its numbers were once checked with one reader and read with another, which raised
// for out-of-range words and for a word starting with a NUL byte.)
TEST_P(ScriptFuzzCase, ParsesOrRefusesWithoutRaising) {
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
