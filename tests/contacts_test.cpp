// Trigger contacts: collider outlines, entering pairs, their order, and callbacks that change
// the world in the middle of a pass.
#include "engine/contacts.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

// Logs "enter SELF OTHER" (or "flat SELF OTHER") and runs an optional hook.
class Recorder : public Behaviour {
 public:
  static void Describe(ClassBuilder<Recorder>& c) { c.step("Mark", &Recorder::Mark); }
  std::function<void(Recorder&, const ContactInfo&)> onEnter;
  void OnTriggerEnter(const ContactInfo& other) override {
    EXPECT_EQ(other.collider, other.object->collider.get());
    world().log().Info("enter " + object().name() + " " + other.object->name());
    if (onEnter) onEnter(*this, other);
  }
  void OnFlatTriggerEnter(const ContactInfo& other) override {
    EXPECT_EQ(other.collider, other.object->flatCollider.get());
    world().log().Info("flat " + object().name() + " " + other.object->name());
  }
  void Mark() { world().log().Info("Mark " + object().name()); }
};

struct ContactWorld : TestWorld {
  ContactWorld() { registry.Add<Recorder>("Recorder"); }
  // A unit box collider at (x, y), with a recorder.
  GameObject& Box(const std::string& name, float x, float y, bool trigger = false) {
    GameObject& o = world.CreateObject(name);
    o.localPosition = {x, y, 0};
    o.collider = std::make_unique<BoxCollider>();
    o.collider->trigger = trigger;
    recorders[name] = world.Attach<Recorder>(o);
    return o;
  }
  std::map<std::string, Recorder*> recorders;
};

Quad Rect(float x0, float y0, float x1, float y1) {
  return Quad{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}

// ---- Outlines ----

TEST(Outline, FollowsTheWholeWorldTransform) {
  TestWorld t;
  GameObject& parent = t.world.CreateObject("parent");
  parent.localPosition = {1, 0, 0};
  parent.localScale = {2, 1, 1};
  GameObject& o = t.world.CreateObject("child", &parent);
  o.localPosition = {1, 1, 0};
  BoxCollider box;
  box.size = {1, 2};
  box.center = {0.5f, 0};
  // Parent scale doubles x: the centre lands at 1 + 2 * (1 + 0.5) = 4, the box is 2 wide.
  Quad q = WorldQuad(o, box);
  EXPECT_FLOAT_EQ(q.p[0].x, 3);
  EXPECT_FLOAT_EQ(q.p[0].y, 0);
  EXPECT_FLOAT_EQ(q.p[2].x, 5);
  EXPECT_FLOAT_EQ(q.p[2].y, 2);
  // Mirrored: the centre offset flips to the other side.
  o.localScale = {-1, 1, 1};
  q = WorldQuad(o, box);
  EXPECT_TRUE(Contains(q, {2.0f, 1.0f}));
  EXPECT_FALSE(Contains(q, {4.0f, 1.0f}));
}

TEST(Outline, OverlapTable) {
  TestWorld t;
  struct Case {
    const char* what;
    Vec3 position, euler, scale;  // of a unit box; the other is the unit box at 0
    bool overlaps;
  };
  const Case cases[] = {
      {"axis aligned, corners overlap", {0.9f, 0.9f, 0}, {0, 0, 0}, {1, 1, 1}, true},
      // Turned 45 degrees its corner points at the other box's corner and falls short of it,
      // though the two bounding boxes overlap.
      {"turned 45 degrees", {0.9f, 0.9f, 0}, {0, 0, 45}, {1, 1, 1}, false},
      {"turned 45 and grown", {0.9f, 0.9f, 0}, {0, 0, 45}, {1.5f, 1.5f, 1}, true},
      {"mirrored in x", {0.9f, 0.9f, 0}, {0, 0, 0}, {-1, 1, 1}, true},
      {"shrunk to nothing", {0.9f, 0.9f, 0}, {0, 0, 0}, {0, 1, 1}, false},
      {"not tilted", {0.9f, 0, 0}, {0, 0, 0}, {1, 1, 1}, true},
      // Tilted about y by 60 degrees it is drawn half as wide, clear of the other box.
      {"foreshortened", {0.9f, 0, 0}, {0, 60, 0}, {1, 1, 1}, false},
      {"edge-on", {0.9f, 0, 0}, {0, 90, 0}, {1, 1, 1}, false},
  };
  GameObject& fixed = t.world.CreateObject("fixed");
  GameObject& moved = t.world.CreateObject("moved");
  const BoxCollider unit;
  for (const Case& c : cases) {
    moved.localPosition = c.position;
    moved.localEuler = c.euler;
    moved.localScale = c.scale;
    EXPECT_EQ(Overlaps(WorldQuad(fixed, unit), WorldQuad(moved, unit)), c.overlaps) << c.what;
    EXPECT_EQ(Overlaps(WorldQuad(moved, unit), WorldQuad(fixed, unit)), c.overlaps) << c.what;
  }
  // Touching edges count; a hair apart does not.
  EXPECT_TRUE(Overlaps(Rect(0, 0, 1, 1), Rect(1, 0, 2, 1)));
  EXPECT_FALSE(Overlaps(Rect(0, 0, 1, 1), Rect(1.001f, 0, 2, 1)));
  // A thin cross: no corner of either lies in the other, yet they overlap.
  EXPECT_TRUE(Overlaps(Rect(-2, -0.1f, 2, 0.1f), Rect(-0.1f, -2, 0.1f, 2)));
}

// ---- Entering pairs ----

TEST(Contacts, TriggerMeetsPlainAndTriggerBothToldOnceThenNothingWhileStaying) {
  ContactWorld t;
  t.Box("zone", 0, 0, true);
  t.Box("item", 0.5f, 0);
  t.Box("zone2", 0.2f, 5, true);
  t.Box("zone3", 0.4f, 5, true);
  t.Box("plain2", 9, 0);
  t.Box("plain3", 9.5f, 0);  // two plain colliders never meet
  t.Frames(3);
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{"enter zone item", "enter item zone",
                                                 "enter zone2 zone3", "enter zone3 zone2"}));
  EXPECT_EQ(t.world.contacts().touchingCount(), 2u);
}

