// Drag handlers: behaviours that let the player carry an item with one finger. The ten
// stage handlers share one skeleton (DragHandler) and differ only by a row of data (DragRow,
// the table is in drag_handlers.cpp); each member class just names its row. `Drag` and
// `DragMixIngredients` are plain dragging without a return.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/registry.hpp"
#include "shell/game_behaviour.hpp"

namespace spud {

// Registers the twelve drag classes under their names.
void RegisterDragHandlers(Registry& registry);

// Subscribers to one notification; each is called without arguments.
class Notification {
 public:
  using Token = int;
  // Adds a subscriber; the token takes it off again.
  Token Subscribe(std::function<void()> subscriber);
  // Takes a subscriber off; an unknown token changes nothing.
  void Unsubscribe(Token token);
  // Calls the subscribers in the order they came; changes made meanwhile count next time.
  void Raise() const;

 private:
  std::vector<std::pair<Token, std::function<void()>>> subscribers_;
  Token next_ = 1;
};

// The three notifications of every drag behaviour: end of press, of each drag frame, of release.
enum class DragEvent { ActionDownEvent, ActionMoveEvent, ActionUpEvent };

// What all drag behaviours share: the press offset, following the pointer, the notifications.
class DragBase : public GameBehaviour {
 public:
  // Subscribes to one of the notifications; the token unsubscribes.
  Notification::Token Subscribe(DragEvent event, std::function<void()> subscriber);
  // Unsubscribes; an unknown token changes nothing.
  void Unsubscribe(DragEvent event, Notification::Token token);
  // An item that can be carried asks for a touch.
  bool InvitesTouch() const override { return true; }

 protected:
  // offset = the object's world position minus the pointer's world position.
  void TakeOffset();
  // Puts the object under the pointer, keeping the offset, at depth 0.
  void Follow();
  void Notify(DragEvent event) const;
  void ShowSystemPointer() { world().platform().SetCursorVisible(true); }

 private:
  Vec3 offset;
  Notification ActionDownEvent, ActionMoveEvent, ActionUpEvent;
};

// Plain dragging: the object stays where it is let go.
class Drag : public DragBase {
 public:
  static void Describe(ClassBuilder<Drag>&) {}
  void OnPress() override;
  void OnDrag() override;
  void OnRelease() override;
};

// Plain dragging, with a drop test and a re-sorting that nothing in the game calls.
class DragMixIngredients : public DragBase {
 public:
  static void Describe(ClassBuilder<DragMixIngredients>&) {}
  void OnPress() override;
  void OnDrag() override;
  void OnRelease() override;

 private:
  friend struct DragMixIngredientsAccess;  // tests reach the two operations through it
  // Inside the mixing box: hides "Arrow", takes this behaviour and the collider off, moves
  // the object's sprites 50 back and returns true; elsewhere changes nothing.
  bool doBasicCollison();
  // Adds i to the sorting order of the object's sprite and of every active one below it.
  void changeOrder(int i);
};

class DragHandler;

// Where the pointing arrow goes while the item is held: above `object` (whose name gets the
// shared counter `number` appended when one is given) plus `offset`; with no object, at
// `offset` itself; `pick`, when set, chooses the point from the shared state instead.
struct ArrowAim {
  std::string object;
  int GameManager::*number = nullptr;
  Vec2 offset;
  Vec2 (*pick)() = nullptr;
};

// The shared-state write at press: pressing the object named stem + N, N in `numbers`,
// sets `field` to N; other names leave it.
struct PressWrite {
  int GameManager::*field = nullptr;
  std::string stem;
  std::vector<int> numbers;
  bool beforeArrow = false;  // made right after the hint arrow is hidden, not at the end
};

// A sound or particle cue on a named object.
struct Cue {
  enum Kind { Particles, Sound } kind;
  std::string object;
};

// Delivery on the spot: an item named stem + N (N = 1 to last) whose world position lies
// strictly inside the box is put in its slot and handed to the stage.
struct Delivery {
  std::string stem;
  int last = 0;
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  Vec3 slot;  // local position
  std::string caption;
  std::vector<Cue> cues;
  std::string controller, step;
};

// One member of the handler family: everything it does differently.
struct DragRow {
  std::string cls;
  // The names press and release work on, each with its hint arrow ("" for none); empty: any.
  std::vector<std::pair<std::string, std::string>> actsOn;
  ArrowAim aim;
  int pressOrder = 100;    // sorting order while held
  bool localRest = false;  // the rest position is the local one (an item riding a parent)
  PressWrite write;
  void (DragHandler::*pressExtra)() = nullptr;    // after the hint arrow is hidden
  void (DragHandler::*releaseExtra)() = nullptr;  // after the item is back
  std::string pressLog, releaseLog;               // when set: this text and the rest position
  std::optional<Delivery> delivery;
};

// The member rows, one per handler class.
const std::vector<DragRow>& DragRows();

// The shared skeleton of the ten stage handlers.
class DragHandler : public DragBase {
 public:
  Vec3 pos;           // rest position (world, or local for a local-rest member)
  int sortOrder = 0;  // the sprite's sorting order at rest

