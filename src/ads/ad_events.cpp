/*
 * Holds work until its due time, then runs it on the thread that pumps. Time moves only through
 * Pump, so a Post is measured from the last pump.
 */
#include "ads/ad_events.hpp"

#include <algorithm>

namespace spud {

// A negative delay counts as zero, so nothing is due before now.
void AdEventQueue::Post(double delay, std::function<void()> work) {
  items_.push_back({now_ + std::max(0.0, delay), nextOrder_++, std::move(work)});
}

void AdEventQueue::Pump(double realNow) {
  // An earlier realNow cannot turn the clock back.
  now_ = std::max(now_, realNow);
  const unsigned long long limit = nextOrder_;
  // Due items leave items_ before any of them runs, so work may post or clear without disturbing
  // this loop.
  std::vector<Item> due;
  for (auto it = items_.begin(); it != items_.end();) {
    if (it->order < limit && it->due <= now_ + 1e-9) {
      due.push_back(std::move(*it));
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& item : due) item.work();
}

}  // namespace spud
