// Scene files that are wrong in the ways a reader meets: each is refused with a clear message
// naming the file, the object and the field, by the same checks for --check-scenes and for
// every scene load; nothing crashes, hangs or grows. A scene that fails to load mid-game leaves
// the child on a playable scene, and the run's exit code says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/art.hpp"
#include "engine/file_bytes.hpp"
#include "engine/particles.hpp"
#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A real scene of the game with one piece of its text replaced.
std::string RealScene(const std::string& file, const std::string& from, const std::string& to) {
  std::string text = Slurp(std::string(SPUD_ASSET_DIR) + "/scenes/" + file);
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << file << " has no " << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string Objects(const std::string& objects) {
  return "{\"objects\": [" + objects + "]}";
}

// n objects, each the child of the one before.
std::string Chain(int n) {
  std::string open, close;
  for (int i = 0; i < n; ++i) {
    open += "{\"name\": \"o" + std::to_string(i) + "\", \"children\": [";
    close += "]}";
  }
  return Objects(open + close);
}

std::string Repeated(const std::string& item, int n, const std::string& joint = ", ") {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? joint : "") + item;
  return out;
}

std::string ManyObjects(int n) {
  std::string list;
  for (int i = 0; i < n; ++i)
    list += (i ? ", " : "") + ("{\"name\": \"o" + std::to_string(i) + "\"}");
  return Objects(list);
}

struct BadText {
  const char* label;
  std::string text;
  std::string message;  // the start of one of the errors, or a part of it
};

void PrintTo(const BadText& c, std::ostream* os) {
  *os << c.label;
}

class BadSceneTexts : public ::testing::TestWithParam<BadText> {};

// Every case through the checks of a scene load, with the game's classes and assets.
TEST_P(BadSceneTexts, AreRefusedWithOneClearMessage) {
  Registry registry;
  RegisterGameClasses(registry);
  SceneData data;
  std::vector<std::string> errors;
  EXPECT_FALSE(CheckSceneText(GetParam().text, "bad.json", registry, SPUD_ASSET_DIR, data, errors));
  bool found = false;
  for (auto& e : errors) found = found || e.find(GetParam().message) != std::string::npos;
  EXPECT_TRUE(found) << ::testing::PrintToString(errors);
  EXPECT_TRUE(data.objects.empty()) << "a refused scene hands nothing on";
}

const std::string kRange = "expected numbers from -1000000 to 1000000";

