// The consent answer kept in the game's settings file: whatever is found in the file's place (a
// folder, a FIFO, a file too large, unreadable or damaged, a planted link) gives no answer and
// one error line, never a crash or a hang; a saved answer keeps the file's other settings, and
// the file is replaced as a whole, readable by the user alone, and never written through a link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ads/consent_store.hpp"
#include "engine/services.hpp"
#include "engine/settings_store.hpp"
#include "engine/storage.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

namespace fs = std::filesystem;

const char* const kGiven = R"({"version": 1, "adsAnswer": "given"})";

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

unsigned Mode(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A data folder of the test's own: XDG_DATA_HOME points into a fresh folder, so the settings
// file is where the game keeps it, settings.json in <data>/spudworks.
class ConsentFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    base = ::testing::TempDir() + "consent_" + std::to_string(::getpid()) + "_" + name;
    RemoveAll();
    fs::create_directories(base);
    const char* old = std::getenv("XDG_DATA_HOME");
    if (old) oldData = old;
    ::setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    folder = base + "/data/spudworks";
    path = SettingsStore::DefaultPath();
  }
  void TearDown() override {
    if (oldData)
      ::setenv("XDG_DATA_HOME", oldData->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    RemoveAll();
  }
  void RemoveAll() {
    std::error_code ec;
    // A case may have left a file or folder without permissions.
    if (fs::exists(base, ec))
      for (auto& e : fs::recursive_directory_iterator(base, ec))
        if (!e.is_symlink()) ::chmod(e.path().c_str(), 0700);
    fs::remove_all(base, ec);
  }
  // The error lines written.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (auto& l : log.lines())
      if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
  }
  // The answer a fresh start reads from the file (its lines go to a log of its own).
  std::optional<ConsentStatus> ReadAnew(const std::string& from = {}) const {
    Log quiet;
    SettingsStore settings(from.empty() ? path : from, &quiet);
    const std::optional<ConsentStatus> answer = ConsentStore(settings).Load();
    EXPECT_TRUE(quiet.lines().empty()) << quiet.lines()[0].text;
    return answer;
  }
  // What is in the settings file's folder, by name.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string base, folder, path;
  std::optional<std::string> oldData;
  Log log;
};

// ---- Reading: what may be in the file's place ----

struct PlacedCase {
  const char* name;
  // Puts something at `path` (the settings file), with `base` free for other files.
  std::function<void(const std::string& path, const std::string& base)> place;
  const char* says;  // what the error line says of it
  bool rootReadsIt;  // root reads files of any mode: the case is skipped as root
};
void PrintTo(const PlacedCase& c, std::ostream* os) {
  *os << c.name;
}

class ConsentFilePlaced : public ConsentFileTest,
                          public ::testing::WithParamInterface<PlacedCase> {};