TEST(Contacts, LeavingAndComingBackEntersAgain) {
  ContactWorld t;
  t.Box("zone", 0, 0, true);
  GameObject& item = t.Box("item", 3, 0);
  t.Frames(1);
  item.localPosition.x = 0.9f;
  t.Frames(2);
  item.localPosition.x = 1.5f;  // out
  t.Frames(1);
  item.localPosition.x = -0.5f;
  t.Frames(1);
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{"enter zone item", "enter item zone",
                                                 "enter zone item", "enter item zone"}));
}

TEST(Contacts, ColliderEnabledOrObjectActivatedWhileOverlappingEnters) {
  ContactWorld t;
  t.Box("zone", 0, 0, true);
  GameObject& item = t.Box("item", 0.5f, 0);
  GameObject& other = t.Box("other", -0.5f, 0);
  item.collider->enabled = false;
  other.SetActive(false);
  t.Frames(2);
  EXPECT_TRUE(t.Lines().empty());
  item.collider->enabled = true;
  t.Frames(2);
  other.SetActive(true);
  t.Frames(2);
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{"enter zone item", "enter item zone",
                                                 "enter zone other", "enter other zone"}));
}

TEST(Contacts, PairsComeInSceneOrder) {
  ContactWorld t;
  t.Box("c", 0, 0, true);
  t.Box("a", 0.1f, 0, true);
  t.Box("b", 0.2f, 0);
  t.Frames(1);
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{"enter c a", "enter a c", "enter c b", "enter b c",
                                                 "enter a b", "enter b a"}));
}

TEST(Contacts, ColliderDisabledDuringThePassTakesPartInNoLaterPair) {
  ContactWorld t;
  t.Box("zone", 0, 0, true);
  t.Box("first", 0.1f, 0);
  GameObject& second = t.Box("second", 0.2f, 0);
  t.Box("zone2", 0.3f, 0, true);
  // The zone takes the first item and switches the second one off.
  t.recorders["zone"]->onEnter = [&](Recorder&, const ContactInfo& other) {
    if (other.object->name() == "first") second.collider->enabled = false;
  };
  t.Frames(1);
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{"enter zone first", "enter first zone",
                                                 "enter zone zone2", "enter zone2 zone",
                                                 "enter first zone2", "enter zone2 first"}));
  // Switched on again, it enters both zones in the next pass: it was not on at the last check.
  second.collider->enabled = true;
  t.log.Clear();
  t.Frames(1);
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{"enter zone second", "enter second zone",
                                                 "enter second zone2", "enter zone2 second"}));
}