INSTANTIATE_TEST_SUITE_P(
    Table, BadSceneTexts,
    ::testing::Values(
        // Numbers: read with their range, finite after narrowing to float.
        BadText{"DoubleOverflow", Objects(R"({"name": "a", "position": [1e400, 2.2]})"),
                "bad.json: object \"a\": field \"position\": " + kRange},
        BadText{"NegativeOverflowInAComponent",
                Objects(R"({"name": "a", "sprite": {"order": -1e400}})"),
                "bad.json: object \"a\": sprite: field \"order\": expected an integer from "
                "-32767 to 32767"},
        BadText{"OverflowInABehaviourField",
                Objects(R"({"name": "d", "behaviours": [{"class": "DemoStepper", )"
                        R"("fields": {"stepX": 1e999}}]})"),
                "bad.json: object \"d\": behaviour DemoStepper: field \"stepX\": expected a "
                "number from -1000000 to 1000000"},
        BadText{"ManyOverflows", Objects(R"({"name": "a", "//": [)" + Repeated("1e400", 20) + "]}"),
                "bad.json: line 1, column 35: number 1e400 is out of range"},
        BadText{"FloatOverflowAfterNarrowing", Objects(R"({"name": "a", "scale": [1e39, 1e39]})"),
                "bad.json: object \"a\": field \"scale\": " + kRange},
        BadText{"OrderWraps", Objects(R"({"name": "a", "sprite": {"order": 3000000000}})"),
                "bad.json: object \"a\": sprite: field \"order\": expected an integer from "
                "-32767 to 32767"},
        BadText{"IntFieldWraps",
                RealScene("stage1.json", R"("counter": 0)", R"("counter": 3000000000)"),
                "behaviour scene1: field \"counter\": expected an integer from -2147483648 to "
                "2147483647"},
        BadText{"ColourAboveOne", Objects(R"({"name": "a", "sprite": {"color": [2, 0, 0]}})"),
                "bad.json: object \"a\": sprite: field \"color\": expected numbers from 0 to 1"},
        BadText{"FlatCamera", Objects(R"({"name": "c", "camera": {"halfHeight": 0}})"),
                "bad.json: object \"c\": camera: field \"halfHeight\": expected a number from "
                "0.01 to 1000"},
        BadText{"NegativeSize", Objects(R"({"name": "a", "collider": {"size": [-1, 1]}})"),
                "bad.json: object \"a\": collider: field \"size\": expected numbers from 0 to "
                "1000"},
        BadText{"EndlessParticles", Objects(R"({"name": "p", "particles": {"count": 2147483647}})"),
                "bad.json: object \"p\": particles: field \"count\": expected an integer from 0 "
                "to 1000"},
        BadText{"AgelessParticles", Objects(R"({"name": "p", "particles": {"lifetime": 1e9}})"),
                "bad.json: object \"p\": particles: field \"lifetime\": expected a number from 0 "
                "to 3600"},
        BadText{"ClipFps", Objects(R"({"name": "a", "sprite": {"clips": {"run": {"fps": -5}}}})"),
                "bad.json: object \"a\": sprite: clip \"run\": field \"fps\": expected a number "
                "from 0 to 1000"},
        // Counts, lengths and depths.
        BadText{"ChildrenFiveThousandDeep", Chain(5000),
                "bad.json: arrays and objects nest deeper than 64 levels"},
        BadText{"ChildrenSeventeenDeep", Chain(17),
                "bad.json: object \"o15\": field \"children\": objects nest deeper than 16 "
                "levels"},
        BadText{"DeepArraysInAComment",
                Objects(R"({"name": "a", "//": )" + std::string(100, '[') + std::string(100, ']') +
                        "}"),
                "bad.json: arrays and objects nest deeper than 64 levels"},
        BadText{"TooManyObjects", ManyObjects(2001), "bad.json: more than 2000 objects"},
        BadText{"TooManyBehaviours",
                Objects(R"({"name": "a", "behaviours": [)" + Repeated("\"LoopRotate\"", 17) + "]}"),
                "bad.json: object \"a\": field \"behaviours\": more than 16 behaviours"},
        BadText{"TooManyClips",
                [] {
                  std::string clips;
                  for (int i = 0; i < 65; ++i)
                    clips += (i ? ", " : "") + ("\"c" + std::to_string(i) + "\": {}");
                  return Objects(R"({"name": "a", "sprite": {"clips": {)" + clips + "}}}");
                }(),
                "bad.json: object \"a\": sprite: field \"clips\": more than 64 clips"},
        BadText{"TooManyFrames",
                Objects(R"({"name": "a", "sprite": {"clips": {"run": {"frames": [)" +
                        Repeated("\"f\"", 257) + "]}}}}"),
                "bad.json: object \"a\": sprite: clip \"run\": field \"frames\": more than 256 "
                "frames"},
        BadText{"LongName", Objects("{\"name\": \"" + std::string(300, 'n') + "\"}"),
                "field \"name\": expected a string of at most 256 bytes"},
        BadText{"LongTag", Objects("{\"name\": \"a\", \"tag\": \"" + std::string(257, 't') + "\"}"),
                "bad.json: object \"a\": field \"tag\": expected a string of at most 256 bytes"},
        BadText{"HugeFile",
                Objects(R"({"name": "a", "//": ")" + std::string(kMaxSceneBytes, ' ') + "\"}"),
                "bad.json: larger than 1048576 bytes"},
        // Names that point somewhere: plain, unique, resolved.
        BadText{"CollectionNul",
                Objects(R"({"name": "a", "sprite": {"collection": "\u0000", "sprite": "x"}})"),
                "bad.json: object \"a\": sprite: sprite collection name \"\\u0000\" is not a "
                "plain name"},
        BadText{
            "CollectionPath",
            Objects(
                R"({"name": "a", "sprite": {"collection": "../scenes/stage1", "sprite": "x"}})"),
            "bad.json: object \"a\": sprite: sprite collection name \"../scenes/stage1\" is "
            "not a plain name"},
        BadText{"ParticleShapePath",
                Objects(R"({"name": "p", "particles": {"shape": "../scenes/stage1"}})"),
                "bad.json: object \"p\": particles: shape: sprite collection name \"..\" is not "
                "a plain name"},
        BadText{"DuplicateObjectNames", Objects(R"({"name": "a"}, {"name": "b"}, {"name": "a"})"),
                "bad.json: object \"a\": the name is given to more than one object"},
        BadText{"DuplicateNameInChildren",
                Objects(R"({"name": "a", "children": [{"name": "b"}]}, {"name": "b"})"),
                "bad.json: object \"b\": the name is given to more than one object"},
        BadText{"DuplicateKey", Objects(R"({"name": "a", "position": [0, 0], "position": [1, 1]})"),
                "bad.json: object \"a\": field \"position\": given more than once"},
        BadText{"DuplicateKeyInAComponent",
                Objects(R"({"name": "a", "sprite": {"order": 1, "size": [1, 1], "order": 2}})"),
                "bad.json: object \"a\": sprite: field \"order\": given more than once"},
        BadText{"DuplicateKeyAtTheTop", R"({"objects": [], "objects": [{"name": "a"}]})",
                "bad.json: field \"objects\": given more than once"},
        BadText{"DuplicateBehaviourField",
                RealScene("stage1.json", R"("counter": 0)", R"("counter": 0, "counter": 5)"),
                "bad.json: object \"scene1\": behaviour scene1: fields: field \"counter\": given "
                "more than once"},
        BadText{"DuplicateKeyUnread", Objects(R"({"name": "a", "//": {"x": 1, "x": 2}})"),
                "bad.json: field \"x\": given more than once"},
        BadText{"TextFieldNamesNoObject",
                RealScene("startup.json", R"("noAdsObject": "Startup")",
                          R"("noAdsObject": "Startup2")"),
                "object \"AdManager\": behaviour ConsentController: field \"noAdsObject\": no "
                "object \"Startup2\" in the scene"},
        BadText{"StepFieldNamesNoStep",
                RealScene("startup.json", R"("noAdsStep": "StartOpenAd")",
                          R"("noAdsStep": "StartOpenAds")"),
                "object \"AdManager\": behaviour ConsentController: field \"noAdsStep\": object "
                "\"Startup\" has no step \"StartOpenAds\""},
        // References that used to pass the check and fail at run time.
        BadText{"FillBarWithoutFillImage",
                RealScene("loading.json", R"("fillBar": "fillBar")", R"("fillBar": "loading")"),
                "object \"LoadingScreen\": behaviour LoadingScene: field \"fillBar\": object "
                "\"loading\" has no fillImage"},
        BadText{"FillBarUnset", RealScene("loading.json", R"("fillBar": "fillBar", )", ""),
                "object \"LoadingScreen\": behaviour LoadingScene: field \"fillBar\": must be "
                "set"},
        BadText{"ConsentControllerWithoutController",
                RealScene("startup.json", R"("_consentController": "AdManager")",
                          R"("_consentController": "Startup")"),
                "object \"AdManager\": behaviour AdCalls: field \"_consentController\": object "
                "\"Startup\" has no behaviour ConsentController"},
        BadText{"MissingDefaultClip", RealScene("stage3.json", R"("defaultClip": "run", )", ""),
                "scene3 needs object \"belt\" with defaultClip"},
        // Everything else the reader meets.
        BadText{"SceneNameNotAString", R"({"name": 5, "objects": []})",
                "bad.json: field \"name\": expected a string of at most 256 bytes"},
        BadText{"ControlBytesShownEscaped", Objects(R"({"name": "a\nb", "sprit": 1})"),
                "bad.json: object \"a\\u000ab\": field \"sprit\": unknown key"},
        BadText{"NotUtf8", Objects("{\"name\": \"\xff\"}"), "bad.json: malformed JSON"},
        BadText{"TrailingText", Objects(R"({"name": "a"})") + " {}", "bad.json: malformed JSON"}),
    [](const ::testing::TestParamInfo<BadText>& param) { return std::string(param.param.label); });

// The same texts, each a file of its own, through --check-scenes: one FAILED line per scene and
// exit code 2, and --scene refuses what --check-scenes refuses.
std::string FixtureAssets() {
  return std::string("--assets '") + SPUD_TEST_DIR + "/fixtures/bad_scenes'";
}

TEST(BadSceneFiles, CheckScenesAndSceneRunTheSameChecks) {
  const RunResult check = RunSpudworks(FixtureAssets() + " --check-scenes");
  EXPECT_EQ(check.code, 2) << check.err;
  EXPECT_NE(check.out.find("ok     0 splash"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("FAILED 1 broken"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("FAILED 2 unset"), std::string::npos) << check.out;
  const std::string unset =
      "unset.json: object \"LoadingScreen\": behaviour LoadingScene: field \"fillBar\": must be "
      "set";
  EXPECT_NE(check.err.find(unset), std::string::npos) << check.err;
  EXPECT_NE(check.err.find("broken.json: object \"showel\": field \"position\": " + kRange),
            std::string::npos)
      << check.err;
  for (const char* scene : {"1", "unset"}) {
    const RunResult run =
        RunSpudworks(FixtureAssets() + " --headless --seconds 1 --scene " + scene);
    EXPECT_EQ(run.code, 2) << scene << ": " << run.err;
    EXPECT_NE(run.err.find(std::string(scene) == "1" ? "broken.json: object \"showel\"" : unset),
              std::string::npos)
        << run.err;
  }
}

// At 8 s the splash opens build index 1, which fails: the splash, the first scene of the run,
// stays, the run goes on to its end and ends with exit code 2.
TEST(BadSceneFiles, AHeadlessRunWhoseSceneFailedEndsWithCodeTwo) {
  const std::string script = WriteTempFile("bad_scene_script.txt", "wait 9\nscene\n");
  const RunResult r = RunSpudworks(FixtureAssets() + " --headless --script '" + script + "'");
  EXPECT_EQ(r.code, 2) << r.err;
  EXPECT_NE(r.out.find(R"({"scene":0,"name":"splash"})"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Scene \"broken\" was not started"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("1 scene load failed during the run"), std::string::npos) << r.err;
}

TEST(BadSceneFiles, NoFileButARegularFileIsRead) {
  Registry registry;
  SceneData data;
  std::vector<std::string> errors;
  const std::string folder = std::string(SPUD_TEST_DIR) + "/fixtures/bad_scenes/scenes";
  EXPECT_FALSE(ParseSceneFile(folder, registry, data, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], folder + ": cannot be read (not a file)");
  errors.clear();
  EXPECT_FALSE(ParseSceneFile(std::string("scenes/a\0b.json", 15), registry, data, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "scenes/a\\u0000b.json: cannot be read (the name holds a NUL byte)");
}

// Files are read whole with C stdio up to a bound: the bound's own size comes in byte for byte
// (NUL bytes too, and across the reader's chunks of 8 kB), one byte past it is too large, and
// whatever does not come in leaves what the caller had.
TEST(BadSceneFiles, AFileIsReadWholeUpToItsBoundAndNotAByteMore) {
  std::string bytes(20000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  const std::size_t kNoBound = std::numeric_limits<std::size_t>::max();
  const struct {
    std::size_t size, bound;
    FileBytes result;
  } cases[] = {
      {0, 0, FileBytes::Read},
      {1, 0, FileBytes::TooLarge},
      {8191, 8192, FileBytes::Read},
      {8192, 8192, FileBytes::Read},
      {8193, 8192, FileBytes::TooLarge},
      {16385, 16385, FileBytes::Read},
      {20000, 19999, FileBytes::TooLarge},
      {20000, kNoBound, FileBytes::Read},
  };
  for (const auto& c : cases) {
    const std::string path = WriteTempFile("whole_file.bin", bytes.substr(0, c.size));
    std::string got = "as it was";
    EXPECT_EQ(ReadFileBytes(path, c.bound, got), c.result) << c.size << " bytes, bound " << c.bound;
    EXPECT_EQ(got, c.result == FileBytes::Read ? bytes.substr(0, c.size) : "as it was")
        << c.size << " bytes, bound " << c.bound;
  }
  std::string got = "as it was";
  EXPECT_EQ(ReadFileBytes(std::string(SPUD_TEST_DIR) + "/fixtures/none.bin", kNoBound, got),
            FileBytes::CannotOpen);
  // A folder: not opened, or opened and not read, as the system has it; never read.
  const FileBytes folder = ReadFileBytes(std::string(SPUD_TEST_DIR) + "/fixtures", kNoBound, got);
  EXPECT_TRUE(folder == FileBytes::CannotOpen || folder == FileBytes::Failed);
  EXPECT_EQ(got, "as it was");
}

// A collection file maps sprite names to art inside the art folder, each name once.
TEST(BadSceneFiles, CollectionsKeepToTheirFolderAndNameEachSpriteOnce) {
  const std::string root = std::string(SPUD_TEST_DIR) + "/fixtures/bad_scenes";
  const struct {
    const char* collection;
    std::string message;
  } cases[] = {
      {"escape", root + "/collections/escape.json: sprite \"out\": expected a path inside the art "
                        "folder (plain names joined by '/')"},
      {"twice", root + "/collections/twice.json: \"potato\" is given more than once"},
      {"collections", "sprite collection \"collections\" is missing"},
      {".", "sprite collection name \".\" is not a plain name"},
  };
  for (auto& c : cases) {
    SpriteCollection out;
    std::string error;
    EXPECT_FALSE(LoadCollection(root, c.collection, out, error)) << c.collection;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// However often a scene plays a big burst, the world's live particles stay bounded.
TEST(Particles, ABurstPlayedEveryFrameStaysBounded) {
  TestWorld t;
  GameObject& o = t.world.CreateObject("fountain");
  o.particles = std::make_unique<ParticleEmitter>();
  o.particles->count = kMaxParticleCount;
  o.particles->lifetime = 3600;
  for (int i = 0; i < 30; ++i) {
    t.world.PlayParticles(o);
    t.Frames(1);
  }
  EXPECT_EQ(t.world.particles().LiveOf(o).size(), Particles::kMaxLive);
  t.world.Destroy(o);
  t.Frames(1);
  // Once freed, a new emitter has the whole allowance again.
  GameObject& next = t.world.CreateObject("next");
  next.particles = std::make_unique<ParticleEmitter>();
  next.particles->count = 10;
  t.world.PlayParticles(next);
  t.Frames(1);
  EXPECT_EQ(t.world.particles().LiveOf(next).size(), 10u);
}

// The game with the file of one build index replaced by a scene that fails its checks.
struct BrokenBuild : GameWorld {
  explicit BrokenBuild(int index) {
    BuildList b = world.build();
    const std::string broken =
        std::string(SPUD_TEST_DIR) + "/fixtures/bad_scenes/scenes/broken.json";
    b.files[index] = std::filesystem::relative(broken, world.assetRoot).string();
    world.SetBuild(b);
  }
  bool Logged(const std::string& text) const {
    for (auto& l : log.lines())
      if (l.level == LogLevel::Error && l.text.find(text) != std::string::npos) return true;
    return false;
  }
};

// Play on the main menu leads through the loading screen to stage 1, which fails: the child is
// back on the main menu, whose play button works again.
TEST(SceneFailsMidGame, FromTheMainMenuTheChildIsBackOnTheMenu) {
  BrokenBuild t(2);
  ASSERT_TRUE(t.world.LoadSceneNow(11));
  t.Seconds(1);
  t.Tap("play");
  t.Frames(1);
  EXPECT_EQ(t.world.sceneName(), "loading");
  EXPECT_TRUE(t.Until([&] { return t.world.sceneName() != "loading"; }, 6));
  EXPECT_EQ(t.world.sceneName(), "mainmenu");
  EXPECT_TRUE(t.Logged("broken.json: object \"showel\": field \"position\": " + kRange));
  EXPECT_TRUE(t.Logged("Scene \"stage1\" was not started"));
  EXPECT_TRUE(t.Logged("Going back to scene \"mainmenu\""));
  EXPECT_EQ(t.world.sceneLoadFailures(), 1);
  t.Seconds(1);
  t.Tap("play");
  t.Frames(1);
  EXPECT_EQ(t.world.sceneName(), "loading") << "the menu is playable";
}

// Stage 2's Next leads to stage 3, which fails: stage 2 starts afresh, and its own end hands
// over to the loading screen again.
TEST(SceneFailsMidGame, FromAStageTheChildIsBackOnThatStage) {
  BrokenBuild t(4);
  ASSERT_TRUE(t.world.LoadSceneNow(3));
  const std::uint64_t first = t.world.FindQuiet("scene2")->id();
  t.Seconds(1);
  ASSERT_TRUE(t.world.Call("scene2", "play"));  // the step of stage 2's Next button
  t.Frames(1);
  EXPECT_EQ(t.world.sceneName(), "loading");
  EXPECT_TRUE(t.Until([&] { return t.world.sceneName() != "loading"; }, 6));
  EXPECT_EQ(t.world.sceneName(), "stage2");
  EXPECT_TRUE(t.Logged("Scene \"stage3\" was not started"));
  EXPECT_TRUE(t.Logged("Going back to scene \"stage2\""));
  EXPECT_NE(t.world.FindQuiet("scene2")->id(), first) << "the stage starts afresh";
  t.Seconds(1);
  ASSERT_TRUE(t.world.Call("scene2", "play"));
  t.Frames(1);
  EXPECT_EQ(t.world.sceneName(), "loading");
  // Failing again, it goes back again: the stage before the loading screen is always there.
  EXPECT_TRUE(t.Until([&] { return t.world.sceneName() != "loading"; }, 6));
  EXPECT_EQ(t.world.sceneName(), "stage2");
  EXPECT_EQ(t.world.sceneLoadFailures(), 2);
}

}  // namespace
}  // namespace spud
