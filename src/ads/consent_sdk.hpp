// The user-consent SDK: consent information, the consent form where the user's region needs
// one, the privacy-options form, and whether ads may be requested. Callbacks come on the
// engine's main thread, each once, with no error or with an error text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace spud {

// Where the user's consent stands.
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained, Refused };
// The status's name: "Unknown", "NotRequired", "Required", "Obtained" or "Refused".
const char* ConsentStatusName(ConsentStatus status);

// What a consent-information update sends along.
struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  std::vector<std::string> testDeviceHashedIds;  // debug settings: devices treated as tests
};

// Receives no error, or the error's text.
using ConsentCallback = std::function<void(std::optional<std::string> error)>;

class ConsentSdk {
 public:
  virtual ~ConsentSdk() = default;
  // Updates the consent information for this user.
  virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                        ConsentCallback done) = 0;
  // Shows the consent form if the status needs an answer; reports once it is settled.
  virtual void LoadAndShowConsentFormIfRequired(ConsentCallback done) = 0;
  // Shows the form through which the user can change the answer.
  virtual void ShowPrivacyOptionsForm(ConsentCallback done) = 0;
  // Whether ads may be requested (consent not needed, or given, now or in an earlier run).
  virtual bool CanRequestAds() const = 0;
  // The current status.
  virtual ConsentStatus Status() const = 0;
};

}  // namespace spud
