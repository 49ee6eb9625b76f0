// How the sandbox ad network behaves, and the faults it produces on demand; set from the
// command line through the --ads-... options.
#pragma once

#include <cstdint>
#include <string>

namespace spud {

// Ad kinds that a fault applies to, as bit flags.
enum AdFaultKind : unsigned {
  kFaultBanner = 1u << 0,        // banners 1 and 2
  kFaultMrec = 1u << 1,          // the medium rectangle
  kFaultInterstitial = 1u << 2,  // the primary interstitial
  kFaultRewarded = 1u << 3,      // the primary rewarded ad
  kFaultAppOpen = 1u << 4,       // the app-open ad
  kFaultSecondary = 1u << 5,     // the secondary network's placements
  kFaultAll = (1u << 6) - 1,
};

struct AdSandboxSettings {
  // How consent goes for this user.
  enum class Consent {
    NotRequired,  // the region needs no form: gathering completes at once, ads allowed
    Required,     // the region asks: the form is shown unless an answer is kept
    Refused,      // the region asks and the user says no (not kept)
    Failing,      // the consent information update fails
  };
  Consent consent = Consent::NotRequired;
  int initFailures = 0;          // the primary initialisation fails this many times first
  bool initAlwaysFails = false;  // the primary initialisation never succeeds
  unsigned loadFails = 0;        // AdFaultKind bits: these loads fail
  unsigned showThrows = 0;       // AdFaultKind bits: these shows raise a failure
  std::string consentFile;  // a settings file of its own for the consent answer; empty: the game's
  float minLatency = 0.3f;  // seconds of real time before a network answers
  float maxLatency = 1.2f;
  std::uint32_t seed = 1;  // of the latencies
};

// Reads one --ads-... option ("--ads-consent=required"); false with `error` set when the
// option is unknown or its value is wrong.
bool ParseAdOption(const std::string& option, AdSandboxSettings& out, std::string& error);

}  // namespace spud
