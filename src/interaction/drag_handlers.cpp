/*
 * Lets the player drag scene objects with the pointer and plays out what each drag means for its
 * stage. A table holds one row per stage class, and one shared handler reads its row to decide
 * which objects react, where the arrow points, what number is written to the game state and
 * whether the object can be delivered. A press records the grab offset, drag calls move the object
 * by it, and a release puts the object back where it rested. Each of these calls ends by raising
 * its event, so subscribers see the object after the handler's own changes. A delivery removes the
 * handler in mid-drag.
 */
#include "interaction/drag_handlers.hpp"

#include <cstdio>

#include "engine/pointer.hpp"
#include "interaction/effects.hpp"

namespace spud {

// ---- The member rows ----

namespace {

// The pointing arrow of stage 7: at the oil until the chips are scooped, then at the funnel.
Vec2 OilOrFunnel() {
  // A function rather than a fixed point in the table, because the table is built once while this
  // flag is read afresh at each press.
  return gm().p1 ? Vec2{-0.165f, 0.6876f} : Vec2{-5.87f, 0.3678f};
}

// Names stem + first ... stem + last, each with the same hint arrow.
std::vector<std::pair<std::string, std::string>> Each(const char* stem, int first, int last,
                                                      const char* hint) {
  // The bounds are inclusive: "p", 1, 6, "Arrow5" gives six pairs, p1 to p6. A range with first
  // above last would give an empty list, which ActsOnThis takes to mean every object.
  std::vector<std::pair<std::string, std::string>> out;
  for (int n = first; n <= last; ++n) out.emplace_back(Numbered(stem, n), hint);
  return out;
}

}  // namespace

// Built on first use and never changed or moved afterwards, so handlers can keep plain pointers to
// their rows. An empty actsOn list means that the class acts on whatever object carries it.
const std::vector<DragRow>& DragRows() {
  static const std::vector<DragRow> rows = {
      // Stage 1: the shovel and the watering can, aimed at the current hole.
      {.cls = "s1_Drag1",
       .actsOn = {{"showel", "Arrow1"}},
       .aim = {.object = "dig", .number = &GameManager::ColliderCount, .offset = {0, 0.5f}}},
      {.cls = "s1_Drag2",
       .actsOn = {{"water", "Arrow2"}},
       .aim = {.object = "dig", .number = &GameManager::ColliderCount, .offset = {0, 0.5f}}},
      // Stage 2: the plants of the left group, of the right group, and the two sacks.
      {.cls = "s2_Drag1",
       .actsOn = {},
       .aim = {.object = "bori1", .offset = {0, 2}},
       .write = {.field = &GameManager::DragNum, .stem = "plant", .numbers = {5, 6, 7, 8, 9, 10}}},
      {.cls = "s2_Drag2",
       .actsOn = {},
       .aim = {.object = "bori2", .offset = {0, 2}},
       .write = {.field = &GameManager::DragNum, .stem = "plant", .numbers = {1, 2, 3, 4}}},
      {.cls = "s2_Drag3",
       .actsOn = {{"bori1", "Arrow1"}, {"bori2", "Arrow2"}},
       .aim = {.object = "TruckCollider", .offset = {-1, 0.5f}},
       .write =
           {.field = &GameManager::BoriNum, .stem = "bori", .numbers = {1, 2}, .beforeArrow = true},
       .pressExtra = &DragHandler::SackForward,
       .releaseExtra = &DragHandler::SackBack},
      // Stage 4: the potatoes on the bars; only the damaged ones are numbered for the bucket.
      {.cls = "s4_Drag1",
       .actsOn = {},
       .aim = {.object = "balti", .offset = {0, 1.5f}},
       .pressOrder = 200,
       .localRest = true,
       .write = {.field = &GameManager::DragNum,
                 .stem = "p",
                 .numbers = {3, 5, 6, 8, 10, 11, 13, 15, 16, 18, 20}},
       .pressLog = " Down Pos ",
       .releaseLog = " Up Pos "},
      // Stage 5: the peeler, and the peeled potatoes delivered to the slicer.
      {.cls = "s5_Drag1", .actsOn = {{"cutter", "Arrow1"}}, .aim = {.offset = {-3, 0.85f}}},
      {.cls = "s5_Drag2",
       .actsOn = Each("p", 1, 6, "Arrow5"),
       .aim = {.offset = {2.3f, -0.4f}},
       .delivery = Delivery{.stem = "p",
                            .last = 6,
                            .xMin = 1.68f,
                            .yMin = -1.92f,
                            .xMax = 3,
                            .yMax = -0.35f,
                            .slot = {2.124f, -1.6732f, 0},
                            .caption = "Potato ",
                            .cues = {},
                            .controller = "scene5",
                            .step = "PotatoMovingDiagonal"}},
      // Stage 7: the colander, first to the oil, then to the funnel.
      {.cls = "s7_Drag1", .actsOn = {{"colander", "Arrow1"}}, .aim = {.pick = &OilOrFunnel}},
      // Stage 8: the closed cartons, delivered to the truck.
      {.cls = "s8_Drag1",
       .actsOn = Each("close", 1, 4, "Arrow4"),
       .aim = {.offset = {2.95f, 0.55f}},
       .delivery = Delivery{.stem = "close",
                            .last = 4,
                            .xMin = 1.73f,
                            .yMin = -1.93f,
                            .xMax = 4.56f,
                            .yMax = 2.3f,
                            .slot = {1.1373f, -0.136f, 0},
                            .caption = "Close ",
                            .cues = {{Cue::Particles, "Hit4"}, {Cue::Sound, "niceworksound"}},
                            .controller = "scene8",
                            .step = "CloseInTruck"}},
  };
  return rows;
}

namespace {

// The row of a member class. Every member has one; the fallback acts on no object.
const DragRow& RowOf(std::string_view cls) {
  // Only an exact class name matches, and the first such row wins.
  for (const DragRow& r : DragRows())
    if (r.cls == cls) return r;
  // The list must hold an entry, since an empty one would make the handler act on every object.
  // With this row an object still follows the pointer and raises its events, but has no press or
  // release effects.
  static const DragRow inert{.cls = "", .actsOn = {{"", ""}}};
  return inert;
}

// The sacks of stage 2: the front part and the plants that ride in each.
struct SackParts {
  const char* sack;
  const char* front;
  // Both ends are included, so 5 and 10 cover six plants.
  int firstPlant, lastPlant;
};
// The plant ranges repeat the groups in the s2_Drag1 and s2_Drag2 rows; a plant moved to the other
// sack has to change in both places.
constexpr SackParts kSacks[] = {{"bori1", "borif1", 5, 10}, {"bori2", "borif2", 1, 4}};

// Sets an object's sprite to white with alpha a.
void Tint(GameObject& o, float a) {
  // Replaces the whole colour, so any earlier tint is lost; an object without a sprite is left
  // alone.
  if (o.sprite) o.sprite->color = {1, 1, 1, a};
}

}  // namespace

// Two decimals per component: 1, 2.5, 0 becomes "(1.00, 2.50, 0.00)". Text too long for the buffer
// is cut off, not written past its end.
std::string VectorText(Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x),
                static_cast<double>(v.y), static_cast<double>(v.z));
  return buf;
}

