// The shell's scene files on their own: the start-up scene, the loading screen and the main
// menu parse, hold what their behaviours name, have every picture they name, and are laid out
// so that the intro brings things in from out of sight, nothing a child taps lies under an ad,
// and at each moment they wait for the child what it needs lies in the 16:9 design area on
// every screen shape. (The behaviours played through are tested elsewhere.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ads/ad_sdks.hpp"
#include "ads/fake_ads.hpp"
#include "engine/art.hpp"
#include "engine/contacts.hpp"
#include "engine/pointer.hpp"
#include "engine/scene.hpp"
#include "fixtures/grownups_gate.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

const std::string kAssets = SPUD_ASSET_DIR;

// A rectangle in screen pixels of the 1280 x 720 reference window.
struct Rect {
  float x0, y0, x1, y1;
  bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool Inside(const Rect& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};

// 1 ad unit = window height / 360, so 2 pixels at 720.
constexpr float kAdUnit = 2;
const Rect kScreen{0, 0, 1280, 720};
// What lies outside the 50-unit strips at the top and the bottom, where banners go.
const Rect kClearOfBanners{0, 50 * kAdUnit, 1280, 720 - 50 * kAdUnit};
// The sandbox's medium rectangle, 300 x 250 units at the bottom left.
const Rect kRectangleCorner{0, 720 - 250 * kAdUnit, 300 * kAdUnit, 720};
// A 21:9 phone sees 7 units either side of the middle instead of 5.33.
const Rect kWidestView{(1280 - 1680) / 2.0f, 0, (1280 + 1680) / 2.0f, 720};
// The screen shapes a child may hold the game in: 4:3, 16:9, 20:9 and 21:9.
const Vec2 kShapes[] = {{1024, 768}, {1280, 720}, {2400, 1080}, {2520, 1080}};
// The menu's rate button is round: however it turns, it stays within its unturned square.
bool IsRound(const GameObject& o) {
  return o.name() == "rate";
}

Rect FromUi(const UiRect& r) {
  return {r.x, r.y, r.x + r.w, r.y + r.h};
}

const ObjectSpec* FindSpec(const std::vector<ObjectSpec>& objects, const std::string& name) {
  for (const ObjectSpec& o : objects) {
    if (o.name == name) return &o;
    if (const ObjectSpec* c = FindSpec(o.children, name)) return c;
  }
  return nullptr;
}

// Every object of the file, children after their parent.
void EachSpec(const std::vector<ObjectSpec>& objects,
              const std::function<void(const ObjectSpec&)>& visit) {
  for (const ObjectSpec& o : objects) {
    visit(o);
    EachSpec(o.children, visit);
  }
}

const BehaviourSpec* FindBehaviourSpec(const ObjectSpec& o, const std::string& cls) {
  for (const BehaviourSpec& b : o.behaviours)
    if (b.cls->name == cls) return &b;
  return nullptr;
}

// The value a scene file gives a behaviour's field (an object field holds the object's name).
std::optional<FieldValue> FieldIn(const BehaviourSpec& b, const std::string& field) {
  for (std::size_t i = 0; i < b.fields.size(); ++i) {
    if (b.fields[i].first->name != field) continue;
    if (b.fields[i].first->kind == FieldKind::Object) return FieldValue(b.objectNames[i]);
    return b.fields[i].second;
  }
  return std::nullopt;
}

SceneData Parse(const std::string& file, const Registry& registry) {
  SceneData scene;
  std::vector<std::string> errors;
  EXPECT_TRUE(ParseSceneFile(kAssets + "/scenes/" + file, registry, scene, errors))
      << ::testing::PrintToString(errors);
  return scene;
}

// A scene of the build loaded, before its first frame, with screen boxes of its objects.
struct ShellScene : GameWorld {
  FakeAds ads;  // the start-up scene's ad manager talks to these
  ScopedAdSdks installed{ads};
  explicit ShellScene(int index, bool online = true) {
    platform.SetNetworkReachable(online);
    EXPECT_TRUE(world.LoadSceneNow(index));
  }
  ~ShellScene() {
    // The ad manager goes before the SDKs it holds on to.
    for (auto& o : world.objects()) world.Destroy(*o);
  }
  // The screen box of a box in the object's space.
  Rect ScreenBox(const GameObject& o, const BoxCollider& box) {
    const Quad q = WorldQuad(o, box);
    Rect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vec2& p : q.p) {
      const Vec2 s = world.WorldToScreen({p.x, p.y, 0});
      r = {std::min(r.x0, s.x), std::min(r.y0, s.y), std::max(r.x1, s.x), std::max(r.y1, s.y)};
    }
    return r;
  }
  Rect Picture(const char* name) {
    GameObject& o = Get(name);
    BoxCollider box;
    box.size = o.sprite ? o.sprite->size : Vec2{0, 0};
    return ScreenBox(o, box);
  }
  Rect Tappable(const char* name) {
    GameObject& o = Get(name);
    if (!o.collider) {
      ADD_FAILURE() << name << " has no collider";
      return {};
    }
    return ScreenBox(o, *o.collider);
  }
  // Puts the object at a world position (as a move tween ends).
  void Place(const char* name, float x, float y) { Get(name).SetPosition({x, y, 0}); }