TEST(Contacts, ZoneThatTakesTheItemLeavesTheOtherSideToldAndStopsItsOwnLaterPairs) {
  ContactWorld t;
  GameObject& zone = t.Box("zone", 0, 0, true);
  GameObject& item = t.Box("item", 0.1f, 0);
  t.Box("later", 0.2f, 0);
  t.recorders["zone"]->onEnter = [&](Recorder& r, const ContactInfo& other) {
    // What the zones do: the entering collider off, its tag cleared, a step called, and
    // the zone's own collider off.
    other.collider->enabled = false;
    other.object->tag = "Untagged";
    r.world().Call(r.object(), "Mark");
    zone.collider->enabled = false;
  };
  t.Frames(2);
  EXPECT_EQ(t.Lines(),
            (std::vector<std::string>{"enter zone item", "Mark zone", "enter item zone"}));
  EXPECT_EQ(item.tag, "Untagged");
}

TEST(Contacts, CallbacksThatDestroyReparentAndRemoveStaySound) {
  ContactWorld t;
  GameObject& zone = t.Box("zone", 0, 0, true);
  GameObject& a = t.Box("a", 0.1f, 0);
  GameObject& b = t.Box("b", 0.2f, 0);
  GameObject& c = t.Box("c", 0.3f, 0);
  GameObject& holder = t.world.CreateObject("holder");
  holder.localPosition = {20, 0, 0};
  t.recorders["zone"]->onEnter = [&](Recorder& r, const ContactInfo& other) {
    if (other.object == &a) {
      t.world.Remove(*t.recorders["a"]);  // a is not told
      b.SetParent(&holder);               // b keeps its place in the world
      t.world.Destroy(c);                 // c takes no pair at all
      t.world.Attach<Recorder>(zone);     // attached now: hears only later contacts
    }
    if (other.object == &b) r.world().Destroy(zone);
  };
  t.Frames(1);
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{"enter zone a", "enter zone b"}));
  EXPECT_EQ(b.parent(), &holder);
  t.Frames(2);
  EXPECT_EQ(t.world.contacts().touchingCount(), 0u);  // the destroyed are forgotten
  EXPECT_EQ(t.world.FindQuiet("zone"), nullptr);
}

TEST(Contacts, SceneReplacedInsideACallbackStaysSound) {
  ContactWorld t;
  t.Box("zone", 0, 0, true).MarkPersistent();
  t.Box("item", 0.1f, 0);
  t.Box("late", 0.2f, 0);
  // The objects of the old scene are freed before the pass ends.
  t.recorders["zone"]->onEnter = [&](Recorder&, const ContactInfo&) {
    t.world.ReplaceScene(SceneData{}, 0);
  };
  t.Frames(2);
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{"enter zone item"}));
  EXPECT_EQ(t.world.objects().size(), 1u);
}

TEST(Contacts, FlatCollidersAreASeparateSet) {
  ContactWorld t;
  GameObject& boxZone = t.Box("boxZone", 0, 0, true);
  GameObject& flat = t.world.CreateObject("flat");
  flat.flatCollider = std::make_unique<BoxCollider>();
  t.world.Attach<Recorder>(flat);
  GameObject& flatZone = t.world.CreateObject("flatZone");
  flatZone.localPosition = {0.3f, 0, 0};
  flatZone.flatCollider = std::make_unique<BoxCollider>();
  flatZone.flatCollider->trigger = true;
  t.world.Attach<Recorder>(flatZone);
  boxZone.flatCollider = nullptr;
  t.Frames(2);
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{"flat flat flatZone", "flat flatZone flat"}));
  EXPECT_EQ(t.world.contacts().touchingCount(), 0u);
  EXPECT_EQ(t.world.contacts().flatTouchingCount(), 1u);
}

}  // namespace
}  // namespace spud
