// The executable's driver: command line, scripts, dump, log file and exit codes.
#include "app/driver.hpp"

#include <gtest/gtest.h>

#include "app/script.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

std::string Assets() {
  return std::string("--assets '") + SPUD_TEST_DIR + "/fixtures/driver'";
}

RunResult RunScript(const std::string& script, const std::string& extra = "") {
  const std::string path = WriteTempFile("driver_script.txt", script);
  return RunSpudworks("--headless " + Assets() + " --script '" + path + "' " + extra);
}

TEST(Driver, DumpAndSceneShowTheObjects) {
  RunResult r = RunScript("# walker nudges 1 unit a second\nwait 2.1\ndump walker\nscene\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find(R"({"name":"walker","scene":"walk","active":true,"tag":"hero",)"
                       R"("position":[-1.0,0.0,0.0],"localPosition":[-1.0,0.0,0.0],)"
                       R"("rotation":[0.0,0.0,0.0],"scale":[1.0,1.0,1.0],"color":null,)"
                       R"("sortingOrder":null,"sprite":null,"collider":{"center":[-1.0,0.5,0.0],)"
                       R"("enabled":true,"size":[1.0,2.0],"trigger":false},"tapButton":null,)"
                       R"("behaviours":["DemoStepper"],"tweens":0})"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(R"({"scene":0,"name":"walk"})"), std::string::npos) << r.out;
}

TEST(Driver, LogFileStampsEveryLineWithGameTime) {
  const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "_driver.log";
  RunResult r =
      RunSpudworks("--headless " + Assets() + " --scene 0.Walk --seconds 1.1 --log '" + log + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  bool ok = false;
  const std::string text = [&] {
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    ok = static_cast<bool>(in);
    return ss.str();
  }();
  EXPECT_TRUE(ok);
  EXPECT_EQ(text, "0.017 log Demo started\n1.017 log Nudge 1\n");
}

struct ExitCase {
  const char* args;
  int code;
  const char* message;
};

class DriverExits : public ::testing::TestWithParam<ExitCase> {};

TEST_P(DriverExits, WithTheDocumentedCodeAndMessage) {
  std::string args = GetParam().args;
  const auto at = args.find("@script:");
  if (at != std::string::npos) {
    const std::string body = args.substr(at + 8);
    std::string script;
    for (char c : body) script += c == '|' ? '\n' : c;
    args =
        "--headless " + Assets() + " --script '" + WriteTempFile("exit_script.txt", script) + "'";
  } else {
    args = Assets() + " " + args;
  }
  RunResult r = RunSpudworks(args);
  EXPECT_EQ(r.code, GetParam().code) << r.err;
  EXPECT_NE((r.err + r.out).find(GetParam().message), std::string::npos) << r.err << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DriverExits,
    ::testing::Values(
        ExitCase{"--help", 0, "usage: spudworks [--headless]"},
        ExitCase{"--bogus", 2, "unknown option \"--bogus\""},
        ExitCase{"--headless", 2, "--headless needs --script or --seconds"},
        ExitCase{"--headless --seconds soon", 2, "--seconds needs a number of seconds"},
        ExitCase{"--headless --seconds 1 --seed -4", 2, "--seed needs a whole number"},
        ExitCase{"--headless --seconds 1 --scene 5", 2, "--scene: the build has no scene \"5\""},
        ExitCase{"--headless --seconds 1 --scene nowhere", 2, "the build has no scene \"nowhere\""},
        // The page's form of the same options: --option=VALUE.
        ExitCase{"--headless --seconds=1 --scene=nowhere", 2, "the build has no scene \"nowhere\""},
        ExitCase{"--headless --seconds=1 --offline=yes", 2, "--offline takes no value"},
        ExitCase{"--headless --seconds 1 --size 1024", 2, "--size needs WIDTHxHEIGHT"},
        ExitCase{"--headless --seconds 1 --size 8x8", 2, "--size needs WIDTHxHEIGHT"},
        ExitCase{"--headless --seconds 1 --size 1024x-768", 2, "--size needs WIDTHxHEIGHT"},
        ExitCase{"--headless --seconds 1 --scene bad", 2,
                 "scenes/bad.json: object \"walker\": behaviour DemoStepper: field \"stepX\": "
                 "expected a number"},
        ExitCase{"--headless --script /nonexistent/script.txt", 2, "cannot read"},
        ExitCase{"--check-scenes", 2, "FAILED 1 bad"},
        ExitCase{"@script:wait 1|jump 3", 1, "script line 2: unknown command \"jump\""},
        ExitCase{"@script:drag walker hat", 1,
                 "script line 1: expected \"drag NAME to NAME2|X Y [by DX DY] [over S]\""},
        ExitCase{"@script:wait -1", 1, "script line 1: expected \"wait S\""},
        ExitCase{"@script:move 1 2 over", 1, "script line 1: expected \"move NAME|X Y [over S]\""},
        ExitCase{"@script:wait 0.5|dump ghost", 1,
                 "script line 2: no object \"ghost\" in scene \"walk\""},
        ExitCase{"@script:tap ghost", 1, "script line 1: no object \"ghost\""}));

TEST(Driver, CheckScenesReportsEachScene) {
  RunResult r = RunSpudworks(Assets() + " --check-scenes");
  EXPECT_NE(r.out.find("ok     0 walk"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("FAILED 2 lonely"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("lonely.json: DemoStepper needs object \"ground\" with sprite"),
            std::string::npos)
      << r.err;
}

TEST(ScriptParse, AcceptsEveryCommandForm) {
  Script s;
  std::string error;
  EXPECT_TRUE(
      Script::Parse("wait 1\npress a\npress 1 -2.5\nmove a over 1\nmove 1 2\nrelease\n"
                    "tap b\ndrag a to b\ndrag a to 1 2 by 0.5 -1 over 2\ndrag a to b by 1 1\n"
                    "back\ndump a\nscene\nscreenshot x.png  # a comment\n\n# only a comment\n",
                    s, error))
      << error;
}

}  // namespace
}  // namespace spud