  // On the current screen (world.screenSize): all of it, and the 16:9 design area about the
  // camera, which every shape shows whole.
  Rect Shown() const { return {0, 0, world.screenSize.x, world.screenSize.y}; }
  Rect DesignArea() {
    const GameObject& camera = Get("StageCamera");
    const float hh = camera.camera->halfHeight, hw = hh * World::kDesignAspect;
    const Vec3 c = camera.Position();
    const Vec2 a = world.WorldToScreen({c.x - hw, c.y + hh, 0});
    const Vec2 b = world.WorldToScreen({c.x + hw, c.y - hh, 0});
    return {a.x, a.y, b.x, b.y};
  }
  // What the child sees of an object on the current screen: a UI item's rectangle, or its
  // picture as drawn this frame (what answers a touch breathes 4% larger).
  Rect Seen(const GameObject& o) {
    const UiRect* ui = o.uiButton                      ? &o.uiButton->rect
                       : o.fillImage                   ? &o.fillImage->rect
                       : o.text && o.text->screenSpace ? &o.text->rect
                                                       : nullptr;
    if (ui) {
      const ScreenRect r = UiToScreen(*ui, world.screenSize);
      return {r.x, r.y, r.x + r.w, r.y + r.h};
    }
    BoxCollider box;
    box.size = o.sprite->size * (TouchLookOf(o) == TouchLook::Live ? 1.04f : 1);
    if (!IsRound(o)) return ScreenBox(o, box);
    const Quad q = WorldQuad(o, box);
    const Vec2 side = q.p[1] - q.p[0], c = (q.p[0] + q.p[2]) * 0.5f;
    const float half = std::hypot(side.x, side.y) / 2;
    const Vec2 a = world.WorldToScreen({c.x - half, c.y + half, 0});
    const Vec2 b = world.WorldToScreen({c.x + half, c.y - half, 0});
    return {a.x, a.y, b.x, b.y};
  }
  Rect Seen(const char* name) { return Seen(Get(name)); }
};

// Whether the object, or one it rides on, is named in `names`.
bool Under(const GameObject& o, const std::set<std::string>& names) {
  for (const GameObject* a = &o; a; a = a->parent())
    if (names.count(a->name())) return true;
  return false;
}

