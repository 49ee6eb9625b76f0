// Every stage and the menu, played from its script at the shapes children hold (4:3 tablets,
// 16:9, 20:9 phones): whenever the scene waits for the child, what the child must see or touch
// lies inside the view, and nothing that waits off stage shows before it comes in.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/script.hpp"
#include "engine/contacts.hpp"
#include "engine/pointer.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

struct Rect {
  float x0, y0, x1, y1;
  bool Holds(const Rect& r, float slack) const {
    return r.x0 >= x0 - slack && r.x1 <= x1 + slack && r.y0 >= y0 - slack && r.y1 <= y1 + slack;
  }
  bool Meets(const Rect& r) const { return r.x0 < x1 && r.x1 > x0 && r.y0 < y1 && r.y1 > y0; }
};

Rect Around(const Quad& q) {
  return {MinX(q), MinY(q), MaxX(q), MaxY(q)};
}

std::string Show(const Rect& r) {
  std::ostringstream s;
  s.precision(3);
  s << "x " << r.x0 << ".." << r.x1 << ", y " << r.y0 << ".." << r.y1;
  return s.str();
}

// Drawn this frame: active, with a sprite that is not transparent.
bool Shown(const GameObject& o) {
  return o.activeInHierarchy() && o.sprite && o.sprite->color.a > 0.05f && !o.destroyed();
}

// What a child looks for at a waiting moment: what answers a touch now, and the hint arrows.
bool Wanted(const GameObject& o) {
  return TouchLookOf(o) == TouchLook::Live || o.name().rfind("Arrow", 0) == 0;
}

struct Shape {
  int w, h;
};

struct Play {
  const char* scene;   // build name
  const char* script;  // @ a file of tests/scripts/, or the commands themselves
  // Names (or name stems) that may stand beyond the design area at the start and move later:
  // part of the picture on a wide screen, not something waiting to come on.
  std::vector<std::string> belongs = {};
};

bool Belongs(const Play& play, const std::string& name) {
  for (const std::string& stem : play.belongs)
    if (name.rfind(stem, 0) == 0) return true;
  return false;
}

class StageView : public ::testing::TestWithParam<std::tuple<Play, Shape>> {};

TEST_P(StageView, WhatTheChildMustSeeIsInViewAndNothingWaitingShows) {
  const auto [play, shape] = GetParam();
  GameWorld t;
  t.world.screenSize = {static_cast<float>(shape.w), static_cast<float>(shape.h)};
  const int index = t.world.build().IndexOf(play.scene);
  ASSERT_GE(index, 0) << play.scene;
  ASSERT_TRUE(t.world.LoadSceneNow(index));

  std::string text = play.script;
  if (text.rfind("@", 0) == 0) {
    std::ifstream in(std::string(SPUD_TEST_DIR) + "/scripts/" + text.substr(1));
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  Script script;
  std::string error;
  ASSERT_TRUE(Script::Parse(text, script, error)) << error;
  std::ostringstream sink;
  script.out = &sink;
  script.screenshot = [](const std::string&, std::string&) { return true; };

  // Where each object stood over the last half second: it waits when it has stayed put.
  std::map<const GameObject*, std::deque<Vec3>> trail;
  std::map<std::string, Rect> parkedInView;  // shown at the start beyond the design area
  std::set<std::string> moved;
  std::vector<std::string> faults;
  const auto sceneName = t.world.sceneName();
  for (int frame = 0; frame < 60 * 600 && script.Tick(t.world); ++frame) {
    t.Frames(1);
    if (t.world.sceneName() != sceneName) break;  // the play went on to the next scene
    GameObject* cam = t.world.MainCamera();
    ASSERT_NE(cam, nullptr);
    const Vec3 c = cam->Position();
    const float hw = t.world.ViewHalfWidth(), hh = t.world.ViewHalfHeight();
    const float dh = cam->camera->halfHeight, dw = dh * World::kDesignAspect;
    const Rect view{c.x - hw, c.y - hh, c.x + hw, c.y + hh};
    const Rect design{c.x - dw, c.y - dh, c.x + dw, c.y + dh};
    for (auto& owned : t.world.objects()) {
      const GameObject& o = *owned;
      if (!o.sprite) continue;
      auto& steps = trail[&o];
      steps.push_back(o.Position());
      if (steps.size() > 30) steps.pop_front();
      const float travel =
          std::hypot(steps.back().x - steps.front().x, steps.back().y - steps.front().y);
      const Vec3 last = steps.size() > 1 ? steps[steps.size() - 2] : steps.back();
      const bool still =
          travel < 0.3f && std::hypot(steps.back().x - last.x, steps.back().y - last.y) < 0.005f;
      if (std::hypot(o.Position().x - steps.front().x, o.Position().y - steps.front().y) > 0.3f)
        moved.insert(o.name());
      if (!Shown(o)) continue;
      BoxCollider box;
      box.size = o.sprite->size;
      const Rect picture = Around(WorldQuad(o, box));
      // What a touch finds: the collider (pictures have some air around what they show).
      const Rect touched = o.collider ? Around(WorldQuad(o, *o.collider)) : picture;
      if (frame == 0 && view.Meets(picture) && !design.Meets(picture))
        parkedInView[o.name()] = picture;
      // Wanted and in sight, but cut by the edge of the screen.
      if (steps.size() == 30 && still && Wanted(o) && view.Meets(touched) &&
          !view.Holds(touched, 0.02f) && faults.size() < 4)
        faults.push_back("at " + std::to_string(t.world.clock().gameTime) + " s \"" + o.name() +
                         "\" waits for the child cut by the edge of the screen (" + Show(touched) +
                         ")");
    }
  }
  EXPECT_EQ(script.error(), "");
  // Beyond the design area at the start and moving later: it waited off stage in plain view.
  for (const auto& [name, picture] : parkedInView)
    if (moved.count(name) && !Belongs(play, name))
      faults.push_back("\"" + name + "\" waits off stage in view at the start (" + Show(picture) +
                       ")");
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << all;
}

const Play kPlays[] = {
    {"mainmenu", "wait 6\nback\nwait 2\ntap popNo\nwait 2\n"},
    {"stage1", "@stage1_play.txt"},
    {"stage2", "@stage2_play.txt"},
    {"stage3", "@stage3_play.txt"},
    {"stage4", "@stage4_play.txt", {"p"}},  // the potatoes riding the belt in from its ends
    // The potatoes queued on the belt, and the slices waiting behind the slicer's body.
    {"stage5", "@stage5_play.txt", {"p", "cpt"}},
    {"stage6", "@stage6_play.txt"},
    {"stage7", "@stage7_play.txt"},
    {"stage8", "@stage8_play.txt"},
    {"stage9", "@stage9_play.txt"},
};
const Shape kShapes[] = {{1024, 768}, {1280, 720}, {2400, 1080}};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Play, Shape>>& param) {
  const Play& p = std::get<0>(param.param);
  const Shape& s = std::get<1>(param.param);
  return std::string(p.scene) + "_" + std::to_string(s.w) + "x" + std::to_string(s.h);
}

INSTANTIATE_TEST_SUITE_P(AllScenes, StageView,
                         ::testing::Combine(::testing::ValuesIn(kPlays),
                                            ::testing::ValuesIn(kShapes)),
                         CaseName);

}  // namespace
}  // namespace spud