TEST_P(ConsentFilePlaced, GivesNoAnswerAndOneErrorLine) {
  const PlacedCase& c = GetParam();
  if (c.rootReadsIt && ::geteuid() == 0) GTEST_SKIP() << "root reads a file of any mode";
  fs::create_directories(folder);
  c.place(path, base);
  SettingsStore settings(path, &log);
  ConsentStore store(settings);
  EXPECT_EQ(store.Load(), std::nullopt);
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string line = Errors().at(0);
  EXPECT_NE(line.find(c.says), std::string::npos) << line;
  // The line names the file within the data folder, not by the user's full path.
  EXPECT_NE(line.find("\"settings.json\""), std::string::npos) << line;
  EXPECT_EQ(line.find(base), std::string::npos) << line;
  // The answer can still be kept over it (a folder in the way is reported as well).
  log.Clear();
  store.Save(ConsentStatus::Refused);
  if (fs::is_directory(fs::symlink_status(path))) {
    EXPECT_EQ(Errors().size(), 1u);
  } else {
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(ReadAnew(), std::optional<ConsentStatus>(ConsentStatus::Refused));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentFilePlaced,
    ::testing::Values(
        PlacedCase{"Folder",
                   [](const std::string& p, const std::string&) { fs::create_directory(p); },
                   "is not a regular file", false},
        PlacedCase{"FolderHoldingARecord",
                   [](const std::string& p, const std::string&) {
                     fs::create_directory(p);
                     WriteText(p + "/settings.json", kGiven);
                   },
                   "is not a regular file", false},
        // Opening a FIFO for reading waits for a writer; it must not.
        PlacedCase{"Fifo",
                   [](const std::string& p, const std::string&) {
                     ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
                   },
                   "is not a regular file", false},
        PlacedCase{"LinkToAFifo",
                   [](const std::string& p, const std::string& b) {
                     ASSERT_EQ(::mkfifo((b + "/fifo").c_str(), 0600), 0);
                     fs::create_symlink(b + "/fifo", p);
                   },
                   "is not a regular file", false},
        // A link in the file's place is not followed, even to a good record.
        PlacedCase{"LinkToARecord",
                   [](const std::string& p, const std::string& b) {
                     WriteText(b + "/elsewhere.json", kGiven);
                     fs::create_symlink(b + "/elsewhere.json", p);
                   },
                   "is not a regular file", false},
        PlacedCase{"DanglingLink",
                   [](const std::string& p, const std::string& b) {
                     fs::create_symlink(b + "/nothing-here", p);
                   },
                   "is not a regular file", false},
        // Valid JSON and a good answer, but more bytes than a record ever has: not read at all.
        PlacedCase{"OversizedRecord",
                   [](const std::string& p, const std::string&) {
                     WriteText(p, R"({"adsAnswer": "given"})" +
                                      std::string(SettingsStore::kMaxFileBytes, ' '));
                   },
                   "is larger than 65536 bytes", false},
        PlacedCase{"OversizedBrackets",
                   [](const std::string& p, const std::string&) {
                     WriteText(p, std::string(SettingsStore::kMaxFileBytes + 1, '['));
                   },
                   "is larger than 65536 bytes", false},
        // At the bound the file is read, and deep nesting is only a damaged record.
        PlacedCase{"BracketsAtTheBound",
                   [](const std::string& p, const std::string&) {
                     WriteText(p, std::string(SettingsStore::kMaxFileBytes, '['));
                   },
                   "is damaged (not a JSON object)", false},
        PlacedCase{"Unreadable",
                   [](const std::string& p, const std::string&) {
                     WriteText(p, kGiven);
                     ASSERT_EQ(::chmod(p.c_str(), 0), 0);
                   },
                   "cannot be read (Permission denied)", true},
        PlacedCase{"Truncated",
                   [](const std::string& p, const std::string&) {
                     WriteText(p, R"({"version": 1, "adsAnswer": "gi)");
                   },
                   "is damaged (not a JSON object)", false},
        PlacedCase{"Binary",
                   [](const std::string& p, const std::string&) {
                     WriteText(p, std::string("\0\xff{\"adsAnswer\"", 14));
                   },
                   "is damaged (not a JSON object)", false},
        PlacedCase{"AnswerNested",
                   [](const std::string& p, const std::string&) {
                     WriteText(p, R"({"adsAnswer": {"answer": "given"}})");
                   },
                   "holds a damaged \"adsAnswer\"", false},
        PlacedCase{"UnknownAnswer",
                   [](const std::string& p, const std::string&) {
                     WriteText(p, R"({"adsAnswer": "maybe", "music": true})");
                   },
                   "holds a damaged \"adsAnswer\"", false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ConsentFileTest, AFileInTheFoldersPlaceIsReportedOnce) {
  fs::create_directories(base + "/data");
  WriteText(folder, kGiven);  // "spudworks" is a file: settings.json cannot be under it
  SettingsStore settings(path, &log);
  ConsentStore store(settings);
  EXPECT_EQ(store.Load(), std::nullopt);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("cannot be read (Not a directory)"), std::string::npos) << Errors()[0];
  log.Clear();
  store.Save(ConsentStatus::Obtained);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("could not be written (Not a directory)"), std::string::npos)
      << Errors()[0];
  EXPECT_EQ(ReadText(folder), kGiven);
}

TEST_F(ConsentFileTest, ALineForAFileOutsideTheDataFolderNamesNoHome) {
  const char* oldHome = std::getenv("HOME");
  const std::string keepHome = oldHome ? oldHome : "";
  ::setenv("HOME", base.c_str(), 1);
  const std::string own = base + "/mine/settings.json";
  fs::create_directories(own);
  SettingsStore settings(own, &log);
  ConsentStore store(settings);
  EXPECT_EQ(store.Load(), std::nullopt);
  if (oldHome)
    ::setenv("HOME", keepHome.c_str(), 1);
  else
    ::unsetenv("HOME");
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("\"~/mine/settings.json\""), std::string::npos) << Errors()[0];
}