// ---- Notifications ----

Notification::Token Notification::Subscribe(std::function<void()> subscriber) {
  // The subscriber is stored under the current counter value, which is then returned and stepped
  // on, so a token is not handed out again after its subscriber leaves.
  subscribers_.emplace_back(next_, std::move(subscriber));
  return next_++;
}

void Notification::Unsubscribe(Token token) {
  for (auto it = subscribers_.begin(); it != subscribers_.end(); ++it)
    if (it->first == token) {
      subscribers_.erase(it);
      return;
    }
}

void Notification::Raise() const {
  if (subscribers_.empty()) return;
  // Changes made during the round count from the next one: a subscriber added now is not called
  // yet, and one removed now is still called if its turn has not come. What a subscriber refers to
  // must therefore outlive the round.
  const auto now = subscribers_;  // a subscriber may subscribe or unsubscribe
  for (auto& [token, subscriber] : now)
    if (subscriber) subscriber();
}

// ---- Shared dragging ----

Notification::Token DragBase::Subscribe(DragEvent event, std::function<void()> subscriber) {
  switch (event) {
    case DragEvent::ActionDownEvent:
      return ActionDownEvent.Subscribe(std::move(subscriber));
    case DragEvent::ActionMoveEvent:
      return ActionMoveEvent.Subscribe(std::move(subscriber));
    case DragEvent::ActionUpEvent:
      return ActionUpEvent.Subscribe(std::move(subscriber));
  }
  // Reached only by a value outside the enumeration; nothing has been subscribed then.
  return 0;
}

