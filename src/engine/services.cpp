/*
 * Records each log line or device request in the object's own state and passes it on to sinks or
 * hooks. The clock and the hooks may be unset: the time is then 0 and the request is still
 * recorded.
 */
#include "engine/services.hpp"

#include <cstdio>

namespace spud {

void Log::Info(std::string text) {
  Write(LogLevel::Log, std::move(text));
}
void Log::Error(std::string text) {
  Write(LogLevel::Error, std::move(text));
}

void Log::Write(LogLevel level, std::string text) {
  LogLine line{clock_ ? clock_() : 0.0, level, std::move(text)};
  // Sinks run first because the push below moves the line's text away.
  for (auto& sink : sinks_) sink(line);
  if (keep_) lines_.push_back(std::move(line));
}

std::string FormatLogLine(const LogLine& line) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.3f", line.time);
  return std::string(stamp) + (line.level == LogLevel::Log ? " log " : " error ") + line.text;
}

float Random::Range(float a, float b) {
  if (b < a) std::swap(a, b);
  // The inclusive range: draw from [a, nextafter(b)) so that b itself can come out.
  std::uniform_real_distribution<float> d(a, std::nextafter(b, b + 1.0f));
  // Rounding in the distribution can yield its upper bound, one step above b, hence the clamp.
  float v = d(engine_);
  return v > b ? b : v;
}

void Platform::ForceOrientation(Orientation o) {
  if (o == orientation_) return;
  orientation_ = o;
  if (onOrientation) onOrientation(o);
}

void Platform::Quit() {
  // The flag is set after this check, so a later request does not call the hook again.
  if (!quitRequested_ && onQuit) onQuit();
  quitRequested_ = true;
}

void Platform::OpenUrl(const std::string& url) {
  openedUrls_.push_back(url);
  if (onOpenUrl) onOpenUrl(url);
}

void Platform::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  if (onCursorVisible) onCursorVisible(visible);
}

}  // namespace spud