// ---- Writing ----

TEST_F(ConsentFileTest, ASavedAnswerIsTheUsersAloneInAFolderOfTheirOwn) {
  const mode_t oldMask = ::umask(0);  // the modes come from the game, not from a kind umask
  SettingsStore settings(path, &log);
  ConsentStore store(settings);
  store.Save(ConsentStatus::Obtained);
  ::umask(oldMask);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(Mode(path), 0600u);
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(Mode(base + "/data"), 0700u);  // the missing folders above are made the same way
  EXPECT_EQ(Listing(), std::vector<std::string>{"settings.json"});  // no temporary file is left
  EXPECT_EQ(ReadAnew(), std::optional<ConsentStatus>(ConsentStatus::Obtained));
}

TEST_F(ConsentFileTest, SavingReplacesAnOpenReadersFileAsAWhole) {
  SettingsStore settings(path, &log);
  ConsentStore store(settings);
  store.Save(ConsentStatus::Obtained);
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  store.Save(ConsentStatus::Refused);
  // The old file was not rewritten in place: whoever had it open still reads the old answer.
  char buffer[256] = {};
  const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  ASSERT_GT(n, 0);
  EXPECT_NE(std::string(buffer).find("\"given\""), std::string::npos) << buffer;
  EXPECT_EQ(ReadAnew(), std::optional<ConsentStatus>(ConsentStatus::Refused));
  EXPECT_TRUE(log.lines().empty());
}

// The answer is one key of the file: the switches and keys of a later version stay as they were.
TEST_F(ConsentFileTest, SavingTheAnswerKeepsTheFilesOtherSettings) {
  fs::create_directories(folder);
  WriteText(path, R"({"version": 1, "music": false, "later": {"size": [1, 2]}})");
  SettingsStore settings(path, &log);
  ConsentStore store(settings);
  EXPECT_EQ(store.Load(), std::nullopt);
  store.Save(ConsentStatus::Obtained);
  store.Save(ConsentStatus::Refused);
  EXPECT_TRUE(log.lines().empty());
  const nlohmann::json kept = nlohmann::json::parse(ReadText(path));
  EXPECT_EQ(kept, nlohmann::json::parse(
                      R"({"version": 1, "music": false, "later": {"size": [1, 2]},
                          "adsAnswer": "refused"})"));
  EXPECT_EQ(ReadAnew(), std::optional<ConsentStatus>(ConsentStatus::Refused));
}

// A file just within the bound, of keys no owner knows: keeping the answer must not make a file
// too large to be read at the next start.
TEST_F(ConsentFileTest, SavingNeverWritesAFileTooLargeToReadAgain) {
  fs::create_directories(folder);
  const std::string filler(SettingsStore::kMaxFileBytes - 40, 'x');
  WriteText(path, R"({"music": false, "later": ")" + filler + R"("})");
  SettingsStore settings(path, &log);
  const nlohmann::json* music =
      settings.Get("music", [](const nlohmann::json& v) { return v.is_boolean(); });
  ASSERT_NE(music, nullptr);
  ConsentStore(settings).Save(ConsentStatus::Obtained);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_LE(fs::file_size(path), SettingsStore::kMaxFileBytes);
  EXPECT_EQ(ReadAnew(), std::optional<ConsentStatus>(ConsentStatus::Obtained));
  EXPECT_NE(ReadText(path).find("\"music\":false"), std::string::npos) << "an owner's key stays";
}

