// The set of ad SDKs the game talks to: the primary network, the secondary network and the
// consent SDK, installed once for the process (the sandbox by the driver, a fake by a test).
#pragma once

#include "ads/consent_sdk.hpp"
#include "ads/primary_sdk.hpp"
#include "ads/secondary_sdk.hpp"

namespace spud {

class AdSdkSet {
 public:
  virtual ~AdSdkSet() = default;
  virtual PrimaryAdNetwork& primary() = 0;
  virtual SecondaryAdNetwork& secondary() = 0;
  virtual ConsentSdk& consent() = 0;
  // Delivers the results, events and main-thread work that have fallen due at `realNow`
  // (seconds of real time); the ad manager calls it once a frame.
  virtual void Pump(double realNow) = 0;
  // Drops everything still queued for delivery (its receiver has gone).
  virtual void DropPending() = 0;

  // The installed set, or null when none is.
  static AdSdkSet* Installed();
  // Installs a set (null: none); it must outlive every use, or be uninstalled first.
  static void Install(AdSdkSet* sdks);
};

// Installs a set for the lifetime of the guard and puts the previous one back after.
class ScopedAdSdks {
 public:
  explicit ScopedAdSdks(AdSdkSet& sdks) : previous_(AdSdkSet::Installed()) {
    AdSdkSet::Install(&sdks);
  }
  ~ScopedAdSdks() { AdSdkSet::Install(previous_); }
  ScopedAdSdks(const ScopedAdSdks&) = delete;
  ScopedAdSdks& operator=(const ScopedAdSdks&) = delete;

 private:
  AdSdkSet* previous_;
};

}  // namespace spud