void DragBase::Unsubscribe(DragEvent event, Notification::Token token) {
  switch (event) {
    case DragEvent::ActionDownEvent:
      return ActionDownEvent.Unsubscribe(token);
    case DragEvent::ActionMoveEvent:
      return ActionMoveEvent.Unsubscribe(token);
    case DragEvent::ActionUpEvent:
      return ActionUpEvent.Unsubscribe(token);
  }
}

void DragBase::Notify(DragEvent event) const {
  switch (event) {
    case DragEvent::ActionDownEvent:
      return ActionDownEvent.Raise();
    case DragEvent::ActionMoveEvent:
      return ActionMoveEvent.Raise();
    case DragEvent::ActionUpEvent:
      return ActionUpEvent.Raise();
  }
}

void DragBase::TakeOffset() {
  // Keeps the grabbed spot under the pointer instead of snapping the object's origin to it. With
  // the object at (2, 1) and the pointer at (1.5, 1) the offset is (0.5, 0); once the pointer is
  // at (3, 2), Follow puts the object at (3.5, 2). It must run at each press, or the drag would
  // use the previous offset.
  offset = object().Position() - world().pointer().WorldPosition(world());
}

void DragBase::Follow() {
  const Vec3 p = world().pointer().WorldPosition(world()) + offset;
  // Depth is forced to 0 during a drag, whatever it was before.
  object().SetPosition({p.x, p.y, 0});
}

// ---- Plain dragging ----

void Drag::OnPress() {
  TakeOffset();
  Notify(DragEvent::ActionDownEvent);
}

void Drag::OnDrag() {
  Follow();
  Notify(DragEvent::ActionMoveEvent);
}

void Drag::OnRelease() {
  ShowSystemPointer();
  Notify(DragEvent::ActionUpEvent);
}

void DragMixIngredients::OnPress() {
  TakeOffset();
  Notify(DragEvent::ActionDownEvent);
}

void DragMixIngredients::OnDrag() {
  Follow();
  Notify(DragEvent::ActionMoveEvent);
}

void DragMixIngredients::OnRelease() {
  ShowSystemPointer();
  Notify(DragEvent::ActionUpEvent);
}

bool DragMixIngredients::doBasicCollison() {
  const Vec3 p = object().Position();
  // The edges themselves do not count: (1.5, 1) is inside, while x = 1.16 is outside. Outside the
  // box nothing changes, so the test can be repeated as the object moves.
  if (!(p.x > 1.16f && p.x < 2.31f && p.y > 0.67f && p.y < 2.55f)) return false;
  Hide("Arrow");
  SetEnabled(false);
  GameObject& o = object();
  if (o.collider) o.collider->enabled = false;
  // The removed behaviour is freed only at the end of the frame, so the member call below can
  // still reach its object.
  world().Remove(*this);
  o.collider.reset();  // the pointer and the contacts look colliders up afresh each time
  changeOrder(-50);
  return true;
}

namespace {
// Shifts the object and its active descendants by the same amount, which keeps their order among
// themselves: 60 and 61 become 10 and 11 for -50. An inactive child is skipped together with
// everything below it.
void AddOrder(GameObject& o, int i) {
  if (o.sprite) o.sprite->sortingOrder += i;
  for (GameObject* c : o.children())
    if (c->activeInHierarchy()) AddOrder(*c, i);
}
}  // namespace

void DragMixIngredients::changeOrder(int i) {
  AddOrder(object(), i);
}

// ---- The stage handlers ----

DragHandler::DragHandler(std::string_view cls) : row_(&RowOf(cls)) {}

