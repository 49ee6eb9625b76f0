// The consent SDK's controller component: sits on a scene object and gathers consent (consent
// information update, then the consent form where the SDK needs one) and shows the
// privacy-options form, each reporting once to its caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ads/consent_sdk.hpp"
#include "engine/registry.hpp"

namespace spud {

class World;

class ConsentController : public Behaviour {
 public:
  static void Describe(ClassBuilder<ConsentController>& c);

  // Scene settings: when a gathering has ended and ads may not be requested, the step
  // `noAdsStep` is called on the object named `noAdsObject` (if both are set and it exists),
  // so that the start-up can go on without ads.
  std::string noAdsObject;
  std::string noAdsStep;

  // Updates the consent information (the test devices of the ad manager in its debug
  // settings), shows the consent form where the SDK requires one, then calls `done` once.
  void GatherConsent(ConsentCallback done);
  // Shows the privacy-options form and calls `done` once.
  void ShowPrivacyOptionsForm(ConsentCallback done);
  // What the consent SDK reports now (false and Unknown when no SDK is installed).
  bool CanRequestAds() const;
  ConsentStatus Status() const;
  // Whether a gathering is under way, and whether one has ended in this run.
  bool gathering() const { return gathering_; }
  bool gathered() const { return gathered_; }

 private:
  void Finish(const ConsentCallback& done, std::optional<std::string> error);

  bool gathering_ = false;
  bool gathered_ = false;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);  // callbacks check it is still there
};

// The consent controller on the live object with that id, or null.
ConsentController* FindConsentController(const World& world, std::uint64_t objectId);

}  // namespace spud
