#include "engine/timers.hpp"

#include <algorithm>

#include "engine/world.hpp"

namespace spud {

namespace {
// Frame times add up in floating point; a call due at 0.5 s must not slip a frame because the
// sum of thirty 1/60 s steps came out a hair below 0.5.
constexpr double kEpsilon = 1e-6;
}  // namespace

Sequence& Sequence::Wait(float seconds) {
  return Wait([seconds] { return seconds; });
}

Sequence& Sequence::Wait(std::function<float()> seconds) {
  items_.push_back({Item::WaitGame, std::move(seconds), {}});
  return *this;
}

Sequence& Sequence::WaitRealtime(float seconds) {
  items_.push_back({Item::WaitReal, [seconds] { return seconds; }, {}});
  return *this;
}

Sequence& Sequence::Do(std::function<void()> action) {
  items_.push_back({Item::Action, {}, std::move(action)});
  return *this;
}

Sequence& Sequence::Repeat() {
  repeat_ = true;
  return *this;
}

void Timers::Invoke(StepRef ref, double due) {
  if (ref) calls_.push_back({due, nextSeq_++, ref});
}

SequenceId Timers::Start(World& world, std::uint64_t owner, Sequence seq, double gameNow,
                         double realNow) {
  const SequenceId id = nextId_++;
  sequences_.push_back(std::make_unique<Running>(Running{id, owner, std::move(seq), pass_}));
  Running& r = *sequences_.back();  // stable: the list holds pointers
  Advance(world, r, gameNow, realNow);
  return id;
}

void Timers::Stop(SequenceId id) {
  for (auto& r : sequences_)
    if (r->id == id) r->owner = 0;  // swept at the end of the next pass
}

void Timers::CancelFor(std::uint64_t behaviour) {
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [behaviour](const Call& c) { return c.ref.behaviour == behaviour; }),
               calls_.end());
  for (auto& r : sequences_)
    if (r->owner == behaviour) r->owner = 0;
}

bool Timers::IsInvoking(std::uint64_t behaviour, const Step* step) const {
  for (auto& c : calls_)
    if (c.ref.behaviour == behaviour && c.ref.step == step) return true;
  return false;
}

void Timers::Run(World& world, double gameNow, double realNow) {
  ++pass_;
  inRun_ = true;
  // Delayed calls: take what is due, by due time then by schedule order.
  due_.clear();
  const std::uint64_t limit = nextSeq_;
  auto isDue = [&](const Call& c) { return c.seq < limit && c.due <= gameNow + kEpsilon; };
  for (auto& c : calls_)
    if (isDue(c)) due_.push_back(c);
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), isDue), calls_.end());
  std::sort(due_.begin(), due_.end(), [](const Call& a, const Call& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (const Call& c : due_) world.Run(c.ref);

  // Sequences; one started during this pass waits for the next.
  for (std::size_t i = 0; i < sequences_.size(); ++i) {
    Running& r = *sequences_[i];
    if (r.owner != 0 && r.createdPass != pass_) Advance(world, r, gameNow, realNow);
  }
  sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                  [](const std::unique_ptr<Running>& r) { return r->owner == 0; }),
                   sequences_.end());
  inRun_ = false;
}

void Timers::Advance(World& world, Running& r, double gameNow, double realNow) {
  if (r.waiting) {
    if (pass_ < r.wakePass || (r.realTime ? realNow : gameNow) + kEpsilon < r.wake) return;
    r.waiting = false;
  }
  auto& items = r.seq.items_;
  std::size_t processed = 0;
  auto wait = [&](bool realTime, float seconds) {
    r.waiting = true;
    r.realTime = realTime;
    r.wake = (realTime ? realNow : gameNow) + std::max(0.0f, seconds);
    // Outside a pass (a sequence started from OnUpdate, say) the coming pass is still this
    // frame's, so the next frame's is one further.
    r.wakePass = pass_ + (inRun_ ? 1 : 2);
  };
  while (true) {
    if (r.next >= items.size()) {
      if (!r.seq.repeat_ || items.empty()) {
        r.owner = 0;
        return;
      }
      r.next = 0;
      if (processed >= items.size()) {  // a whole cycle without a wait: go on next frame
        wait(false, 0);
        return;
      }
    }
    auto& item = items[r.next++];
    ++processed;
    if (item.kind != Sequence::Item::Action) {
      wait(item.kind == Sequence::Item::WaitReal, item.seconds());
      return;
    }
    if (!world.BehaviourById(r.owner)) {
      r.owner = 0;
      return;
    }
    item.action();
    if (r.owner == 0) return;  // the action stopped its own sequence
  }
}

}  // namespace spud
