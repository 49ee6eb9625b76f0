/*
 * Runs the consent steps in order: information update, form if required, then Finish. The SDK
 * answers through callbacks, so each one checks life_ before it uses the controller. Finish closes
 * the gathering, tells the caller and, when ads may not be requested, calls the scene's no-ads
 * step.
 */
#include "ads/consent_controller.hpp"

#include "ads/ad_calls.hpp"
#include "ads/ad_sdks.hpp"
#include "engine/world.hpp"

namespace spud {

void ConsentController::Describe(ClassBuilder<ConsentController>& c) {
  c.objectName("noAdsObject", &ConsentController::noAdsObject)
      .stepName("noAdsStep", &ConsentController::noAdsStep, "noAdsObject");
}

void ConsentController::GatherConsent(ConsentCallback done) {
  AdSdkSet* sdks = AdSdkSet::Installed();
  if (!sdks) {
    // Goes through Finish, so the no-ads step still runs and the start-up is not left waiting.
    Finish(done, std::string("no consent SDK is installed"));
    return;
  }
  if (gathering_) {
    // Answers the second caller directly. Finish would clear gathering_ while the first request is
    // still under way.
    done(std::string("consent is already being gathered"));
    return;
  }
  gathering_ = true;
  ConsentRequestParameters parameters;
  parameters.tagForUnderAgeOfConsent = true;  // a game for children
  parameters.testDeviceHashedIds = AdCalls::TestDeviceIds;
  std::weak_ptr<int> alive = life_;
  sdks->consent().RequestConsentInfoUpdate(
      parameters, [this, alive, sdks, done](std::optional<std::string> error) {
        if (alive.expired()) return;
        if (error) {
          // A failed update ends the gathering without trying the form.
          Finish(done, std::move(error));
          return;
        }
        sdks->consent().LoadAndShowConsentFormIfRequired(
            [this, alive, done](std::optional<std::string> formError) {
              if (!alive.expired()) Finish(done, std::move(formError));
            });
      });
}

void ConsentController::Finish(const ConsentCallback& done, std::optional<std::string> error) {
  // The flags change before `done` runs, so the callback sees the gathering as ended and may start
  // another.
  gathering_ = false;
  gathered_ = true;
  std::weak_ptr<int> alive = life_;
  done(std::move(error));
  // `done` may have destroyed the controller, so this is checked before any member is read again.
  if (alive.expired() || CanRequestAds()) return;
  if (noAdsObject.empty() || noAdsStep.empty()) return;
  if (GameObject* target = world().FindQuiet(noAdsObject)) world().Call(*target, noAdsStep);
}

void ConsentController::ShowPrivacyOptionsForm(ConsentCallback done) {
  AdSdkSet* sdks = AdSdkSet::Installed();
  if (!sdks) {
    done(std::string("no consent SDK is installed"));
    return;
  }
  std::weak_ptr<int> alive = life_;
  sdks->consent().ShowPrivacyOptionsForm([alive, done](std::optional<std::string> error) {
    // If the controller has gone by then, the caller's callback is dropped.
    if (!alive.expired()) done(std::move(error));
  });
}

bool ConsentController::CanRequestAds() const {
  AdSdkSet* sdks = AdSdkSet::Installed();
  return sdks && sdks->consent().CanRequestAds();
}

ConsentStatus ConsentController::Status() const {
  AdSdkSet* sdks = AdSdkSet::Installed();
  return sdks ? sdks->consent().Status() : ConsentStatus::Unknown;
}

ConsentController* FindConsentController(const World& world, std::uint64_t objectId) {
  // Destroyed objects may still be in the list, so they are passed over.
  for (auto& o : world.objects())
    if (!o->destroyed() && o->id() == objectId) return o->Get<ConsentController>();
  return nullptr;
}

}  // namespace spud
