// Plumbing shared by the ad SDKs: events with several handlers, and the queue through which an
// SDK hands results and events to the game's one thread between frames.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace spud {

// An event of an ad object: handlers are added and all run, in order, when it is raised.
template <class... Args>
class AdEvent {
 public:
  // Adds a handler.
  void Add(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
  // Runs every handler. The handlers are copied first, so a handler may destroy the ad object
  // that carries the event.
  void Raise(Args... args) const {
    const auto copy = handlers_;
    for (auto& h : copy) h(args...);
  }
  // Number of handlers.
  std::size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::function<void(Args...)>> handlers_;
};

// Work waiting for the main thread, each item due at a moment of real time.
class AdEventQueue {
 public:
  // Queues `work` to run at the first pump at or after `now() + delay`.
  void Post(double delay, std::function<void()> work);
  // Runs, in order of due time and then of posting, the items due at `realNow` that were
  // posted before this pump began; what they post waits for a later pump.
  void Pump(double realNow);
  // Drops every queued item.
  void Clear() { items_.clear(); }
  // The real time of the last pump.
  double now() const { return now_; }
  // Number of queued items.
  std::size_t size() const { return items_.size(); }

 private:
  struct Item {
    double due;
    unsigned long long order;
    std::function<void()> work;
  };
  std::vector<Item> items_;
  unsigned long long nextOrder_ = 0;
  double now_ = 0;
};

}  // namespace spud
