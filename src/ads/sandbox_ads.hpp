// The sandbox ad networks: an in-process stand-in for the primary network, the secondary
// network and the consent SDK, on the game's one thread, with a short real-time latency. It
// fills every ad kind with clearly marked sample creatives that it draws over the game itself,
// shows its consent form where the settings say the region asks, keeps the consent answer in
// the game's settings file, and produces faults on demand (see AdSandboxSettings).
#pragma once

#include <memory>
#include <string>

#include "ads/ad_sdks.hpp"
#include "ads/sandbox_settings.hpp"
#include "engine/display.hpp"

namespace spud {

class Log;
class Platform;
class Pointer;
class SettingsStore;
struct PointerEvent;

// A rectangle in screen pixels (y down).
struct AdRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 Center() const { return {x + w / 2, y + h / 2}; }
};

// Where the sandbox draws, for a screen of `screen` pixels (1 unit = screen height / 360).
AdRect SandboxBannerRect(AdSize size, AdPosition position, Vec2 screen);
// The close button of a full-screen ad and of the ad inspector.
AdRect SandboxCloseButton(Vec2 screen);
// The two answers of the consent form.
AdRect SandboxConsentYes(Vec2 screen);
AdRect SandboxConsentNo(Vec2 screen);

class AdSandbox : public AdSdkSet, public Overlay {
 public:
  // `log` gets the settings file's problems; `platform` says whether there is network. The
  // consent answer is kept in `kept`, the game's settings store (which must outlive the
  // sandbox), unless `settings.consentFile` names a file of its own; without either, in a store
  // of the sandbox's own at the default settings file.
  AdSandbox(AdSandboxSettings settings, Log& log, const Platform& platform,
            SettingsStore* kept = nullptr);
  ~AdSandbox() override;
  AdSandbox(const AdSandbox&) = delete;
  AdSandbox& operator=(const AdSandbox&) = delete;

  // Routes the game's pointer through HandlePointer.
  void InterceptPointer(Pointer& pointer);
  // A pointer event in screen pixels; true when the sandbox took it: every event while a
  // full-screen ad, the consent form or the ad inspector is up, and presses on banners.
  bool HandlePointer(const PointerEvent& event);

  // Overlay: the banners, the medium rectangle, a full-screen ad, the forms.
  void Draw(Canvas& canvas) override;

  // AdSdkSet.
  PrimaryAdNetwork& primary() override;
  SecondaryAdNetwork& secondary() override;
  ConsentSdk& consent() override;
  void Pump(double realNow) override;
  void DropPending() override;

  // What the sandbox was told: the request configuration (directed at children, under the
  // age of consent) and the secondary network's consent metadata (unset: -1).
  const RequestConfiguration& configuration() const;
  int secondaryConsent() const;
  // What is on screen, in words: "banner top", "mrec", "interstitial", "close",
  // "consent-form", "inspector", separated by ", ".
  std::string Describe() const;
  // Screen size used for the layout when no frame has been drawn yet.
  void SetScreenSize(Vec2 screen);

  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace spud
