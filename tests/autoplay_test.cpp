// The autoplay player: it plays the whole game from what is drawn, at every screen shape, and
// what it sees, does and measures holds on small worlds made for the purpose.
#include "app/autoplay.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "test_support.hpp"

namespace spud {
namespace {

// ---- The whole game ----

struct Shape {
  const char* size;
  const char* name;
};

class AutoplayThroughTheGame : public ::testing::TestWithParam<Shape> {};

// The longest a child may be left with nothing moving and nothing to touch.
constexpr double kDeadTimeAllowed = 2.0;

TEST_P(AutoplayThroughTheGame, FinishesEveryStageWithNoLongDeadTime) {
  const std::string report =
      ::testing::TempDir() + std::to_string(::getpid()) + "_autoplay_" + GetParam().name + ".json";
  const RunResult r = RunSpudworks(std::string("--headless --autoplay --seed 1 --size ") +
                                   GetParam().size + " --autoplay-report '" + report + "'");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("autoplay: played the game through in "), std::string::npos) << r.out;

  std::ifstream in(report);
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << "no report in " << report;
  EXPECT_TRUE(j["finished"].get<bool>());
  EXPECT_TRUE(j["failure"].is_null());

  // Start-up, the menu and the nine stages in their order, each seen through by the player's
  // own hands and each with its line on the output; the loading screens come in between.
  std::vector<std::string> route;
  for (const auto& s : j["scenes"]) {
    const std::string name = s["scene"].get<std::string>();
    EXPECT_TRUE(s["done"].get<bool>()) << name;
    EXPECT_LT(s["seconds"].get<double>(), Autoplay::kSceneLimit) << name;
    EXPECT_LE(s["longestDead"].get<double>(), kDeadTimeAllowed)
        << name << " at " << GetParam().name << ": dead from " << s["longestDeadAt"] << " s";
    EXPECT_NE(r.out.find("autoplay " + name + " (scene "), std::string::npos) << name;
    if (name == "loading") continue;
    route.push_back(name);
    if (name.rfind("stage", 0) == 0) {
      EXPECT_GT(s["taps"].get<int>() + s["drags"].get<int>(), 0) << name;
    }
  }
  EXPECT_EQ(route,
            (std::vector<std::string>{"startup", "mainmenu", "stage1", "stage2", "stage3", "stage4",
                                      "stage5", "stage6", "stage7", "stage8", "stage9"}));
}

std::string ShapeName(const ::testing::TestParamInfo<Shape>& shape) {
  return shape.param.name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, AutoplayThroughTheGame,
                         ::testing::Values(Shape{"1024x768", "4to3"}, Shape{"1280x720", "16to9"},
                                           Shape{"1600x720", "20to9"}),
                         ShapeName);

// ---- Small worlds ----

// The picture every arrow of the game has, which is how the player knows an arrow.
std::unique_ptr<Sprite> ArrowPicture() {
  auto sprite = std::make_unique<Sprite>();
  sprite->collection = "common";
  sprite->sprite = "arrow";
  return sprite;
}

// A world with a camera and, per test, a few things drawn in front of it.
struct Stand : GameWorld {
  Stand() {
    world.CreateObject("StageCamera").camera = std::make_unique<Camera>();
    probe = static_cast<Probe*>(world.Attach(world.CreateObject("controller"), "Probe"));
  }
  // A drawn thing at `at`, with a box collider of `size`.
  GameObject& Thing(const char* name, Vec3 at, const char* picture, Vec2 size = {1, 1}) {
    GameObject& o = world.CreateObject(name);
    o.localPosition = at;
    o.sprite = std::make_unique<Sprite>();
    o.sprite->collection = "test";
    o.sprite->sprite = picture;
    o.sprite->size = size;
    o.collider = std::make_unique<BoxCollider>();
    o.collider->size = size;
    return o;
  }
  // A tap button that pings the probe.
  GameObject& Button(const char* name, Vec3 at, const char* picture = "button") {
    GameObject& o = Thing(name, at, picture);
    o.tapButton = std::make_unique<TapButton>();
    o.tapButton->target = &probe->object();
    o.tapButton->step = "Ping";
    return o;
  }
  // Plays `seconds` of frames with the player's hands on the pointer.
  void Play(Autoplay& player, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      player.Tick(world);
      Frames(1);
    }
    player.End(world);
  }
  int Pings() const {
    return static_cast<int>(std::count(probe->events.begin(), probe->events.end(), "Ping"));
  }
  Probe* probe = nullptr;
};