// Only the first call records anything, so a later press in mid-movement cannot replace the place
// and sorting order that a release restores. With localRest the place is relative to the parent,
// and the object returns to the same spot on a parent that has moved.
void DragHandler::TakeRest() {
  if (rested_) return;
  rested_ = true;
  pos = row_->localRest ? object().localPosition : object().Position();
  if (object().sprite)
    sortOrder = object().sprite->sortingOrder;
  else
    LogError(row_->cls + " on \"" + object().name() + "\": the object has no sprite");
}

void DragHandler::OnStart() {
  TakeRest();
}

void DragHandler::OnPress() {
  // The engine starts a behaviour before it dispatches input to it; should a press ever come
  // first all the same, the rest state is taken before the press changes it.
  TakeRest();
  // Outside the name check on purpose: objects the row does not act on are dragged too, only
  // without the effects below.
  TakeOffset();
  if (ActsOnThis()) {
    // Tweens advance after input within a frame, so a running one could pull the object off the
    // pointer. OnRelease resumes them.
    world().tweens().Pause(object());
    SetOwnOrder(row_->pressOrder);
    PlaySound("click");
    const std::string hint = HintArrow();
    if (!hint.empty()) Hide(hint);
    // The number is written exactly once per press: here, ahead of the extra step and the arrow,
    // for rows that ask for it, and after the arrow for the others.
    if (row_->write.beforeArrow) WriteSharedState();
    if (row_->pressExtra) (this->*row_->pressExtra)();
    const Vec2 at = ArrowTarget();
    downArrow(at.x, at.y);
    if (!row_->write.beforeArrow) WriteSharedState();
    if (!row_->pressLog.empty()) Log(row_->pressLog + VectorText(pos));
  }
  Notify(DragEvent::ActionDownEvent);
}

void DragHandler::OnDrag() {
  Follow();
  // A delivery removes this behaviour, but its memory lasts until the end of the frame, so the
  // move event can still be raised afterwards.
  if (row_->delivery) TryDeliver();
  Notify(DragEvent::ActionMoveEvent);
}

void DragHandler::OnRelease() {
  ShowSystemPointer();
  if (ActsOnThis()) {
    world().tweens().Resume(object());
    SetOwnOrder(sortOrder);
    // Must use the same space that TakeRest recorded in. This also brings back the depth that
    // Follow set to 0.
    if (row_->localRest)
      object().localPosition = pos;
    else
      object().SetPosition(pos);
    if (row_->releaseExtra) (this->*row_->releaseExtra)();
    if (!row_->releaseLog.empty()) Log(row_->releaseLog + VectorText(pos));
    Hide("Arrow");
    const std::string hint = HintArrow();
    if (!hint.empty()) Show(hint);
  }
  // By now an object the row acts on is back at rest; a subscriber that needs the drop point has
  // to take it from the move events.
  Notify(DragEvent::ActionUpEvent);
}

// Restarts the one shared arrow at a new place. It is made transparent while its tweens and old
// effects are cleared, and shown again once it has been moved and given a fresh effect.
void DragHandler::downArrow(float pX, float pY) {
  GameObject* arrow = Find("Arrow");
  if (!arrow) return;
  Tint(*arrow, 0);
  world().tweens().Stop(*arrow);
  // Each call removes one effect. Removed behaviours are skipped by the lookup even before they
  // are freed, so the loop ends when no live one is left.
  while (world().Remove<DownArrowEffect>(*arrow)) {
  }
  while (world().Remove<LeftArrowEffect>(*arrow)) {
  }
  arrow->SetPosition({pX, pY, 0});
  world().Attach<DownArrowEffect>(*arrow);
  Tint(*arrow, 1);
}

bool DragHandler::ActsOnThis() const {
  if (row_->actsOn.empty()) return true;
  for (auto& [name, hint] : row_->actsOn)
    if (name == object().name()) return true;
  return false;
}

// Empty when the row lists no names or not this one; callers then leave the hints alone.
std::string DragHandler::HintArrow() const {
  for (auto& [name, hint] : row_->actsOn)
    if (name == object().name()) return hint;
  return {};
}