struct LinkCase {
  const char* name;
  const char* at;  // where the link is planted, beside the settings file
};
void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

class ConsentFileLink : public ConsentFileTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ConsentFileLink, SavingNeverWritesThroughAPlantedLink) {
  fs::create_directories(folder);
  const std::string victim = base + "/victim.txt";
  WriteText(victim, "the user's own file\n");
  fs::create_symlink(victim, folder + "/" + GetParam().at);
  SettingsStore settings(path, &log);
  ConsentStore store(settings);
  store.Save(ConsentStatus::Obtained);
  // A link in the file's own place is met when the other settings are read first: it is
  // reported, not followed, and the writing does not fail.
  if (std::string(GetParam().at) == "settings.json") {
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("is not a regular file"), std::string::npos) << Errors()[0];
  } else {
    EXPECT_TRUE(log.lines().empty());
  }
  EXPECT_EQ(ReadText(victim), "the user's own file\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
  EXPECT_EQ(Mode(path), 0600u);
  EXPECT_EQ(ReadAnew(), std::optional<ConsentStatus>(ConsentStatus::Obtained));
  // Nothing is left beside the file but what was there.
  std::vector<std::string> expected{"settings.json"};
  if (std::string(GetParam().at) != "settings.json") expected.push_back(GetParam().at);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsentFileLink,
                         ::testing::Values(LinkCase{"AtTheFile", "settings.json"},
                                           LinkCase{"AtTheOldTemporaryName", "settings.json.tmp"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ConsentFileTest, AFolderThatCannotBeWrittenIsReportedOnce) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a folder of any mode";
  fs::create_directories(folder);
  ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
  SettingsStore settings(path, &log);
  ConsentStore store(settings);
  store.Save(ConsentStatus::Obtained);
  ::chmod(folder.c_str(), 0700);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("\"settings.json\" could not be written (Permission denied)"),
            std::string::npos)
      << Errors()[0];
  EXPECT_TRUE(Listing().empty());
}

// ---- The game with something in the file's place ----

struct LaunchCase {
  const char* name;
  const char* options;
};
void PrintTo(const LaunchCase& c, std::ostream* os) {
  *os << c.name;
}

class ConsentFileLaunch : public ConsentFileTest,
                          public ::testing::WithParamInterface<LaunchCase> {};

// Once with a folder and once with a FIFO where the settings are kept: the game runs its frames
// and ends normally in every consent mode, with one error line about the file.
TEST_P(ConsentFileLaunch, TheGameRunsWithAFolderOrAFifoInTheFilesPlace) {
  for (const bool fifo : {false, true}) {
    RemoveAll();
    fs::create_directories(folder);
    if (fifo)
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    else
      fs::create_directory(path);
    const RunResult r = RunSpudworks(std::string("--headless --seconds 0.2 ") + GetParam().options);
    EXPECT_EQ(r.code, 0) << r.err;
    std::size_t lines = 0;
    for (std::size_t at = r.err.find("Settings file"); at != std::string::npos;
         at = r.err.find("Settings file", at + 1))
      ++lines;
    EXPECT_EQ(lines, 1u) << r.err;
    EXPECT_NE(r.err.find("\"settings.json\" is not a regular file"), std::string::npos) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsentFileLaunch,
                         ::testing::Values(LaunchCase{"Default", ""},
                                           LaunchCase{"Offline", "--offline"},
                                           LaunchCase{"ConsentRequired", "--ads-consent=required"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace spud