TEST(AutoplayPlayer, TapsWhatIsLitAndLeavesAloneWhatIsNot) {
  struct Case {
    const char* what;
    int pings;
    void (*set)(Stand&);
  };
  const Case cases[] = {
      {"a lit button", 1,
       [](Stand& s) {
         s.Button("go", {1, -1, 0});
       }},
      {"a disarmed button", 0,
       [](Stand& s) {
         s.Button("go", {1, -1, 0}).tapButton->enabled = false;
       }},
      {"a hidden button", 0,
       [](Stand& s) {
         s.Button("go", {1, -1, 0}).sprite->color.a = 0;
       }},
      {"a hidden button a hint arrow points at", 1,
       [](Stand& s) {
         s.Button("go", {1, -1, 0}).sprite->color.a = 0;
         GameObject& hint = s.world.CreateObject("Arrow1");
         hint.localPosition = {1, 0.5f, 0};
         hint.sprite = ArrowPicture();
       }},
      {"a lit button beyond the view", 0,
       [](Stand& s) {
         s.Button("go", {7, 0, 0});
       }},
      {"a rate button", 0,
       [](Stand& s) {
         s.Button("go", {1, -1, 0}, "rate");
       }},
      {"a lit button under a wall in front", 0,
       [](Stand& s) {
         s.Button("go", {1, -1, 0});
         s.Thing("wall", {1, -1, 0}, "wall", {3, 3}).sprite->sortingOrder = 5;
       }},
  };
  for (const Case& c : cases) {
    Stand s;
    c.set(s);
    Autoplay player;
    s.Play(player, 1.5);  // less than the wait before it taps the same button again
    EXPECT_EQ(s.Pings(), c.pings) << c.what;
    EXPECT_EQ(player.scenes().at(0).taps, c.pings) << c.what;
  }
}

TEST(AutoplayPlayer, TapsAButtonThatStaysLitAgainOnlyAfterAPause) {
  Stand s;
  s.Button("go", {0, 0, 0});
  Autoplay player;
  s.Play(player, 5);
  EXPECT_GE(s.Pings(), 2);
  EXPECT_LE(s.Pings(), 3);  // one tap at most every two seconds
}

// A place that takes the item, as the stages' zones do: it takes the item's drag behaviour off
// and hides the pointing arrow.
class TakingPlace : public Behaviour {
 public:
  static void Describe(ClassBuilder<TakingPlace>&) {}
  void OnTriggerEnter(const ContactInfo& other) override {
    if (!other.object || other.object->name() != "item") return;
    for (const auto& b : other.object->behaviours())
      if (!b->removed() && b->InvitesTouch()) world().Remove(*b);
    if (GameObject* arrow = world().FindQuiet("Arrow")) arrow->sprite->color.a = 0;
    ++entered;
  }
  int entered = 0;
};

TEST(AutoplayPlayer, CarriesAnItemUnderThePointingArrowUntilSomethingHappens) {
  struct Case {
    const char* what;
    Vec3 place;      // where the taking place lies; the arrow stands above (0, 1.5) always
    int wrongTries;  // at least this many
    bool taken;
  };
  const Case cases[] = {
      {"a place right under the arrow", {0, 0.3f, 0}, 0, true},
      {"a place to the side of where the arrow points", {1.4f, -0.2f, 0}, 0, true},
      {"no place to take it", {40, 40, 0}, 1, false},
  };
  for (const Case& c : cases) {
    Stand s;
    s.registry.Add<TakingPlace>("TakingPlace");
    GameObject& item = s.Thing("item", {-3, -2, 0}, "potato", {0.6f, 0.6f});
    s.world.Attach(item, "Drag");
    GameObject& arrow = s.world.CreateObject("Arrow");
    arrow.localPosition = {0, 1.5f, 0};
    arrow.sprite = ArrowPicture();
    arrow.sprite->size = {0.64f, 0.8f};
    GameObject& place = s.world.CreateObject("place");
    place.localPosition = c.place;
    place.collider = std::make_unique<BoxCollider>();
    place.collider->size = {0.5f, 0.5f};
    place.collider->trigger = true;
    auto* taking = static_cast<TakingPlace*>(s.world.Attach(place, "TakingPlace"));
    Autoplay player;
    s.Play(player, 9);
    const AutoplayScene& scene = player.scenes().at(0);
    EXPECT_EQ(taking->entered > 0, c.taken) << c.what;
    EXPECT_GE(scene.drags, 1) << c.what;
    EXPECT_GE(scene.wrongTries, c.wrongTries) << c.what;
    if (c.taken) {
      EXPECT_EQ(scene.wrongTries, 0) << c.what;
      EXPECT_FALSE(s.world.pointer().down()) << c.what << ": it lets go";
    }
  }
}