// A pick function wins over everything else; without an object name the offset is itself the
// target point; otherwise it is added to the object's position. For s1_Drag1 with ColliderCount at
// 2 and dig2 at (1, -1), the arrow goes to (1, -0.5).
Vec2 DragHandler::ArrowTarget() {
  const ArrowAim& a = row_->aim;
  if (a.pick) return a.pick();
  if (a.object.empty()) return a.offset;
  const std::string name = a.number ? Numbered(a.object, gm().*a.number) : a.object;
  const Vec3 p = Position(name);
  return {p.x + a.offset.x, p.y + a.offset.y};
}

// The number comes from the object's name. In the s4_Drag1 row, p5 sets DragNum to 5, while p4 is
// not listed and leaves the earlier value standing.
void DragHandler::WriteSharedState() {
  const PressWrite& w = row_->write;
  if (!w.field) return;
  for (int n : w.numbers)
    if (object().name() == Numbered(w.stem, n)) {
      gm().*w.field = n;
      return;
    }
}

// Needs a row with a delivery, which OnDrag checks. For s5_Drag2, p3 dragged to (2, -1) lies
// within 1.68 to 3 and -1.92 to -0.35, so it is logged as "Potato 3 debug", placed in the slot and
// handed to PotatoMovingDiagonal on scene5. Returns false for a name outside the numbered range or
// a position on or beyond an edge.
bool DragHandler::TryDeliver() {
  const Delivery& d = *row_->delivery;
  const Vec3 p = object().Position();
  for (int n = 1; n <= d.last; ++n) {
    if (object().name() != Numbered(d.stem, n)) continue;
    if (!(p.x > d.xMin && p.y > d.yMin && p.x < d.xMax && p.y < d.yMax)) return false;
    Log(d.caption + std::to_string(n) + " debug");
    GameObject& item = object();
    // The box is tested in world coordinates, but the slot is relative to the item's parent.
    item.localPosition = d.slot;
    SetOwnOrder(sortOrder);
    // The hint and the item are fetched while the handler is still attached, for use after its
    // removal.
    const std::string hint = HintArrow();
    world().Remove(*this);  // no release follows; the item stays in its slot
    item.collider.reset();  // the pointer and the contacts look colliders up afresh each time
    for (const Cue& cue : d.cues)
      if (cue.kind == Cue::Particles)
        PlayParticles(cue.object);
      else
        PlaySound(cue.object);
    // Runs at once, when the item is already in its slot and can no longer be dragged.
    CallStep(d.controller, d.step);
    Hide("Arrow");
    if (!hint.empty()) Hide(hint);
    return true;
  }
  return false;
}

// Gives the front part one sorting order and all the plants of the sack another, so the load stays
// layered with the sack: bori1 sets borif1 and plant5 to plant10. Objects that are not sacks
// change nothing.
void DragHandler::SortSack(int front, int plants) {
  for (const SackParts& s : kSacks) {
    if (object().name() != s.sack) continue;
    SetOrder(s.front, front);
    for (int k = s.firstPlant; k <= s.lastPlant; ++k) SetOrder(Numbered("plant", k), plants);
  }
}

void DragHandler::SetOwnOrder(int order) {
  if (object().sprite) object().sprite->sortingOrder = order;
}

// ---- Registration ----

void RegisterDragHandlers(Registry& r) {
  // A class left out here cannot be attached: World::Attach writes an error line and returns null.
  // A new stage class therefore needs both a table row and an entry here.
  r.Add<s1_Drag1>(s1_Drag1::kClass);
  r.Add<s1_Drag2>(s1_Drag2::kClass);
  r.Add<s2_Drag1>(s2_Drag1::kClass);
  r.Add<s2_Drag2>(s2_Drag2::kClass);
  r.Add<s2_Drag3>(s2_Drag3::kClass);
  r.Add<s4_Drag1>(s4_Drag1::kClass);
  r.Add<s5_Drag1>(s5_Drag1::kClass);
  r.Add<s5_Drag2>(s5_Drag2::kClass);
  r.Add<s7_Drag1>(s7_Drag1::kClass);
  r.Add<s8_Drag1>(s8_Drag1::kClass);
  r.Add<Drag>("Drag");
  r.Add<DragMixIngredients>("DragMixIngredients");
}

}  // namespace spud
