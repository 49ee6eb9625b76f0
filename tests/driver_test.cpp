// The executable's driver: command line, scripts, dump, log file and exit codes.
#include "app/driver.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "app/script.hpp"
#include "test_support.hpp"

// POSIX leaves the declaration of environ to the program. It stands at global scope because inside
// namespace spud it would name another variable and fail to link.
extern char** environ;  // what the spawned game inherits

namespace spud {
namespace {

// The single quotes keep a path with spaces as one argument of the command line, so the directory
// itself must not contain a single quote.
std::string Assets() {
  return std::string("--assets '") + SPUD_TEST_DIR + "/fixtures/driver'";
}

// The --script option takes a path, so the text goes through a temporary file first. The extra
// text is appended unquoted and may therefore hold several options.
RunResult RunScript(const std::string& script, const std::string& extra = "") {
  const std::string path = WriteTempFile("driver_script.txt", script);
  return RunSpudworks("--headless " + Assets() + " --script '" + path + "' " + extra);
}

TEST(Driver, DumpAndSceneShowTheObjects) {
  // The wait of 2.1 s covers the nudges at 1.017 and 2.017 and ends well before a third one at
  // 3.017, so the walker's position is exact when it is dumped.
  RunResult r = RunScript("# walker nudges 1 unit a second\nwait 2.1\ndump walker\nscene\n");
  ASSERT_EQ(r.code, 0) << r.err;
  // The whole object is matched as one piece of text, so adding a key, changing the key order or
  // printing -1.0 as -1 fails here. Parts the walker lacks must appear as null instead of being
  // left out.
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
  // The process id in the name keeps test processes that run at the same time from sharing one
  // log.
  const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "_driver.log";
  RunResult r =
      RunSpudworks("--headless " + Assets() + " --scene 0.Walk --seconds 1.1 --log '" + log + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  bool ok = false;
  // Reading inside a lambda closes the file before the checks. The flag comes from the input
  // stream, so it tells whether the file could be opened; an empty file would set the failure bit
  // on the string stream instead and shows up in the text comparison.
  const std::string text = [&] {
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    ok = static_cast<bool>(in);
    return ss.str();
  }();
  EXPECT_TRUE(ok);
  // The first frame ends at 1/60 s, printed as 0.017, and the first nudge follows one second later
  // at 1.017. The run stops at 1.1 s, before the nudge due at 2.017. The comparison is for
  // equality, so one extra log line fails the test too.
  EXPECT_EQ(text, "0.017 log Demo started\n1.017 log Nudge 1\n");
}

// One row of the table below: how to start the game and how it must end.
struct ExitCase {
  // Expanded by CaseArgs before use. As a C string it would end at a real zero byte, which is why
  // a script spells that byte as a token.
  const char* args;
  int code;
  // A fragment, not the full output: it has to occur somewhere in stderr or stdout.
  const char* message;
};

class DriverExits : public ::testing::TestWithParam<ExitCase> {};

// An asset folder of its own whose scenes/build.json is `text`, or a folder when `folder`.
std::string BuildAssets(const std::string& text, bool folder = false) {
  // Counts the calls within this process, so each case gets a folder of its own; the process id in
  // the name separates processes.
  static int count = 0;
  const std::string dir = ::testing::TempDir() + std::to_string(::getpid()) + "_build_assets_" +
                          std::to_string(++count);
  // Process ids are reused, so an earlier run may have left a folder of this name. A leftover
  // directory called build.json would make the write below fail.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/scenes");
  // With the folder flag set the text is ignored and build.json itself becomes a directory.
  // Otherwise the temporary stream closes at the end of its statement, so the text is on disk
  // before the path is returned.
  if (folder)
    std::filesystem::create_directories(dir + "/scenes/build.json");
  else
    std::ofstream(dir + "/scenes/build.json", std::ios::binary) << text;
  return dir;
}

// A case's arguments: "@script:" a script (lines joined by '|', "<NUL>" a zero byte), "@build:"
// a build list, "@build-folder" a folder in its place, "@big-script" and "@big-build" files
// just over 1 MiB; otherwise the command line itself, with the driver's fixture assets.
std::string CaseArgs(std::string args) {
  // One byte over the limit is the smallest size that must be refused. In a script a line of '#'
  // is a mere comment, so the size is the one thing wrong with it.
  const std::string big(Script::kMaxFileBytes + 1, '#');
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  if (args.rfind("@script:", 0) == 0) {
    std::string script;
    for (char c : args.substr(8)) script += c == '|' ? '\n' : c;
    // Each pass swaps one five-character token for a single zero byte, so the loop ends when no
    // token is left. The replacement is built by count because the literal "\0" would convert to
    // an empty string.
    for (std::size_t at; (at = script.find("<NUL>")) != std::string::npos;)
      script.replace(at, 5, std::string(1, '\0'));
    return "--headless " + Assets() + " --script '" + WriteTempFile("exit_script.txt", script) +
           "'";
  }
  if (args == "@big-script")
    return "--headless " + Assets() + " --script '" + WriteTempFile("big_script.txt", big) + "'";
  // The prefix covers both "@build:" and "@build-folder", but "@big-build" does not begin with it
  // and needs its own test. For the inline form, 7 is the length of "@build:".
  if (args.rfind("@build", 0) == 0 || args == "@big-build") {
    const std::string dir = args == "@big-build"      ? BuildAssets(big)
                            : args == "@build-folder" ? BuildAssets("", true)
                                                      : BuildAssets(args.substr(7));
    // The folder holds a build list but no scene files, so these cases have to fail on the list
    // itself. The --seconds option is there because a headless run without it or a script is
    // refused for that reason first.
    return "--headless --seconds 1 --assets '" + dir + "'";
  }
  // No --headless is added here, so that a case can check what happens without it, as "--monkey 1"
  // does.
  return Assets() + " " + args;
}

TEST_P(DriverExits, WithTheDocumentedCodeAndMessage) {
  const std::string args = CaseArgs(GetParam().args);
  RunResult r = RunSpudworks(args);
  EXPECT_EQ(r.code, GetParam().code) << r.err;
  // The two streams are joined because help, dumps and scene reports are matched by the same table
  // as error messages.
  EXPECT_NE((r.err + r.out).find(GetParam().message), std::string::npos) << r.err << r.out;
}

// Code 2 marks a bad command line, build list or scene and a script file that cannot be taken;
// code 1 marks a script line that fails; code 0 a normal end. Many numbers sit at the edge of a
// type: 1e309 overflows a double, 1e39 fits a double but not a float, and 4294967298 cut to 32
// bits would become 2, an index the fixture build really has. Scene 1000 is in range, so it must
// pass the number check and fail later as unknown.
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
        ExitCase{"@script:tap ghost", 1, "script line 1: no object \"ghost\""},
        // Numbers in scripts: plain decimal, finite, in range; a tap names an object.
        ExitCase{"@script:tap 5", 1, "script line 1: expected \"tap NAME\""},
        ExitCase{"@script:wait 1|wait 1e309", 1,
                 "script line 2: seconds must be from 0 to 3600, not \"1e309\""},
        ExitCase{"@script:wait 1e30", 1, "script line 1: seconds must be from 0 to 3600"},
        ExitCase{"@script:wait 3600.5", 1, "script line 1: seconds must be from 0 to 3600"},
        ExitCase{"@script:wait inf", 1, "script line 1: expected \"wait S\""},
        ExitCase{"@script:wait nan", 1, "script line 1: expected \"wait S\""},
        ExitCase{"@script:wait 0x10", 1, "script line 1: expected \"wait S\""},
        ExitCase{"@script:wait 0.1<NUL>junk", 1, "script line 1: expected \"wait S\""},
        ExitCase{"@script:press 1e39 0", 1,
                 "script line 1: coordinates must be from -10000 to 10000 world units, not "
                 "\"1e39\""},
        ExitCase{"@script:press 0 -10000.5", 1, "script line 1: coordinates must be from"},
        ExitCase{"@script:press nan nan", 1, "script line 1: expected \"press NAME|X Y\""},
        ExitCase{"@script:press inf inf", 1, "script line 1: expected \"press NAME|X Y\""},
        ExitCase{"@script:move walker over 1e39", 1,
                 "script line 1: seconds must be from 0 to 3600, not \"1e39\""},
        ExitCase{"@script:move 1 2 over 2e5", 1,
                 "script line 1: seconds must be from 0 to 3600, not \"2e5\""},
        ExitCase{"@script:drag walker to 1 2 by 1e39 0", 1,
                 "script line 1: coordinates must be from -10000 to 10000 world units"},
        ExitCase{"@script:drag walker to walker by 0 0 over -1", 1, "script line 1: expected"},
        // A span too short to hold reads as 0: the script goes on.
        ExitCase{"@script:wait 1e-400|dump walker", 0, "{\"name\":\"walker\""},
        ExitCase{"@big-script", 2, "big_script.txt\" is larger than 1 MiB"},
        ExitCase{"--headless --script /", 2, "--script: \"/\" is not a regular file"},
        // The command line: every number finite and in range.
        ExitCase{"--headless --seconds nan", 2,
                 "--seconds needs a number of seconds from 0 to 86400, not \"nan\""},
        ExitCase{"--headless --seconds inf", 2, "--seconds needs a number of seconds"},
        ExitCase{"--headless --seconds 1e309", 2, "--seconds needs a number of seconds"},
        ExitCase{"--headless --seconds 86401", 2, "--seconds needs a number of seconds"},
        ExitCase{"--headless --seconds 1 --scene 1e10", 2,
                 "--scene needs a build index from 0 to 1000 or a scene name, not \"1e10\""},
        ExitCase{"--headless --seconds 1 --scene nan", 2, "--scene needs a build index"},
        ExitCase{"--headless --seconds 1 --scene 2.9", 2, "--scene needs a build index"},
        ExitCase{"--headless --seconds 1 --scene 0x2", 2, "--scene needs a build index"},
        ExitCase{"--headless --seconds 1 --scene ''", 2, "--scene needs a build index"},
        ExitCase{"--headless --seconds 1 --scene -1", 2, "--scene needs a build index"},
        ExitCase{"--headless --seconds 1 --scene 4294967298", 2, "--scene needs a build index"},
        ExitCase{"--headless --seconds 1 --scene 1000", 2, "the build has no scene \"1000\""},
        ExitCase{"--headless --seconds 1 --seed nan", 2, "--seed needs a whole number"},
        ExitCase{"--headless --seconds 1 --seed 4294967296", 2, "--seed needs a whole number"},
        ExitCase{"--headless --seconds 1 --seed 0x10", 2, "--seed needs a whole number"},
        ExitCase{"--headless --seconds 1 --monkey 2.5", 2,
                 "--monkey needs a seed, a whole number from 0 to 4294967295"},
        ExitCase{"--headless --monkey 1", 2, "--headless needs --script or --seconds"},
        ExitCase{"--monkey 1", 2, "--monkey needs --seconds"},
        ExitCase{"--headless --seconds 1 --monkey 1 --script x.txt", 2,
                 "--monkey and --script do not go together"},
        // The build list: read only as a bounded regular file, every field checked.
        ExitCase{"@build-folder", 2, "scenes/build.json: not a regular file"},
        ExitCase{"@big-build", 2, "scenes/build.json: larger than 1 MiB"},
        ExitCase{R"(@build:{"scenes": [{"index": "7", "file": "a.json", "name": "a"}]})", 2,
                 R"(build.json: scene "a": "index" must be a whole number from 0 to 1000)"},
        ExitCase{R"(@build:{"scenes": [{"index": 0.5, "file": "a.json", "name": "a"}]})", 2,
                 R"(scene "a": "index" must be a whole number from 0 to 1000)"},
        ExitCase{R"(@build:{"scenes": [{"index": 4294967296, "file": "a.json", "name": "a"}]})", 2,
                 R"(scene "a": "index" must be a whole number from 0 to 1000)"},
        ExitCase{R"(@build:{"scenes": [{"index": -1, "file": "a.json", "name": "a"}]})", 2,
                 R"(scene "a": "index" must be a whole number from 0 to 1000)"},
        ExitCase{R"(@build:{"scenes": [{"index": 1001, "file": "a.json", "name": "a"}]})", 2,
                 R"(scene "a": "index" must be a whole number from 0 to 1000)"},
        ExitCase{R"(@build:{"scenes": [{"file": "a.json", "name": "a"}], "scene": []})", 2,
                 R"(build.json: unknown key "scene")"},
        ExitCase{R"(@build:{"scenes": [{"file": "a.json", "name": "a", "alias": ["b"]}]})", 2,
                 R"(build.json: scene "a": unknown key "alias")"},
        ExitCase{R"(@build:{"scenes": [{"file": "a.json", "name": "a", "aliases": "b"}]})", 2,
                 R"(scene "a": "aliases" must be an array of at most 16 names)"},
        ExitCase{R"(@build:{"scenes": [{"file": "a.json", "name": "a", "aliases": [7]}]})", 2,
                 R"(scene "a": "aliases" must hold names of 1 to 255 characters)"},
        ExitCase{R"(@build:{"scenes": [{"file": "a.json", "name": "a"},)"
                 R"( {"file": "b.json", "name": "a"}]})",
                 2, R"(build.json: scene "a": the name "a" is already taken)"},
        ExitCase{R"(@build:{"scenes": [{"file": "a.json", "name": "a"},)"
                 R"( {"file": "b.json", "name": "b", "aliases": ["a"]}]})",
                 2, R"(build.json: scene "b": the name "a" is already taken)"},
        ExitCase{R"(@build:{"scenes": [{"file": "", "name": "a"}]})", 2,
                 R"(build.json: scene 0 needs "file" and "name")"},
        ExitCase{R"(@build:{"scenes": []})", 2, R"(build.json: "scenes" lists no scene)"},
        ExitCase{R"(@build:{"scenes": [)", 2,
                 R"(build.json: expected an object with an array "scenes")"}));

// A headless run stopped by a signal ends at its next frame with 128 + the signal's number,
// one line on stderr, and every log line so far in its log file.
class DriverSignals : public ::testing::TestWithParam<int> {};

// The game is spawned directly, not through RunSpudworks, because the test needs the process id of
// the game itself to signal it while it runs.
TEST_P(DriverSignals, EndTheRunAtTheNextFrameWithTheLogFlushed) {
  const int signal = GetParam();
  // The signal number in the name keeps the files of the two cases apart.
  const std::string base =
      ::testing::TempDir() + std::to_string(::getpid()) + "_signal_" + std::to_string(signal);
  const std::string ready = base + "_ready.png", log = base + ".log", err = base + ".err";
  // The file's existence is the cue for sending the signal. A stale one from an earlier run would
  // trigger it before any frame had run.
  std::filesystem::remove(ready);
  // The screenshot says that the frames are running; the waits would then last ten hours.
  std::string script = "wait 2.5\nscreenshot " + ready + "\n";
  // One wait may last at most 3600 s, so a long script needs several of them.
  for (int i = 0; i < 10; ++i) script += "wait 3600\n";
  const std::string scriptFile = WriteTempFile("signal_script.txt", script);
  // No quotes here, unlike in Assets: the arguments reach the program as they are, with no shell
  // to strip them.
  const std::string assets = std::string(SPUD_TEST_DIR) + "/fixtures/driver";
  std::vector<std::string> args = {SPUD_BINARY, "--headless", "--assets", assets,  "--scene",
                                   "0.Walk",    "--script",   scriptFile, "--log", log};
  // The pointers refer to the strings in args, so args must stay unchanged until the spawn. The
  // list is of plain char* and ends in a null pointer because posix_spawn requires both.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  // These actions run in the child before the program starts, so the test's own streams are
  // untouched.
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  // Truncation drops the output of an earlier run, which could otherwise satisfy the check on the
  // message.
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // posix_spawn returns an error number directly and does not report through errno, so 0 is the
  // success value.
  ASSERT_EQ(posix_spawn(&pid, SPUD_BINARY, &files, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  int status = 0;
  // True once waitpid has collected the child. From then on the process id may belong to another
  // process, so every later wait or kill depends on this flag.
  bool exited = false;
  // Waits for the screenshot, at most a generous minute so that a stuck run fails the test.
  for (int i = 0; i < 6000 && !exited && !std::filesystem::exists(ready); ++i) {
    // With WNOHANG the call returns 0 while the child runs and its id once it has ended. 6000
    // rounds of 10 ms make the minute.
    exited = ::waitpid(pid, &status, WNOHANG) == pid;
    ::usleep(10000);
  }
  // A run that never made its screenshot is killed but not collected here, so the flag stays false
  // and the test fails further down.
  if (!exited && !std::filesystem::exists(ready)) ::kill(pid, SIGKILL);
  // An early exit would make the next kill hit a process id that is no longer the game's.
  ASSERT_FALSE(exited) << "the run ended before it was signalled";
  ASSERT_EQ(::kill(pid, signal), 0);
  // The run should be gone at its next frame; after a generous minute it is taken down.
  for (int i = 0; i < 6000 && !exited; ++i) {
    exited = ::waitpid(pid, &status, WNOHANG) == pid;
    // The sleep is skipped once the child is gone, so a prompt exit costs no extra delay.
    if (!exited) ::usleep(10000);
  }
  // The blocking wait collects the killed child so that no zombie stays behind; FAIL then leaves
  // the test.
  if (!exited) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "the run went on after the signal";
  }
  // The default action of either signal would end the process without a normal exit. Passing here
  // means that the driver caught the signal and returned on its own.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  // SIGINT is 2 and gives 130; SIGTERM is 15 and gives 143.
  EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
  // The files are read after the child has been collected, so nothing is still being written to
  // them.
  std::ifstream errIn(err), logIn(log);
  std::stringstream errText, logText;
  errText << errIn.rdbuf();
  logText << logIn.rdbuf();
  // Covers just the two signals of the suite below; a third one added there needs its name here as
  // well.
  const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
  // The check stops after "at" because the moment of the stop differs from run to run.
  EXPECT_NE(errText.str().find("spudworks: stopped by " + name + " at "), std::string::npos)
      << errText.str();
  // The walker nudges once a second: every second up to the screenshot is in the log, whole.
  const std::string text = logText.str();
  // Only the beginning is compared, since more nudges may follow before the signal arrives. The
  // script's first wait of 2.5 s guarantees the one at 2.017.
  EXPECT_EQ(text.rfind("0.017 log Demo started\n1.017 log Nudge 1\n2.017 log Nudge 2\n", 0), 0u)
      << text;
  // Calling back() on an empty string is undefined, and the check above does not stop the test
  // when it fails.
  ASSERT_FALSE(text.empty());
  // A final newline shows that the last line was not cut off in the middle.
  EXPECT_EQ(text.back(), '\n') << text;
}

INSTANTIATE_TEST_SUITE_P(IntAndTerm, DriverSignals, ::testing::Values(SIGINT, SIGTERM));

TEST(Driver, CheckScenesReportsEachScene) {
  // The exit code is left to the "--check-scenes" row of the table, which also expects scene 1 to
  // fail. Scene 2 being reported here shows that the check goes on after a failure.
  RunResult r = RunSpudworks(Assets() + " --check-scenes");
  EXPECT_NE(r.out.find("ok     0 walk"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("FAILED 2 lonely"), std::string::npos) << r.out;
  // The summary lines go to stdout, the reason for a failure to stderr.
  EXPECT_NE(r.err.find("lonely.json: DemoStepper needs object \"ground\" with sprite"),
            std::string::npos)
      << r.err;
}

// Parsing needs no world, so the names a and b need not belong to any object. The script covers
// names and coordinates as targets, the optional "by" and "over" parts alone and together, a
// comment after a command, and an empty line.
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
