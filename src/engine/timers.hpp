// Delayed step calls and timed sequences, in game time or real time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace spud {

struct Step;
class World;

// A step bound to one behaviour, resolved once when scheduled or bound.
struct StepRef {
  std::uint64_t behaviour = 0;  // the behaviour's id; 0 for none
  const Step* step = nullptr;
  explicit operator bool() const { return step != nullptr; }
  friend bool operator==(const StepRef&, const StepRef&) = default;
};

// A small script of waits and actions, run by the World for one behaviour.
class Sequence {
 public:
  // Waits `seconds` of game time.
  Sequence& Wait(float seconds);
  // Waits a number of game seconds computed when the wait begins.
  Sequence& Wait(std::function<float()> seconds);
  // Waits `seconds` of real time (unaffected by pauses of game time).
  Sequence& WaitRealtime(float seconds);
  // Runs an action.
  Sequence& Do(std::function<void()> action);
  // After the last item, starts again from the first, without end.
  Sequence& Repeat();

 private:
  friend class Timers;
  struct Item {
    enum Kind { WaitGame, WaitReal, Action } kind;
    std::function<float()> seconds;
    std::function<void()> action;
  };
  std::vector<Item> items_;
  bool repeat_ = false;
};

// Identifies a running sequence.
using SequenceId = std::uint64_t;

// Keeps the pending delayed calls and the running sequences of a world.
class Timers {
 public:
  // Calls `ref` once game time reaches `due`.
  void Invoke(StepRef ref, double due);
  // Starts `seq` for the behaviour `owner`: its leading actions run at once, up to the first
  // wait, which begins now.
  SequenceId Start(World& world, std::uint64_t owner, Sequence seq, double gameNow, double realNow);
  // Stops one sequence.
  void Stop(SequenceId id);
  // Drops every call and sequence of the behaviour.
  void CancelFor(std::uint64_t behaviour);
  // Whether the behaviour has a pending delayed call of that step.
  bool IsInvoking(std::uint64_t behaviour, const Step* step) const;
  // Number of pending delayed calls.
  std::size_t pendingCalls() const { return calls_.size(); }
  // Runs what has fallen due, in order of due time, then in the order scheduled. What is
  // scheduled during the pass runs from the next pass on.
  void Run(World& world, double gameNow, double realNow);

 private:
  struct Call {
    double due;
    std::uint64_t seq;
    StepRef ref;
  };
  struct Running {
    SequenceId id;
    std::uint64_t owner;
    Sequence seq;
    std::uint64_t createdPass;  // a sequence started during a pass goes on from the next
    std::size_t next = 0;
    bool waiting = false;
    bool realTime = false;
    double wake = 0;
    std::uint64_t wakePass = 0;  // the earliest pass that may end the wait: the next frame's
  };
  void Advance(World& world, Running& r, double gameNow, double realNow);

  std::vector<Call> calls_;
  std::vector<Call> due_;                            // reused scratch list
  std::vector<std::unique_ptr<Running>> sequences_;  // stable while actions add more
  std::uint64_t nextSeq_ = 1;
  SequenceId nextId_ = 1;
  std::uint64_t pass_ = 0;
  bool inRun_ = false;
};

}  // namespace spud