TEST(AutoplayPlayer, MeasuresDeadTimeOnlyWhileNothingMovesAndNothingIsLit) {
  struct Case {
    const char* what;
    double dead;  // about this many seconds of the three
    void (*set)(Stand&);
  };
  const Case cases[] = {
      {"a still picture", 3,
       [](Stand& s) {
         s.Thing("rock", {0, 0, 0}, "rock");
       }},
      {"a picture that moves", 0,
       [](Stand& s) {
         GameObject& cloud = s.Thing("cloud", {-3, 0, 0}, "cloud");
         s.world.tweens().Move(cloud, {.x = 3}, {.time = 10, .ease = Ease::Linear});
       }},
      {"a picture that moves beyond the view", 3,
       [](Stand& s) {
         GameObject& cloud = s.Thing("cloud", {-30, 0, 0}, "cloud");
         s.world.tweens().Move(cloud, {.x = -20}, {.time = 10, .ease = Ease::Linear});
       }},
      {"a lit button", 0,
       [](Stand& s) {
         s.Button("go", {0, 0, 0}, "rate");
       }},
  };
  for (const Case& c : cases) {
    Stand s;
    c.set(s);
    Autoplay player;
    s.Play(player, 3);
    EXPECT_NEAR(player.scenes().at(0).longestDead, c.dead, 0.05) << c.what;
  }
}

TEST(AutoplayPlayer, GivesUpOnASceneAfterTenMinutesNamingTheSceneAndTheMoment) {
  Stand s;
  s.Thing("rock", {0, 0, 0}, "rock");
  Autoplay player;
  std::vector<std::string> lines;
  player.onLine = [&lines](const std::string& line) { lines.push_back(line); };
  for (int i = 0; i < 60 * 601 && !player.over(); ++i) {
    player.Tick(s.world);
    s.Frames(1);
  }
  ASSERT_TRUE(player.over());
  EXPECT_FALSE(player.finished());
  EXPECT_NE(player.failure().find("not finished in 600.00 s of game time: nothing new since "
                                  "0.00 s into it"),
            std::string::npos)
      << player.failure();
  EXPECT_NE(player.failure().find("nothing that answers a touch"), std::string::npos);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(", not finished"), std::string::npos) << lines[0];
}

TEST(AutoplayLook, SeesWhatAHintArrowPointsAtAlongItsPicture) {
  // Stage 8: the full carton waits for its tap. What is drawn there is the open carton; the
  // button on top is hidden, and only the arrow turned to the right shows where to touch.
  GameWorld t;
  ASSERT_TRUE(t.world.LoadSceneNow(9));
  t.Seconds(2.3);
  t.world.pointer().Press(t.world.WorldToScreen(t.Centre("Up")));
  t.Frames(1);
  t.world.pointer().Release();
  t.Seconds(5.6);
  const Sight sight = Look(t.world, nullptr, true);
  const SeenArrow* hint = nullptr;
  for (const SeenArrow& a : sight.hints)
    if (a.object->name() == "Arrow3") hint = &a;
  ASSERT_NE(hint, nullptr);
  EXPECT_NEAR(hint->direction.x, 1, 1e-4);
  EXPECT_NEAR(hint->direction.y, 0, 1e-4);
  ASSERT_NE(hint->pointsAt, nullptr);
  EXPECT_EQ(hint->pointsAt->name(), "close1");
  bool seen = false;
  for (const SeenThing& thing : sight.live)
    if (thing.object->name() == "close1") {
      seen = true;
      EXPECT_FALSE(thing.drawn);
      EXPECT_FALSE(thing.item);
      EXPECT_TRUE(thing.reachable);
    }
  EXPECT_TRUE(seen);
}

TEST(AutoplayLook, SeesWhatComesIntoTheView) {
  // The menu's rate button rides in from beyond the left edge; the player sees it once it is in
  // and leaves it alone.
  GameWorld t;
  ASSERT_TRUE(t.world.LoadSceneNow(11));
  auto names = [&t] {
    std::set<std::string> out;
    for (const SeenThing& s : Look(t.world, nullptr, true).live)
      out.insert(s.object->name() + (s.avoided ? " avoided" : "") +
                 (s.reachable ? "" : " unreachable"));
    return out;
  };
  EXPECT_EQ(names(), (std::set<std::string>{"play", "PrivacyPolicies"}));
  t.Seconds(12);
  EXPECT_EQ(names(), (std::set<std::string>{"play", "PrivacyPolicies", "rate avoided"}));
}

TEST(InputFeedScreen, PressesAtAScreenPointWhereverTheCameraIs) {
  GameWorld t;
  ASSERT_TRUE(t.world.LoadSceneNow(11));
  std::vector<PointerEvent> events;
  t.world.pointer().SetInterceptor([&events](const PointerEvent& e) {
    events.push_back(e);
    return true;
  });
  InputFeed feed;
  feed.PressScreen({100, 50});
  t.Get("StageCamera").localPosition = {4, 1, 0};
  while (feed.Feed(t.world)) t.Frames(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, PointerEvent::Press);
  EXPECT_EQ(events[0].screen, (Vec2{100, 50}));
}

}  // namespace
}  // namespace spud
