// The sandbox ad networks with the real manager: what a launch does by default, each ad kind on
// screen, the consent form and its kept answer, the faults of the --ads-... options, and the
// driver's wiring of all that (overlay, pointer) through the spudworks binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ads/consent_store.hpp"
#include "ads/sandbox_ads.hpp"
#include "engine/pointer.hpp"
#include "engine/settings_store.hpp"
#include "fixtures/ads_world.hpp"

namespace spud {
namespace {

using Lines = std::vector<std::string>;

// Records what an overlay draws.
class RecordingCanvas : public Canvas {
 public:
  Vec2 size() const override { return {1280, 720}; }
  // Only the geometry is kept. The colour and the last argument are dropped, so tests can check
  // where something was drawn but not how it looked.
  void FillRect(float x, float y, float w, float h, Color, float) override {
    rects.push_back({x, y, w, h});
  }
  void Text(const std::string& text, float, float, float, Color) override { texts.push_back(text); }
  // Images are not recorded: anything drawn only as an image leaves no trace in rects or texts.
  void Image(const std::string&, const std::string&, float, float, float, float) override {}
  // Each of the four values may differ by less than half a pixel, so a left edge of 320.4 matches
  // 320 but 320.5 does not. Order and duplicates don't matter, since one match is enough.
  bool HasRect(AdRect r) const {
    for (auto& q : rects)
      if (std::abs(q.x - r.x) < 0.5f && std::abs(q.y - r.y) < 0.5f && std::abs(q.w - r.w) < 0.5f &&
          std::abs(q.h - r.h) < 0.5f)
        return true;
    return false;
  }
  // Counts whole strings that are equal, so a longer text that merely contains the words is not
  // counted. The texts pile up over the life of the canvas, which is why a test takes a new canvas
  // for a second drawing.
  int Count(const std::string& text) const {
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
  }
  std::vector<AdRect> rects;
  Lines texts;
};

// The process id keeps test processes that run side by side out of each other's files. Any file
// left under the name is deleted, so a test starts with no stored answer. Call it once per file
// and keep the result: a second call with the same name gives the same path and deletes what was
// written meanwhile.
std::string TempPath(const std::string& name) {
  const std::string path = ::testing::TempDir() + "ads_" + std::to_string(::getpid()) + "_" + name;
  std::filesystem::remove(path);
  return path;
}

// A file that can't be opened gives an empty string, so a check that looks for text in it fails
// normally instead of crashing.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Builds the settings for a rig from command-line style options. A bad option marks the test as
// failed but doesn't stop it, and the parser's message is printed with the failure.
AdSandboxSettings Settings(const Lines& options, const std::string& consentFile) {
  AdSandboxSettings s;
  s.consentFile = consentFile;
  // Equal bounds leave no spread in the simulated latency, so the fixed waits in the tests give
  // the same result on each run. The options are parsed afterwards and can still change these
  // fields.
  s.minLatency = s.maxLatency = 0.5f;
  for (auto& o : options) {
    std::string error;
    EXPECT_TRUE(ParseAdOption(o, s, error)) << error;
  }
  return s;
}

// The sandbox outlives the world whose manager talks to it.
struct SandboxRig {
  explicit SandboxRig(AdSandboxSettings settings)
      : sandbox(std::move(settings), sandboxLog, net), t(sandbox) {
    // Puts the sandbox in front of the game's pointer. Without this, Tap would reach the game but
    // could not press a close button or answer the consent form.
    sandbox.InterceptPointer(t.world.pointer());
  }
  // The sandbox and the world each have a Platform of their own, so both must be switched off for
  // the two sides to agree. Call it before LoadStartup if the start-up itself is to find no
  // network.
  void Offline() {
    net.SetNetworkReachable(false);
    t.platform.SetNetworkReachable(false);
  }
  // A tap at a screen point, through the game's pointer.
  void Tap(Vec2 p) {
    // Press and release are each followed by a frame of 1/60 s, so they are handled in separate
    // updates. One tap therefore moves the clock on by about 0.03 s, which counts towards the
    // waits around it.
    t.world.pointer().Press(p);
    t.Real(1.0 / 60);
    t.world.pointer().Release();
    t.Real(1.0 / 60);
  }
  // Members are built in this order and destroyed in reverse. The sandbox is constructed with the
  // log and the platform, and the world with the sandbox, so moving a line here would hand out an
  // object that doesn't exist yet.
  Log sandboxLog;
  Platform net;
  AdSandbox sandbox;
  AdsWorld t;
};

// Must equal RecordingCanvas::size(), because the button rectangles worked out from it are
// compared with, and tapped on, a layout of that size.
const Vec2 kScreen{1280, 720};

TEST(AdSandbox, ADefaultLaunchNeedsNoAnswerAndShowsEveryKind) {
  const std::string file = TempPath("settings.json");
  SandboxRig r(Settings({}, file));
  AdsWorld& t = r.t;
  ASSERT_TRUE(t.LoadStartup());
  t.Real(1);
  EXPECT_EQ(t.loading()->started, 1);  // no form, no answer needed
  EXPECT_TRUE(t.Logged("Zentro Mobile Ads consent updated: NotRequired"));
  EXPECT_FALSE(std::filesystem::exists(file));  // nothing to keep
  EXPECT_TRUE(r.sandbox.configuration().tagForChildDirectedTreatment);
  EXPECT_TRUE(r.sandbox.configuration().tagForUnderAgeOfConsent);

  t.Real(8);
  EXPECT_EQ(r.sandbox.Describe(), "banner top, banner bottom");
  QuillAdHandler::showMREC();
  RecordingCanvas canvas;
  r.sandbox.Draw(canvas);
  EXPECT_EQ(r.sandbox.Describe(), "banner top, mrec, banner bottom");
  // One ad unit is two pixels here. A banner of 320 x 50 becomes 640 x 100, centred at x = (1280 -
  // 640) / 2 = 320, and the lower one starts at y = 720 - 100 = 620. The 300 x 250 ad becomes 600
  // x 500 and starts at y = 720 - 500 = 220, so it overlaps part of the bottom banner.
  EXPECT_TRUE(canvas.HasRect({320, 0, 640, 100}));    // 320 x 50 units at the top
  EXPECT_TRUE(canvas.HasRect({320, 620, 640, 100}));  // and at the bottom
  EXPECT_TRUE(canvas.HasRect({0, 220, 600, 500}));    // 300 x 250 units at the bottom left
  // One label for each ad on screen: two banners and the MREC.
  EXPECT_EQ(canvas.Count("Sample ad"), 3);
  QuillAdHandler::hideMREC();

  // A full-screen ad blocks the game's pointer; its close button comes after 3 s.
  QuillAdHandler::showSuccessInterstitial();
  EXPECT_EQ(r.sandbox.Describe(), "banner top, banner bottom, interstitial");
  r.Tap({640, 360});
  EXPECT_FALSE(t.world.pointer().down());
  // The two taps so far take only four frames, about 0.07 s, so the 3 s before the close button
  // appears are far from over and this tap must change nothing.
  r.Tap(SandboxCloseButton(kScreen).Center());  // not there yet
  EXPECT_EQ(r.sandbox.Describe(), "banner top, banner bottom, interstitial");
  t.Real(3);
  EXPECT_EQ(r.sandbox.Describe(), "banner top, banner bottom, interstitial, close");
  RecordingCanvas full;
  r.sandbox.Draw(full);
  // The two banners are still drawn along with the interstitial, which gives three labels again.
  EXPECT_EQ(full.Count("Sample ad"), 3);
  EXPECT_EQ(full.Count("X"), 1);
  r.Tap(SandboxCloseButton(kScreen).Center());
  t.Real(1);
  EXPECT_EQ(r.sandbox.Describe(), "banner top, banner bottom");
  EXPECT_TRUE(t.Logged("Interstitial ad1 full screen content closed."));
  // The first load and the one that follows the closing. The second after the tap leaves room for
  // the 0.5 s latency of that reload.
  EXPECT_EQ(t.Count("Interstitial ad1 loaded with response : "), 2);

  QuillAdHandler::ShowOpenAd();
  EXPECT_EQ(r.sandbox.Describe(), "banner top, banner bottom, app-open");
}

TEST(AdSandbox, BannerPressesDoNotReachTheGameButOtherPressesDo) {
  SandboxRig r(Settings({}, TempPath("settings.json")));
  ASSERT_TRUE(r.t.LoadStartup());
  // As long as the default launch above waits in total (1 s + 8 s), by which time both banners are
  // up.
  r.t.Real(9);
  PointerEvent onBanner{PointerEvent::Press, {640, 50}};
  // HandlePointer returns true when the sandbox keeps the event. The top banner covers x 320 to
  // 960 and y 0 to 100, so (640, 50) is inside it and (640, 360) lies between the two banners. The
  // release is kept as well as the press, so the game isn't given half a tap.
  EXPECT_TRUE(r.sandbox.HandlePointer(onBanner));
  EXPECT_TRUE(r.sandbox.HandlePointer({PointerEvent::Release, {640, 50}}));
  EXPECT_FALSE(r.sandbox.HandlePointer({PointerEvent::Press, {640, 360}}));
  EXPECT_FALSE(r.sandbox.HandlePointer({PointerEvent::Release, {640, 360}}));
}

struct RewardCase {
  const char* name;
  Lines options;
  double watch;  // seconds before the close is tapped
  int successes;
};

class AdSandboxRewarded : public ::testing::TestWithParam<RewardCase> {};

TEST_P(AdSandboxRewarded, RewardsAsTheNetworkSays) {
  const RewardCase& c = GetParam();
  SandboxRig r(Settings(c.options, TempPath("settings.json")));
  ASSERT_TRUE(r.t.LoadStartup());
  r.t.Real(3);
  int successes = 0, failures = 0;
  // The counters show how often each callback ran, so a reward given twice would fail the test as
  // surely as a missing one.
  r.t.manager()->ShowRewardedAd([&] { ++successes; }, [&] { ++failures; });
  EXPECT_NE(r.sandbox.Describe().find("rewarded"), std::string::npos);
  // Both waits used by the cases, 3.5 s and 6.5 s, are past the 3 s after which the close button
  // appears, so the tap below can close the ad. They differ only in whether the primary network
  // has granted its reward by then.
  r.t.Real(c.watch);
  r.Tap(SandboxCloseButton(kScreen).Center());
  r.t.Real(0.5);
  EXPECT_EQ(r.sandbox.Describe().find("rewarded"), std::string::npos);
  EXPECT_EQ(successes, c.successes);
  // Closing the ad too early gives no reward, but it is not reported as a failure either.
  EXPECT_EQ(failures, 0);
}

// The first two cases show the same primary ad for different times. In the third the primary
// rewarded ad can't load and another one takes its place: closed after the same 3.5 s that earned
// nothing in the first case, it still rewards.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdSandboxRewarded,
    ::testing::Values(RewardCase{"PrimaryClosedEarlyGivesNothing", {}, 3.5, 0},
                      RewardCase{"PrimaryWatchedRewards", {}, 6.5, 1},
                      RewardCase{
                          "SecondarySkippedStillRewards", {"--ads-load-fail=rewarded"}, 3.5, 1}),
    [](const auto& param) { return std::string(param.param.name); });

struct ConsentCase {
  const char* name;
  bool yes;
  // The quotes are part of the text searched for, so the answer must be stored as a complete JSON
  // string.
  const char* kept;    // what the file holds afterwards
  const char* status;  // the consent line of the next run
  bool adsNextRun;
};

class AdSandboxConsent : public ::testing::TestWithParam<ConsentCase> {};

TEST_P(AdSandboxConsent, TheFormAsksOnceAndTheAnswerIsKept) {
  const ConsentCase& c = GetParam();
  const std::string file = TempPath(std::string(c.name) + ".json");
  {
    // The inner scope destroys this whole rig before the next one is built, so the second run can
    // know the answer only from the file.
    SandboxRig r(Settings({"--ads-consent=required"}, file));
    ASSERT_TRUE(r.t.LoadStartup());
    r.t.Real(2);
    EXPECT_EQ(r.sandbox.Describe(), "consent-form");
    RecordingCanvas canvas;
    r.sandbox.Draw(canvas);
    EXPECT_EQ(canvas.Count("Yes, that's fine"), 1);
    EXPECT_EQ(canvas.Count("No, thank you"), 1);
    // Initialisation must wait while the form is open: no answer has been given yet.
    EXPECT_EQ(r.t.Count("Zentro Mobile Ads Initializing."), 0);
    r.Tap(c.yes ? SandboxConsentYes(kScreen).Center() : SandboxConsentNo(kScreen).Center());
    r.t.Real(2);
    // The form is gone and, even after a yes, no ad is on screen yet 2 s later.
    EXPECT_EQ(r.sandbox.Describe(), "");
    EXPECT_EQ(r.t.Count("Zentro Mobile Ads Initializing."), c.yes ? 1 : 0);
    EXPECT_EQ(r.t.loading()->started, c.yes ? 1 : 0);
    EXPECT_EQ(r.t.Loading()->noAds, c.yes ? 0 : 1);  // the start-up can go on without ads
  }
  EXPECT_NE(Slurp(file).find(c.kept), std::string::npos) << Slurp(file);
  // Uses the path from above again. Asking TempPath for it a second time would delete the stored
  // answer.
  SandboxRig next(Settings({"--ads-consent=required"}, file));
  // Checked before LoadStartup, so the answer must already count before the world has loaded its
  // start-up or any time has passed.
  EXPECT_EQ(next.sandbox.consent().CanRequestAds(), c.adsNextRun);
  ASSERT_TRUE(next.t.LoadStartup());
  next.t.Real(2);
  EXPECT_EQ(next.sandbox.Describe().find("consent-form"), std::string::npos);  // not asked again
  EXPECT_TRUE(next.t.Logged(std::string("Zentro Mobile Ads consent updated: ") + c.status));
  // Consent given in an earlier run: initialisation starts from Start, before gathering.
  const Lines lines = next.t.Lines();
  const auto init = std::find(lines.begin(), lines.end(), "Zentro Mobile Ads Initializing.");
  EXPECT_EQ(init != lines.end(), c.adsNextRun);
  if (c.adsNextRun) {
    // Being the very first line proves the order: had gathering begun earlier, its own line would
    // stand before this one. After a no the line is absent and init equals end().
    EXPECT_EQ(init, lines.begin());
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, AdSandboxConsent,
                         ::testing::Values(ConsentCase{"Yes", true, "\"given\"", "Obtained", true},
                                           ConsentCase{"No", false, "\"refused\"", "Refused",
                                                       false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(AdSandbox, PrivacyOptionsLetTheAnswerChange) {
  const std::string file = TempPath("privacy.json");
  SandboxRig r(Settings({}, file));
  ASSERT_TRUE(r.t.LoadStartup());
  r.t.Real(1);
  // By default no form appears at launch, so this call alone opens it. Ads were allowed until now,
  // and the no must withdraw that both in memory and in the file.
  r.t.manager()->OpenPrivacyOptions();
  EXPECT_EQ(r.sandbox.Describe(), "consent-form");
  r.Tap(SandboxConsentNo(kScreen).Center());
  r.t.Real(0.1);
  EXPECT_TRUE(r.t.Logged("Privacy form opened successfully."));
  EXPECT_FALSE(r.sandbox.consent().CanRequestAds());
  EXPECT_NE(Slurp(file).find("refused"), std::string::npos);
}

struct FaultCase {
  const char* name;
  Lines options;
  double seconds;
  // A plain function pointer, so a case can name a facade function directly or use a small wrapper
  // such as ShowInterstitial.
  void (*then)();    // a facade call after `seconds`, or null
  std::string line;  // a line that must have been written
  int inits;         // "Zentro Mobile Ads Initializing." lines
  int loading;       // StartOpenAd on loading
};

void ShowInterstitial() {
  QuillAdHandler::showSuccessInterstitial();
}

class AdSandboxFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AdSandboxFaults, HappenOnDemand) {
  const FaultCase& c = GetParam();
  SandboxRig r(Settings(c.options, TempPath("faults.json")));
  ASSERT_TRUE(r.t.LoadStartup());
  r.t.Real(c.seconds);
  if (c.then) c.then();
  // Gives the consequences of the call half a second to reach the log. It also lengthens each
  // case's wait, so 12 s means 12.5 s before the checks.
  r.t.Real(0.5);
  EXPECT_TRUE(r.t.Logged(c.line)) << c.line;
  EXPECT_EQ(r.t.Count("Zentro Mobile Ads Initializing."), c.inits);
  EXPECT_EQ(r.t.loading()->started, c.loading);
}

// With two failures asked for, the third attempt succeeds: 3 initialising lines and one start of
// the loading screen. With "always" there are also 3 lines after 12.5 s, but loading has not
// started. A failed load or a throwing show doesn't hold the start-up back, so those cases still
// expect 1 and 1. Refused or failed consent stops things before initialisation, hence 0 and 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdSandboxFaults,
    ::testing::Values(
        FaultCase{"InitFailsTwice",
                  {"--ads-init-fail=2"},
                  11.5,
                  nullptr,
                  "Zentro Mobile Ads initialization complete.",
                  3,
                  1},
        FaultCase{"InitFailsAlways",
                  {"--ads-init-fail=always"},
                  12,
                  nullptr,
                  "Zentro Mobile Ads initialization failed.",
                  3,
                  0},
        FaultCase{"InterstitialLoadFails",
                  {"--ads-load-fail=interstitial"},
                  9,
                  nullptr,
                  "interstitial ad1 failed to load an ad with error : No fill (sandbox fault).",
                  1,
                  1},
        FaultCase{"EveryLoadFails",
                  {"--ads-load-fail=all"},
                  9,
                  ShowInterstitial,
                  "VornikAds OnVornikAdsFailedToLoad",
                  1,
                  1},
        FaultCase{"ShowThrows",
                  {"--ads-show-throw=interstitial"},
                  9,
                  ShowInterstitial,
                  "Sandbox ads: showing the interstitial failed (--ads-show-throw)",
                  1,
                  1},
        FaultCase{"BannerRemovalThrows",
                  {"--ads-show-throw=banner"},
                  9,
                  QuillAdHandler::hideBanner,
                  "Sandbox ads: removing the banner failed (--ads-show-throw)",
                  1,
                  1},
        FaultCase{"ConsentRefused",
                  {"--ads-consent=refused"},
                  3,
                  nullptr,
                  "Zentro Mobile Ads consent updated: Refused",
                  0,
                  0},
        FaultCase{"ConsentFails",
                  {"--ads-consent=failing"},
                  3,
                  nullptr,
                  "Failed to gather consent with error: The consent information could not be "
                  "updated (sandbox fault).",
                  0,
                  0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AdSandbox, OfflineStartsTheStartupAtOnce) {
  SandboxRig r(Settings({}, TempPath("offline.json")));
  r.Offline();
  ASSERT_TRUE(r.t.LoadStartup());
  // A single frame is enough, less than the 0.5 s latency, so the start-up can't have waited for a
  // network reply.
  r.t.Real(1.0 / 60);
  EXPECT_EQ(r.t.Loading()->started, 1);
  EXPECT_FALSE(r.t.Logged("Zentro Mobile Ads gathering consent."));
}

TEST(AdSandbox, TheFacadeHandsConsentToTheSecondaryNetwork) {
  SandboxRig r(Settings({}, TempPath("facade.json")));
  QuillAdHandler::initializeSDK(true);
  QuillAdHandler::initializeSDK(false);
  // The value is still 1 after true and then false, so the later false doesn't turn it to 0.
  EXPECT_EQ(r.sandbox.secondaryConsent(), 1);
}

// ---- The consent file ----

struct StoreCase {
  const char* name;
  const char* text;  // null: no file
  std::optional<ConsentStatus> answer;
  int logLines;
};

class ConsentFile : public ::testing::TestWithParam<StoreCase> {};

TEST_P(ConsentFile, ABrokenFileIsNoAnswerWithOneLine) {
  const StoreCase& c = GetParam();
  const std::string path = TempPath(std::string("store_") + c.name);
  // A null text writes no file, while an empty text creates an empty one. The two differ in the
  // result: a missing file is silent, an empty one logs a line. The temporary stream closes at the
  // end of this statement, so the text is on disk before the store reads it.
  if (c.text) std::ofstream(path) << c.text;
  Log log;
  SettingsStore settings(path, &log);
  ConsentStore store(settings);
  EXPECT_EQ(store.Load(), c.answer);
  EXPECT_EQ(static_cast<int>(log.lines().size()), c.logLines);
}

// Two things are told apart here. Without a file or without the adsAnswer key there is simply no
// answer and nothing is logged; a file that can't be understood, or an answer of the wrong type or
// value, also gives no answer but logs exactly one line. The version key may be missing, as the
// "Refused" case shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentFile,
    ::testing::Values(
        StoreCase{"Missing", nullptr, std::nullopt, 0},
        StoreCase{"Given", R"({"version": 1, "adsAnswer": "given"})", ConsentStatus::Obtained, 0},
        StoreCase{"Refused", R"({"adsAnswer": "refused"})", ConsentStatus::Refused, 0},
        // The grown-ups' switches kept, no answer yet: nothing is wrong.
        StoreCase{"SwitchesOnly", R"({"version": 1, "music": false})", std::nullopt, 0},
        StoreCase{"NotJson", "{oops", std::nullopt, 1}, StoreCase{"Empty", "", std::nullopt, 1},
        StoreCase{"NotAnObject", "[1, 2]", std::nullopt, 1},
        StoreCase{"WrongType", R"({"adsAnswer": 3})", std::nullopt, 1},
        StoreCase{"UnknownAnswer", R"({"adsAnswer": "maybe"})", std::nullopt, 1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ConsentFileStore, SavesIntoNewFoldersAndReadsBack) {
  const std::string dir = TempPath("store_dir");
  // Clears the whole tree, so the first Save has to create both the folder and the spudworks
  // folder inside it.
  std::filesystem::remove_all(dir);
  const std::string path = dir + "/spudworks/settings.json";
  SettingsStore settings(path);
  ConsentStore store(settings);
  // Opens new stores on the same path each time, so the answer comes from the disk and not from
  // what the saving store remembers.
  auto readAnew = [&] {
    SettingsStore fresh(path);
    return ConsentStore(fresh).Load();
  };
  store.Save(ConsentStatus::Obtained);
  EXPECT_EQ(readAnew(), std::optional<ConsentStatus>(ConsentStatus::Obtained));
  // The second save must replace the first answer, not be ignored because one is already there.
  store.Save(ConsentStatus::Refused);
  EXPECT_EQ(readAnew(), std::optional<ConsentStatus>(ConsentStatus::Refused));
}

TEST(ConsentFileStore, TheDefaultIsUnderTheUsersDataDirectory) {
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copies the values before the environment is changed, since setenv may invalidate the pointers
  // getenv returned. After this the old pointers are used only to tell "was set" from "was not
  // set".
  const std::string keepData = oldData ? oldData : "", keepHome = oldHome ? oldHome : "";
  ::setenv("XDG_DATA_HOME", "/data", 1);
  ::setenv("HOME", "/home/kid", 1);
  EXPECT_EQ(SettingsStore::DefaultPath(), "/data/spudworks/settings.json");
  ::unsetenv("XDG_DATA_HOME");
  // Without XDG_DATA_HOME the path falls back to .local/share under HOME.
  EXPECT_EQ(SettingsStore::DefaultPath(), "/home/kid/.local/share/spudworks/settings.json");
  // XDG_DATA_HOME needs no else branch, because it has just been unset above. HOME is still the
  // test's value at this point, so it must be either restored or removed.
  if (oldData) ::setenv("XDG_DATA_HOME", keepData.c_str(), 1);
  if (oldHome)
    ::setenv("HOME", keepHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}

// ---- Options ----

struct OptionCase {
  const char* option;
  bool ok;
  // Read only when ok is false; the accepted cases leave it empty.
  const char* error;  // part of the error text
};

class AdOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(AdOptions, AreReadOrRefusedClearly) {
  const OptionCase& c = GetParam();
  AdSandboxSettings s;
  std::string error;
  EXPECT_EQ(ParseAdOption(c.option, s, error), c.ok) << c.option;
  if (!c.ok) {
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The kinds in a list are split at commas, so the trailing comma in "banner," leaves an empty last
// name, which is refused like any other unknown kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdOptions,
    ::testing::Values(OptionCase{"--ads-consent=required", true, ""},
                      OptionCase{"--ads-consent=not-required", true, ""},
                      OptionCase{"--ads-consent", false, "needs a value"},
                      OptionCase{"--ads-consent=maybe", false, "\"maybe\" is not one of"},
                      OptionCase{"--ads-init-fail=3", true, ""},
                      OptionCase{"--ads-init-fail=always", true, ""},
                      OptionCase{"--ads-init-fail=-1", false, "neither a whole number"},
                      OptionCase{"--ads-load-fail=banner,mrec", true, ""},
                      OptionCase{"--ads-load-fail=banner,", false, "unknown ad kind \"\""},
                      OptionCase{"--ads-show-throw=popup", false, "unknown ad kind \"popup\""},
                      OptionCase{"--ads-latency=0", true, ""},
                      OptionCase{"--ads-latency=soon", false, "not a number of seconds"},
                      OptionCase{"--ads-consent-file=", false, "needs a value"},
                      OptionCase{"--ads-colour=red", false,
                                 "unknown option \"--ads-colour=red\""}));

TEST(AdOptionsValues, SetTheSettings) {
  AdSandboxSettings s;
  std::string error;
  ASSERT_TRUE(ParseAdOption("--ads-init-fail=4", s, error));
  ASSERT_TRUE(ParseAdOption("--ads-load-fail=interstitial,secondary", s, error));
  ASSERT_TRUE(ParseAdOption("--ads-show-throw=all", s, error));
  ASSERT_TRUE(ParseAdOption("--ads-consent=failing", s, error));
  // All four options went into the same settings object, so this also shows that a later option
  // leaves the earlier ones alone. A plain number sets the count and not the separate "always"
  // flag.
  EXPECT_EQ(s.initFailures, 4);
  EXPECT_FALSE(s.initAlwaysFails);
  // The kinds are bits in one mask, and a comma-separated list sets the bit of each kind named.
  EXPECT_EQ(s.loadFails, static_cast<unsigned>(kFaultInterstitial | kFaultSecondary));
  EXPECT_EQ(s.showThrows, static_cast<unsigned>(kFaultAll));
  EXPECT_EQ(s.consent, AdSandboxSettings::Consent::Failing);
}

// ---- Through the binary: the driver's overlay and pointer wiring ----

TEST(AdSandboxBinary, ABadAdOptionIsABadCommandLine) {
  const RunResult r = RunSpudworks("--headless --seconds 1 --ads-load-fail=popup");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("unknown ad kind \"popup\""), std::string::npos) << r.err;
}

// The script's points are fixed numbers, unlike the rig tests, which ask the sandbox where its
// buttons are. If the form, the close button or the fixture's camera moves, they must be worked
// out again. The waits are generous because this run doesn't use the fixed latency of Settings: 12
// s for the ads to load after the answer, then 3.5 s to get past the 3 s before the close button.
TEST(AdSandboxBinary, TheConsentFormAndACloseButtonAnswerTaps) {
  const std::string consent = TempPath("binary_settings.json");
  const std::string log = TempPath("binary.log");
  const std::string shot = TempPath("binary.png");
  // Screen points of the 1280 x 720 frame in world units of the fixture's camera.
  const std::string script = WriteTempFile("ads_binary_script.txt",
                                           "wait 2\n"
                                           "press -1.6 -1.8\n"  // "Yes, that's fine"
                                           "release\n"
                                           "wait 12\n"
                                           "tap ShowInterstitial\n"
                                           "wait 3.5\n"
                                           "press 4.783 2.45\n"  // the close button
                                           "release\n"
                                           "wait 1\n");
  // The consent file is given explicitly so that the run starts without an answer and doesn't
  // touch the user's own settings. The quotes keep paths with spaces in one piece.
  const RunResult r = RunSpudworks("--headless --assets '" + std::string(SPUD_TEST_DIR) +
                                   "/fixtures/ads_assets' --script '" + script + "' --log '" + log +
                                   "' --screenshot '" + shot +
                                   "' --ads-consent=required --ads-consent-file='" + consent + "'");
  // Stops here on a failed run, since the log and the files it should have written would tell
  // nothing more.
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string lines = Slurp(log);
  EXPECT_NE(lines.find("Zentro Mobile Ads consent updated: Obtained"), std::string::npos) << lines;
  EXPECT_NE(lines.find("Interstitial ad1 full screen content closed."), std::string::npos) << lines;
  EXPECT_NE(Slurp(consent).find("given"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
}  // namespace spud

namespace spud {
namespace {

TEST(AdSandbox, TheBackKeyClosesAFullScreenAdAndNeverReachesTheGameBehindIt) {
  SandboxRig r(Settings({}, TempPath("settings.json")));
  AdsWorld& t = r.t;
  ASSERT_TRUE(t.LoadStartup());
  t.Real(9);
  QuillAdHandler::showSuccessInterstitial();
  ASSERT_EQ(r.sandbox.Describe(), "banner top, banner bottom, interstitial");
  // Pressed straight after the ad opens, before the close button exists, so the back key doesn't
  // have to wait the 3 s.
  t.world.pointer().Back();
  t.Frames(1);
  // The ad used up the key, so the game must not see it in the same frame and leave its own screen
  // as well.
  EXPECT_FALSE(t.world.pointer().backReleased());
  t.Real(1);
  // The banners are still up for the second press below, which shows that only a full-screen ad
  // claims the back key.
  EXPECT_EQ(r.sandbox.Describe(), "banner top, banner bottom");
  t.world.pointer().Back();  // with nothing on screen the game gets it
  t.Frames(1);
  EXPECT_TRUE(t.world.pointer().backReleased());
}

}  // namespace
}  // namespace spud