TEST(ShellScenes, EachParsesPassesItsContractAndArtCheckAndLoadsUnderItsNames) {
  struct Case {
    int index;
    const char* file;
    std::vector<const char*> names;
  };
  const Case cases[] = {{0, "startup.json", {"startup"}},
                        {1, "loading.json", {"loading"}},
                        {11, "mainmenu.json", {"mainmenu", "0.MainMenu"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    GameWorld t;
    std::vector<std::string> errors;
    const SceneData scene = Parse(c.file, t.registry);
    EXPECT_TRUE(CheckSceneContract(scene, t.registry, errors)) << ::testing::PrintToString(errors);
    EXPECT_TRUE(CheckSceneArt(scene, kAssets, errors)) << ::testing::PrintToString(errors);
    for (const char* name : c.names) EXPECT_EQ(t.world.build().IndexOf(name), c.index) << name;
    EXPECT_TRUE(t.world.LoadSceneNow(c.index));
    ASSERT_NE(t.world.FindQuiet("StageCamera"), nullptr);
    ASSERT_TRUE(t.world.FindQuiet("StageCamera")->camera);
    EXPECT_EQ(t.world.FindQuiet("StageCamera")->camera->halfHeight, 3);
  }
}

// The manager reaches the start-up behaviours by class and the consent controller by the object
// its setting names; the controller, when consent leaves no ads, calls a step by object name.
TEST(ShellScenes, StartupWiresTheAdManagerToItsControllerAndTheStartupBehaviours) {
  GameWorld t;
  const SceneData scene = Parse("startup.json", t.registry);
  const ObjectSpec* manager = FindSpec(scene.objects, "AdManager");
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->behaviours.size(), 2u);
  // A second manager destroys its own object at creation: nothing may be added to it after.
  EXPECT_EQ(manager->behaviours[0].cls->name, "ConsentController");
  EXPECT_EQ(manager->behaviours[1].cls->name, "AdCalls");
  const BehaviourSpec& ads = manager->behaviours[1];

  const auto controllerObject = FieldIn(ads, "_consentController");
  ASSERT_TRUE(controllerObject);
  const ObjectSpec* controller = FindSpec(scene.objects, std::get<std::string>(*controllerObject));
  ASSERT_NE(controller, nullptr);
  const BehaviourSpec* consent = FindBehaviourSpec(*controller, "ConsentController");
  ASSERT_NE(consent, nullptr);
  const auto noAdsObject = FieldIn(*consent, "noAdsObject");
  const auto noAdsStep = FieldIn(*consent, "noAdsStep");
  ASSERT_TRUE(noAdsObject && noAdsStep);
  const ObjectSpec* goOn = FindSpec(scene.objects, std::get<std::string>(*noAdsObject));
  ASSERT_NE(goOn, nullptr);
  const BehaviourSpec* offline = FindBehaviourSpec(*goOn, "Loading");
  ASSERT_NE(offline, nullptr) << "the controller must tell the behaviour that goes on without ads";
  EXPECT_NE(offline->cls->FindStep(std::get<std::string>(*noAdsStep)), nullptr);

  for (const char* unit : {"Nirel_Banner_Android1", "Nirel_Banner_Android2",
                           "Nirel_Interstitial_Android", "Nirel_Big_Banner_Android",
                           "Nirel_Rewarded_Android", "Nirel_App_Open_ID1", "VornikIdAndroid"}) {
    const auto v = FieldIn(ads, unit);
    ASSERT_TRUE(v) << unit;
    EXPECT_FALSE(std::get<std::string>(*v).empty()) << unit << ": an empty unit never loads";
  }
  const std::pair<const char*, FieldValue> settings[] = {{"TestAds", false},
                                                         {"TwoBanners", false},
                                                         {"_bannerType", 0},
                                                         {"_bannerPosition1", 0},
                                                         {"_bannerPosition2", 1}};
  for (const auto& [field, value] : settings) {
    const auto v = FieldIn(ads, field);
    ASSERT_TRUE(v) << field;
    EXPECT_EQ(*v, value) << field;
  }

  int withLoading = 0, withloading = 0;
  EachSpec(scene.objects, [&](const ObjectSpec& o) {
    withLoading += FindBehaviourSpec(o, "Loading") != nullptr;
    withloading += FindBehaviourSpec(o, "loading") != nullptr;
  });
  EXPECT_EQ(withLoading, 1);
  EXPECT_EQ(withloading, 1);
}

// Without network the panels keep what the file gives them: the plain one shows. The panel
// shown with the medium rectangle, and the bar, keep out of the rectangle's corner.
TEST(ShellScenes, LoadingScreenStartsPlainAndLeavesTheRectangleCornerFree) {
  GameWorld g;
  const SceneData scene = Parse("loading.json", g.registry);
  const ObjectSpec* screen = nullptr;
  EachSpec(scene.objects, [&](const ObjectSpec& o) {
    if (FindBehaviourSpec(o, "LoadingScene")) screen = &o;
  });
  ASSERT_NE(screen, nullptr);
  const BehaviourSpec& ls = *FindBehaviourSpec(*screen, "LoadingScene");
  std::string names[3];
  const char* fields[3] = {"fillBar", "loading", "loadingAd"};
  for (int i = 0; i < 3; ++i) {
    const auto v = FieldIn(ls, fields[i]);
    ASSERT_TRUE(v) << fields[i];
    names[i] = std::get<std::string>(*v);
  }
  const ObjectSpec* bar = FindSpec(scene.objects, names[0]);
  ASSERT_TRUE(bar && bar->fillImage);
  EXPECT_TRUE(FindSpec(scene.objects, names[1])->active);
  EXPECT_FALSE(FindSpec(scene.objects, names[2])->active);

  ShellScene t(1);
  const Rect barRect = FromUi(bar->fillImage->rect);
  EXPECT_TRUE(barRect.Inside(kClearOfBanners));
  EXPECT_FALSE(barRect.Overlaps(kRectangleCorner));
  // Everything the rectangle's panel shows, on the UI layer or in the world.
  std::function<void(const GameObject&)> check = [&](const GameObject& o) {
    if (o.text && o.text->screenSpace) {
      EXPECT_FALSE(FromUi(o.text->rect).Overlaps(kRectangleCorner)) << o.name();
    }
    if (o.sprite) {
      EXPECT_FALSE(t.Picture(o.name().c_str()).Overlaps(kRectangleCorner)) << o.name();
    }
    for (const GameObject* c : o.children()) check(*c);
  };
  check(t.Get(names[2].c_str()));
}

// Each thing the intro brings in starts out of sight even on a 21:9 phone and ends in view; the
// exit dialog is parked out of sight until the back key.
TEST(ShellScenes, MenuIntroBringsThingsInFromOutOfSight) {
  ShellScene t(11);
  for (const char* name : {"man", "truck", "tyre1", "tyre2", "tyre3", "text", "rate", "pop"})
    EXPECT_FALSE(t.Picture(name).Overlaps(kWidestView)) << name << " is seen before the intro";
  for (const char* tyre : {"tyre1", "tyre2", "tyre3"})
    EXPECT_EQ(t.Get(tyre).parent(), &t.Get("truck")) << tyre << " must drive with the truck";

  t.Place("man", 3.35f, -0.828f);
  t.Place("truck", -0.7233f, -1.92f);
  t.Place("text", 0, 0.65f);
  t.Place("rate", -3.72f, 0.0293f);
  t.Place("pop", 0, 0);
  for (const char* name : {"man", "truck", "tyre1", "tyre2", "tyre3", "text", "rate", "pop"})
    EXPECT_TRUE(t.Picture(name).Inside(kScreen)) << name << " is not all in view at its place";
}

// What a child taps stays clear of the banner strips and of the intro, and every button calls
// the menu's step it stands for.
TEST(ShellScenes, MenuButtonsAreBoundAndClearOfBannersAndTheIntro) {
  ShellScene t(11);
  const Rect truckAtStart = t.Picture("truck");
  t.Place("man", 3.35f, -0.828f);
  t.Place("truck", -0.7233f, -1.92f);
  t.Place("text", 0, 0.65f);
  t.Place("rate", -3.72f, 0.0293f);
  t.Place("pop", 0, 0);
  const Rect truckAtEnd = t.Picture("truck");
  // The truck drives straight along x, so its road is everything between its two boxes.
  const Rect road{std::min(truckAtStart.x0, truckAtEnd.x0), truckAtEnd.y0,
                  std::max(truckAtStart.x1, truckAtEnd.x1), truckAtEnd.y1};
  const Rect play = t.Tappable("play");
  EXPECT_FALSE(play.Overlaps(road)) << "the truck drives over the play button";
  EXPECT_FALSE(play.Overlaps(t.Picture("man"))) << "the farmer stops on the play button";
  EXPECT_FALSE(play.Overlaps(t.Picture("text"))) << "the title lands on the play button";
  EXPECT_FALSE(play.Overlaps(t.Picture("rate"))) << "the rate button lands on the play button";

  GameObject* menu = t.world.FindQuiet("mainmenu");
  ASSERT_NE(menu, nullptr);
  const std::pair<const char*, const char*> taps[] = {{"play", "play"},
                                                      {"rate", "rate"},
                                                      {"popYes", "yes"},
                                                      {"popNo", "no"},
                                                      {"closePolicy", "CloseBtn"}};
  for (const auto& [name, step] : taps) {
    GameObject& o = t.Get(name);
    ASSERT_TRUE(o.tapButton) << name;
    EXPECT_EQ(o.tapButton->target, menu) << name;
    EXPECT_EQ(o.tapButton->step, step) << name;
    EXPECT_TRUE(t.Tappable(name).Inside(kClearOfBanners)) << name;
  }
  EXPECT_EQ(t.Get("popYes").parent(), &t.Get("pop"));
  EXPECT_EQ(t.Get("popNo").parent(), &t.Get("pop"));
  const UiButton& privacy = *t.Get("PrivacyPolicies").uiButton;
  EXPECT_EQ(privacy.target, menu);
  EXPECT_EQ(privacy.step, "PrivacyPolicy");
  EXPECT_TRUE(FromUi(privacy.rect).Inside(kClearOfBanners));

  // The panel and its close button wait hidden; the tune plays from the start and loops.
  const SceneData scene = Parse("mainmenu.json", t.registry);
  const BehaviourSpec* mm = FindBehaviourSpec(*FindSpec(scene.objects, "mainmenu"), "mainmenu");
  ASSERT_NE(mm, nullptr);
  for (const char* field : {"Policy", "CloseBtns"}) {
    const auto v = FieldIn(*mm, field);
    ASSERT_TRUE(v) << field;
    EXPECT_FALSE(FindSpec(scene.objects, std::get<std::string>(*v))->active) << field;
  }
  const ObjectSpec* music = nullptr;
  EachSpec(scene.objects, [&](const ObjectSpec& o) {
    if (FindBehaviourSpec(o, "BgSoundController")) music = &o;
  });
  ASSERT_TRUE(music && music->sound);
  EXPECT_EQ(music->sound->clip, "tune");
  EXPECT_TRUE(music->sound->loop);
  EXPECT_TRUE(music->sound->playOnStart);
}

// At the start, on every shape, for each scene: what waits to come in (the menu's intro and
// its exit dialog) lies beyond the view, wider or taller, and every other picture but the
// backdrops, which are wider than the design area on purpose, lies in the design area.
TEST(ShellScenes, WhatWaitsIsOutOfSightAndTheRestInTheDesignAreaOnEveryShape) {
  struct Case {
    int index;
    std::set<std::string> waiting;
    int pictures;  // at least this many are checked
  };
  const Case cases[] = {
      {0, {}, 10},
      {1, {}, 8},
      {11, {"man", "truck", "text", "rate", "pop"}, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ShellScene t(c.index);
    int pictures = 0;
    for (const auto& owned : t.world.objects()) {
      const GameObject& o = *owned;
      if (!o.sprite) continue;
      const Rect design = t.DesignArea(), seen = t.Seen(o);
      if (seen.x1 - seen.x0 > design.x1 - design.x0) continue;  // a backdrop
      ++pictures;
      const bool waits = Under(o, c.waiting);
      for (const Vec2 shape : kShapes) {
        t.world.screenSize = shape;
        if (waits)
          EXPECT_FALSE(t.Seen(o).Overlaps(t.Shown()))
              << o.name() << " shows at " << shape.x << "x" << shape.y;
        else
          EXPECT_TRUE(t.Seen(o).Inside(t.DesignArea()))
              << o.name() << " leaves the design area at " << shape.x << "x" << shape.y;
      }
      t.world.screenSize = {1280, 720};
    }
    EXPECT_GE(pictures, c.pictures);
  }
}

// At each moment a scene waits for the child, what the child must see or touch lies in the
// design area on every shape, over two seconds of its pulses, spins and bobs; and what must
// not cover each other stays apart (the UI layer is drawn over the world, so a UI button is
// kept off the panel and the title).
TEST(ShellScenes, WhatTheChildNeedsIsInTheDesignAreaAtEachWaitingMoment) {
  struct Moment {
    const char* what;
    int index;
    bool online;
    std::function<void(ShellScene&)> reach;
    std::vector<const char*> needed;
    std::vector<std::pair<const char*, const char*>> apart;
  };
  const Moment moments[] = {
      {"the start-up splash",
       0,
       true,
       [](ShellScene& t) { t.Seconds(1); },
       {"title", "mascot", "potato1", "potato2", "barn"},
       {{"title", "barn"}, {"mascot", "title"}}},
      {"the loading screen with the medium rectangle",
       1,
       true,
       [](ShellScene& t) { t.Seconds(1); },
       {"fillBar", "loadingAdCaption", "factory"},
       {{"fillBar", "factory"}}},
      {"the loading screen offline",
       1,
       false,
       [](ShellScene& t) { t.Seconds(1); },
       {"fillBar", "loadingCaption", "loadingSpud", "loadingPotato", "factory"},
       {{"fillBar", "factory"}, {"loadingSpud", "factory"}}},
      {"the menu after its intro",
       11,
       true,
       [](ShellScene& t) { t.Seconds(11); },
       {"play", "rate", "PrivacyPolicies", "text", "man", "truck", "barn"},
       {{"text", "barn"},
        {"PrivacyPolicies", "text"},
        {"PrivacyPolicies", "barn"},
        {"play", "truck"}}},
      {"the exit dialog",
       11,
       true,
       [](ShellScene& t) {
         t.Seconds(11);
         t.world.pointer().Back();
         t.Seconds(2);
       },
       {"pop", "popYes", "popNo", "popDoor"},
       {{"pop", "PrivacyPolicies"}}},
      {"the privacy panel",
       11,
       true,
       [](ShellScene& t) {
         t.Seconds(11);
         t.Tap("PrivacyPolicies");
         AnswerGate(t, true);
         t.Seconds(0.5);
       },
       {"policy", "policyShield", "closePolicy", "PrivacyPolicies"},
       {{"policy", "PrivacyPolicies"}, {"closePolicy", "PrivacyPolicies"}}},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    ShellScene t(m.index, m.online);
    m.reach(t);
    for (int frame = 0; frame < 120 && !::testing::Test::HasFailure(); ++frame, t.Frames(1)) {
      for (const Vec2 shape : kShapes) {
        t.world.screenSize = shape;
        for (const char* name : m.needed) {
          EXPECT_TRUE(t.Get(name).activeInHierarchy()) << name;
          EXPECT_TRUE(t.Seen(name).Inside(t.DesignArea()))
              << name << " at " << shape.x << "x" << shape.y << ", frame " << frame;
        }
        for (const auto& [a, b] : m.apart)
          EXPECT_FALSE(t.Seen(a).Overlaps(t.Seen(b)))
              << a << " and " << b << " at " << shape.x << "x" << shape.y << ", frame " << frame;
      }
      t.world.screenSize = {1280, 720};
    }
  }
}

}  // namespace
}  // namespace spud
