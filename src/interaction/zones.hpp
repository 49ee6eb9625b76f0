// Trigger zones: behaviours on trigger objects that recognise a delivered item, take it out of
// play, place and animate it, count it in the shared game state and call the next stage step.
// Each zone works only on an object of its own name; CollisionScript reacts to flat contacts.
#pragma once

#include "engine/registry.hpp"
#include "shell/game_behaviour.hpp"

namespace spud {

// Registers the nine zone classes under their names.
void RegisterZones(Registry& registry);

// What every zone has in common: its own object's name, the tag it reacts to and its log line.
struct ZoneRow {
  const char* zone;  // class name, and the name its object must bear
  const char* tag;   // the entering collider's tag it reacts to
  const char* line;  // the debug-log line of a contact it takes
};

// The common shape: on its own object, an entering collider of its tag is logged and handed to
// the zone's own list (Enter), which runs to the end within the contact.
class TriggerZone : public GameBehaviour {
 public:
  void OnTriggerEnter(const ContactInfo& other) override;

 protected:
  explicit TriggerZone(const ZoneRow& row) : row_(row) {}
  // The zone's own list, in order, for an item it has recognised.
  virtual void Enter(GameObject& item) = 0;
  // Whether the zone's object bears the zone's name.
  bool OnOwnObject() const { return object().name() == row_.zone; }
  // Disables the item's collider and clears its tag, so it can trigger no zone again.
  static void Take(GameObject& item, bool untag = true);
  // Hides the pointing arrow, as every zone does last.
  void HideArrow() { Hide("Arrow"); }

 private:
  const ZoneRow& row_;
};

// Stage 1: the shovel reaches the current hole.
class ShowelCollider final : public TriggerZone {
 public:
  ShowelCollider();
  static void Describe(ClassBuilder<ShowelCollider>& c);

 private:
  void Enter(GameObject& hole) override;
};

// Stage 1: the watering can reaches the current hole.
class WaterCollider final : public TriggerZone {
 public:
  WaterCollider();
  static void Describe(ClassBuilder<WaterCollider>& c);

 private:
  void Enter(GameObject& hole) override;
};

// The values that tell stage 2's two sack zones apart.
struct SackZoneRow {
  ZoneRow zone;
  bool (*takeHandler)(World&, GameObject&);  // takes the plant's drag handler off
  const char* sack;                          // "bori1" or "bori2"
  int GameManager::*tally;                   // LeftCount or RightCount
  const char* particles;
  const char* sound;
};

// Stage 2: a plant dropped into its sack (one shape, two rows).
class SackZone : public TriggerZone {
 protected:
  explicit SackZone(const SackZoneRow& row) : TriggerZone(row.zone), sack_(row) {}

 private:
  void Enter(GameObject& plant) override;
  const SackZoneRow& sack_;
};

class LeftCollider final : public SackZone {
 public:
  LeftCollider();
  static void Describe(ClassBuilder<LeftCollider>& c);
};

class RightCollider final : public SackZone {
 public:
  RightCollider();
  static void Describe(ClassBuilder<RightCollider>& c);
};

// Stage 2: a sack placed on the truck; the second one sends the truck off.
class TruckCollider final : public TriggerZone {
 public:
  TruckCollider();
  static void Describe(ClassBuilder<TruckCollider>& c);

 private:
  void Enter(GameObject& sack) override;
};

// Stage 4: a damaged potato dropped into the bucket; the eleventh ends the stage.
class BaltiCollider final : public TriggerZone {
 public:
  BaltiCollider();
  static void Describe(ClassBuilder<BaltiCollider>& c);

 private:
  void Enter(GameObject& potato) override;
};

// Stage 5: the peeler moved over a potato; the sixth peeled potato ends the peeling.
class CutterCollider final : public TriggerZone {
 public:
  CutterCollider();
  static void Describe(ClassBuilder<CutterCollider>& c);

 private:
  void Enter(GameObject& potato) override;
};

// Stage 7: the colander scoops the chips from the oil, then tips them into the funnel. It
// recognises the two by name, not by tag, and leaves their tags alone.
class ColanderCollider final : public TriggerZone {
 public:
  ColanderCollider();
  static void Describe(ClassBuilder<ColanderCollider>& c);
  void OnTriggerEnter(const ContactInfo& other) override;

 private:
  void Enter(GameObject&) override {}
  void ScoopFromOil(GameObject& oil);
  void TipIntoFunnel(GameObject& funnel);
};

// Flat contacts: destroys the entering object and starts the crack's particle emitters.
class CollisionScript final : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<CollisionScript>&) {}
  void OnFlatTriggerEnter(const ContactInfo& other) override;
};

}  // namespace spud
