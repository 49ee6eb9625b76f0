// The stage 5 scene file on its own: it parses, holds every object its controller names, every
// picture it names is there, and its layout fits the places the steps move things to. (The
// stage played through is in stage5_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

struct Box {
  float minX, minY, maxX, maxY;
};
bool Inside(const Box& in, const Box& out) {
  return in.minX >= out.minX && in.maxX <= out.maxX && in.minY >= out.minY && in.maxY <= out.maxY;
}
bool Overlap(const Box& a, const Box& b) {
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

// The scene loaded at its build index, before its first frame.
struct Stage5Scene : GameWorld {
  Stage5Scene() { EXPECT_TRUE(world.LoadSceneNow(6)); }
  Box SpriteBox(const std::string& name) {
    GameObject& o = Get(name);
    const Vec3 p = o.Position();
    const float w = o.sprite->size.x * std::abs(o.localScale.x) / 2;
    const float h = o.sprite->size.y * std::abs(o.localScale.y) / 2;
    return {p.x - w, p.y - h, p.x + w, p.y + h};
  }
  Box ColliderBox(const std::string& name) {
    GameObject& o = Get(name);
    const Vec3 p = o.Position();
    return {p.x + o.collider->center.x - o.collider->size.x / 2,
            p.y + o.collider->center.y - o.collider->size.y / 2,
            p.x + o.collider->center.x + o.collider->size.x / 2,
            p.y + o.collider->center.y + o.collider->size.y / 2};
  }
  // What every screen shows with the camera at x: the 16:9 design area. The widest screen
  // (21:9) shows more at the sides, the tallest (4:3) more above and below.
  Box Design(float x) {
    const float hh = Get("StageCamera").camera->halfHeight;
    return {x - hh * 16 / 9, -hh, x + hh * 16 / 9, hh};
  }
  Box Widest(float x) {
    const float hh = Get("StageCamera").camera->halfHeight;
    return {x - hh * 7 / 3, -hh, x + hh * 7 / 3, hh};
  }
  Box Tallest(float x) {
    const float hh = Get("StageCamera").camera->halfHeight;
    return {x - hh * 16 / 9, -hh * 4 / 3, x + hh * 16 / 9, hh * 4 / 3};
  }
};

// The steps read the markers' local places as world places, and the potatoes, peels and
// batches are moved by world places: all stand at the top level.
TEST(Stage5Scene, MarkersAndMovedThingsStandAtTheTopLevel) {
  Stage5Scene t;
  for (int k = 1; k <= 6; ++k)
    for (const char* stem : {"cut", "cp", "p", "peel", "cpt"}) {
      const std::string name = Numbered(stem, k);
      EXPECT_EQ(t.Get(name).parent(), nullptr) << name;
    }
  EXPECT_EQ(t.Get("CutterCollider").parent(), &t.Get("cutter"));
  EXPECT_TRUE(t.Get("CutterCollider").collider->trigger);
  EXPECT_FALSE(t.Get("cutter").collider->enabled);
}

// On the lift the blade touches one potato at a time, potato 1 highest, so a sweep down the
// lift peels them in order; where the peeler waits and rests, it touches none. The potatoes
// wait on the belt left of the lift, outside the slicer's intake, and rise above the belt.
TEST(Stage5Scene, TheBladeMeetsOnePotatoAtATimeOnTheLift) {
  Stage5Scene t;
  GameObject& cutter = t.Get("cutter");
  const Vec3 blade = t.Get("CutterCollider").localPosition;
  const Vec2 bladeSize = t.Get("CutterCollider").collider->size;
  auto bladeAt = [&](Vec3 cutterAt) {
    const Vec3 c = cutterAt + blade;
    return Box{c.x - bladeSize.x / 2, c.y - bladeSize.y / 2, c.x + bladeSize.x / 2,
               c.y + bladeSize.y / 2};
  };
  for (int k = 1; k <= 6; ++k) {
    GameObject& p = t.Get(Numbered("p", k));
    EXPECT_EQ(p.tag, "potato");
    EXPECT_TRUE(p.collider->enabled) << k;
    const Vec3 wait = p.Position();
    EXPECT_LT(wait.x, -3.045f - 0.6f) << k;
    EXPECT_NEAR(wait.y, -2.223f, 1e-4) << k;
    if (k > 1) {
      EXPECT_LT(wait.x, t.Get(Numbered("p", k - 1)).Position().x) << k;
    }
    const float h = t.Get(Numbered("cut", k)).localPosition.y;
    EXPECT_GT(h - p.collider->size.y, -2.223f) << k;
    if (k > 1) {
      EXPECT_LT(h, t.Get(Numbered("cut", k - 1)).localPosition.y) << k;
    }
  }
  for (int k = 1; k <= 6; ++k) {
    const Vec3 on = {-3.045f, t.Get(Numbered("cut", k)).localPosition.y, 0};
    const Vec3 cutterAt = on - blade;  // the blade centred on potato k
    for (int j = 1; j <= 6; ++j) {
      GameObject& p = t.Get(Numbered("p", j));
      const Vec3 lifted = {-3.045f, t.Get(Numbered("cut", j)).localPosition.y, 0};
      const Box box{lifted.x - p.collider->size.x / 2, lifted.y - p.collider->size.y / 2,
                    lifted.x + p.collider->size.x / 2, lifted.y + p.collider->size.y / 2};
      EXPECT_EQ(Overlap(bladeAt(cutterAt), box), j == k) << "blade on " << k << ", potato " << j;
      EXPECT_FALSE(Overlap(bladeAt(cutter.Position()), box)) << j;
      EXPECT_FALSE(Overlap(bladeAt({-5.729f, -0.275f, 0}), box)) << j;
    }
  }
}

// Each thing the player must use is in the design area where the camera stands at the time,
// with its hint arrow above it and hidden at the start; "Down" shares "Up"'s place.
TEST(Stage5Scene, WhatThePlayerUsesIsInViewWhenItIsOffered) {
  Stage5Scene t;
  const float start = t.Get("StageCamera").Position().x;
  struct Case {
    const char* thing;
    Vec3 at;  // where it stands when offered
    const char* arrow;
    float cameraX;
  } cases[] = {{"cutter", {-5.729f, -0.275f, 0}, "Arrow1", start},
               {"Up", t.Get("Up").Position(), "Arrow2", start},
               {"p1", {1, -2.223f, 0}, "Arrow5", 4.8f},
               {"button1", t.Get("button1").Position(), "Arrow4", 4.8f}};
  for (const Case& c : cases) {
    EXPECT_TRUE(Inside({c.at.x, c.at.y, c.at.x, c.at.y}, t.Design(c.cameraX))) << c.thing;
    EXPECT_TRUE(Inside(t.SpriteBox(c.arrow), t.Design(c.cameraX))) << c.arrow;
    EXPECT_EQ(t.Get(c.arrow).sprite->color.a, 0) << c.arrow;
    EXPECT_NEAR(t.Get(c.arrow).Position().x, c.at.x, 0.05f) << c.arrow;
    EXPECT_GT(t.Get(c.arrow).Position().y, c.at.y) << c.arrow;
  }
  EXPECT_EQ(t.Get("Down").Position(), t.Get("Up").Position());
  EXPECT_EQ(t.Get("Up").sprite->color.a, 0);
  EXPECT_EQ(t.Get("Down").sprite->color.a, 1);
  // The intake and the Next button's landing place are in view after the pan; the pulsing
  // Next button stays clear of the slicer and its button.
  EXPECT_TRUE(Inside({1.68f, -1.92f, 3, -0.35f}, t.Design(4.8f)));
  const Vec2 landing = StageTableRow(5).nextTarget;
  const float half = t.Get("next").sprite->size.x * 1.1f / 2;
  const Box next = {landing.x - half, landing.y - half, landing.x + half, landing.y + half};
  EXPECT_TRUE(Inside(next, t.Design(4.8f)));
  for (const char* machine : {"slicer", "An1", "hopperBack", "hopperFront", "panel2", "crate"})
    EXPECT_FALSE(Overlap(next, t.SpriteBox(machine))) << machine;
  EXPECT_FALSE(Overlap(next, t.ColliderBox("button1")));
  // The Next button waits below the tallest screen; the peeler comes in from beyond the widest
  // and leaves beyond it.
  EXPECT_LT(t.SpriteBox("next").maxY, t.Tallest(4.8f).minY);
  EXPECT_LT(t.SpriteBox("cutter").maxX, t.Widest(start).minX);
  EXPECT_LT(-13.045f + (t.SpriteBox("cutter").maxX - t.SpriteBox("cutter").minX) / 2,
            t.Widest(start).minX);
}

// The belt's clip runs until stopped; the slicer's blade runs once per tap and comes to rest
// on the picture it starts from.
TEST(Stage5Scene, TheBeltRunsOnAndTheBladeTurnsOncePerTap) {
  Stage5Scene t;
  const Sprite& belt = *t.Get("belt").sprite;
  EXPECT_TRUE(belt.clips.at(belt.defaultClip).loop);
  const Sprite& blade = *t.Get("An1").sprite;
  const AnimationClip& run = blade.clips.at(blade.defaultClip);
  EXPECT_FALSE(run.loop);
  EXPECT_EQ(run.frames.front(), run.frames.back());
  EXPECT_EQ(run.frames.front(), blade.sprite);
  EXPECT_LE(run.frames.size() / run.fps, 2.0f + 1e-4f);  // done before the slices come out
}

}  // namespace
}  // namespace spud