  // Places the pointing arrow "Arrow" at (pX, pY, 0) and starts it bobbing.
  void downArrow(float pX, float pY);

  void OnStart() override;
  void OnPress() override;
  void OnDrag() override;
  void OnRelease() override;

  const DragRow& row() const { return *row_; }

  // Extra actions of stage 2's sacks: the sack's front and its plants come forward while
  // held and go back on release.
  void SackForward() { SortSack(99, 101); }
  void SackBack() { SortSack(65, 62); }

 protected:
  explicit DragHandler(std::string_view cls);

 private:
  void TakeRest();
  bool ActsOnThis() const;
  std::string HintArrow() const;
  Vec2 ArrowTarget();
  void WriteSharedState();
  // Delivers the item when it lies in the member's box; true when it did.
  bool TryDeliver();
  void SortSack(int front, int plants);
  void SetOwnOrder(int order);

  const DragRow* row_;
  bool rested_ = false;
};

// Names a member's row by its class name, and registers its scene needs.
template <class Self>
class DragMember : public DragHandler {
 public:
  static void Describe(ClassBuilder<Self>& c) {
    c.needs("Arrow", kSprite).needs("click", kSound);
    for (const DragRow& r : DragRows())
      if (r.cls == Self::kClass)
        for (auto& [name, hint] : r.actsOn)
          if (!hint.empty()) c.needs(hint, kSprite);
  }

 protected:
  DragMember() : DragHandler(Self::kClass) {}
};

// The ten members; their rows are in drag_handlers.cpp.
class s1_Drag1 final : public DragMember<s1_Drag1> {
 public:
  static constexpr const char* kClass = "s1_Drag1";
};
class s1_Drag2 final : public DragMember<s1_Drag2> {
 public:
  static constexpr const char* kClass = "s1_Drag2";
};
class s2_Drag1 final : public DragMember<s2_Drag1> {
 public:
  static constexpr const char* kClass = "s2_Drag1";
};
class s2_Drag2 final : public DragMember<s2_Drag2> {
 public:
  static constexpr const char* kClass = "s2_Drag2";
};
class s2_Drag3 final : public DragMember<s2_Drag3> {
 public:
  static constexpr const char* kClass = "s2_Drag3";
};
class s4_Drag1 final : public DragMember<s4_Drag1> {
 public:
  static constexpr const char* kClass = "s4_Drag1";
};
class s5_Drag1 final : public DragMember<s5_Drag1> {
 public:
  static constexpr const char* kClass = "s5_Drag1";
};
class s5_Drag2 final : public DragMember<s5_Drag2> {
 public:
  static constexpr const char* kClass = "s5_Drag2";
};
class s7_Drag1 final : public DragMember<s7_Drag1> {
 public:
  static constexpr const char* kClass = "s7_Drag1";
};
class s8_Drag1 final : public DragMember<s8_Drag1> {
 public:
  static constexpr const char* kClass = "s8_Drag1";
};

// A vector as log lines show it: "(x, y, z)" with two decimals each.
std::string VectorText(Vec3 v);

}  // namespace spud
