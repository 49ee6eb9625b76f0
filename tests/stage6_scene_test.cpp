// The stage 6 scene file on its own: it parses, holds every object its controller names, every
// picture it names is there, and its layout fits the places the steps move things to. (The
// stage played through is in stage6_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

// The world rectangle a sprite covers at its current scale (portions turn, so their box is
// taken round their circle).
struct Box {
  float minX, minY, maxX, maxY;
};
bool Inside(const Box& in, const Box& out) {
  return in.minX >= out.minX && in.maxX <= out.maxX && in.minY >= out.minY && in.maxY <= out.maxY;
}
// What the camera at x 5 shows: the 16:9 design area that every screen holds, the widest screen
// (21:9) and the tallest (4:3).
const Box kDesign{5 - 3.0f * 16 / 9, -3, 5 + 3.0f * 16 / 9, 3};
const Box kWidest{5 - 3.0f * 7 / 3, -3, 5 + 3.0f * 7 / 3, 3};
const Box kTallest{5 - 3.0f * 16 / 9, -4, 5 + 3.0f * 16 / 9, 4};
bool Overlap(const Box& a, const Box& b) {
  return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

struct Stage6Scene : GameWorld {
  Stage6Scene() { EXPECT_TRUE(world.LoadSceneNow(7)); }
  Box SpriteBox(const std::string& name) {
    GameObject& o = Get(name.c_str());
    const Vec3 p = o.Position();
    const float w = o.sprite->size.x * std::abs(o.localScale.x) / 2;
    const float h = o.sprite->size.y * std::abs(o.localScale.y) / 2;
    return {p.x - w, p.y - h, p.x + w, p.y + h};
  }
  int Order(const std::string& name) { return Get(name.c_str()).sprite->sortingOrder; }
};

// The camera stands where the whole stage is in the design area, the Next button's landing
// place too; the pulsing Next button lands clear of both dispensers and the buttons.
TEST(Stage6Scene, TheButtonsArrowsAndNextLandingAreOnEveryScreen) {
  Stage6Scene t;
  EXPECT_EQ(t.Get("StageCamera").Position().x, 5);
  for (const char* name : {"flavour", "spice", "Arrow1", "Arrow2", "flavourbox", "spicebox"})
    EXPECT_TRUE(Inside(t.SpriteBox(name), kDesign)) << name;
  for (auto [button, arrow] : {std::pair{"flavour", "Arrow1"}, std::pair{"spice", "Arrow2"}}) {
    const Box b = t.SpriteBox(button), a = t.SpriteBox(arrow);
    EXPECT_NEAR((a.minX + a.maxX) / 2, (b.minX + b.maxX) / 2, 1e-4) << arrow;
    EXPECT_GT(a.minY, b.maxY - 0.1f) << arrow;
    EXPECT_EQ(t.Get(arrow).sprite->color.a, 0) << arrow;
  }
  EXPECT_LT(t.SpriteBox("next").maxY, kTallest.minY);
  const Vec2 landing = StageTableRow(6).nextTarget;
  t.Get("next").SetPosition({landing.x, landing.y, 0});
  t.Get("next").localScale = {1.1f, 1.1f, 1};
  EXPECT_TRUE(Inside(t.SpriteBox("next"), kDesign));
  for (const char* machine :
       {"spicebox", "flavourbox", "spice", "flavour", "spicepost", "flavourpost", "crate"})
    EXPECT_FALSE(Overlap(t.SpriteBox("next"), t.SpriteBox(machine))) << machine;
}

// The batches wait beyond the widest screen's left edge; each portion waits small inside its
// dispenser's nozzle, drawn behind it; landed at full size, each lies on its batch, drawn over
// it; and a batch at the end of the belt is hidden by the crate with both its portions.
TEST(Stage6Scene, BatchesAndPortionsWaitOutOfSightAndLandOnTheBatch) {
  Stage6Scene t;
  struct Stop {
    const char* stem;
    const char* box;
    float batchX, x, y;
  } stops[] = {{"f", "flavourbox", 2.4f, 2.13f, -1.994f}, {"s", "spicebox", 7.2f, 7.27f, -1.953f}};
  for (int k = 1; k <= 6; ++k) {
    const std::string batch = Numbered("cpt", k);
    EXPECT_LT(t.SpriteBox(batch).maxX, kWidest.minX) << batch;
    for (const Stop& s : stops) {
      const std::string portion = Numbered(s.stem, k);
      EXPECT_TRUE(Inside(t.SpriteBox(portion), t.SpriteBox(s.box))) << portion;
      EXPECT_LT(t.Order(portion), t.Order(s.box)) << portion;
      EXPECT_GT(t.Order(portion), t.Order(batch)) << portion;
      GameObject& o = t.Get(portion.c_str());
      o.localScale = {1, 1, 1};
      o.SetPosition({s.x, s.y, 0});
      t.Get(batch.c_str()).SetPosition({s.batchX, -2.1f, 0});
      const Box landed = t.SpriteBox(portion), tray = t.SpriteBox(batch);
      EXPECT_GT(landed.minX, tray.minX) << portion;
      EXPECT_LT(landed.maxX, tray.maxX) << portion;
      EXPECT_GT(landed.maxY, tray.maxY) << portion << " shows above the slices";
      EXPECT_GT(t.SpriteBox(s.box).minY, landed.maxY) << portion << " falls clear of the nozzle";
      o.SetPosition({s.x + 10.3f - s.batchX, s.y, 0});
      EXPECT_TRUE(Inside(t.SpriteBox(portion), t.SpriteBox("crate"))) << portion;
    }
    t.Get(batch.c_str()).SetPosition({10.3f, -2.1f, 0});
    EXPECT_TRUE(Inside(t.SpriteBox(batch), t.SpriteBox("crate"))) << batch;
    EXPECT_LT(t.Order(Numbered("s", k)), t.Order("crate"));
  }
}

}  // namespace
}  // namespace spud
