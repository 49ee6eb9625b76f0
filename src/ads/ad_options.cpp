/*
 * Turns one command-line option of the form name=value into a field of the ad sandbox settings.
 * ParseAdOption splits the option at its first equals sign, picks the branch by name and leaves
 * lists, counts and seconds to the small parsers above it. Each failure returns false with a text
 * in `error`.
 */
#include <cstdlib>

#include "ads/sandbox_settings.hpp"

namespace spud {

namespace {

// Reads a comma-separated list of ad kinds into a bit set. For example, "banner,mrec" gives
// kFaultBanner | kFaultMrec, and a repeated kind changes nothing.
bool ParseKinds(const std::string& name, const std::string& value, unsigned& out,
                std::string& error) {
  static const struct {
    const char* name;
    unsigned bits;
  } kinds[] = {{"banner", kFaultBanner},
               {"mrec", kFaultMrec},
               {"interstitial", kFaultInterstitial},
               {"rewarded", kFaultRewarded},
               {"app-open", kFaultAppOpen},
               {"secondary", kFaultSecondary},
               {"all", kFaultAll}};
  unsigned bits = 0;
  std::size_t start = 0;
  // The `<=` lets an empty piece at the end be examined too. For "banner," the second round starts
  // at 7, the length of the text, finds an empty kind and rejects the list.
  while (start <= value.size()) {
    const std::size_t comma = value.find(',', start);
    const std::string kind =
        value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    bool known = false;
    for (auto& k : kinds)
      if (kind == k.name) {
        bits |= k.bits;
        known = true;
      }
    if (!known) {
      error = name + ": unknown ad kind \"" + kind +
              "\" (banner, mrec, interstitial, rewarded, app-open, secondary or all)";
      return false;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Written only when every kind was known, so a rejected list leaves the earlier setting as it
  // was.
  out = bits;
  return true;
}

bool ParseCount(const std::string& s, int& out) {
  // At most six digits, so the largest value is 999999 and atoi cannot overflow an int. Signs and
  // spaces fail the digit test.
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::atoi(s.c_str());
  return true;
}

bool ParseSeconds(const std::string& s, float& out) {
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  // The whole text must be a number, so "0.5s" fails at the "s". Writing the range as a negated
  // test also rejects NaN, for which both comparisons are false.
  if (s.empty() || !end || *end != '\0' || !(d >= 0 && d <= 60)) return false;
  out = static_cast<float>(d);
  return true;
}

}  // namespace

bool ParseAdOption(const std::string& option, AdSandboxSettings& out, std::string& error) {
  const std::size_t eq = option.find('=');
  // Without an equals sign `eq` is npos, and substr then takes the whole option as the name.
  const std::string name = option.substr(0, eq);
  const bool hasValue = eq != std::string::npos;
  const std::string value = hasValue ? option.substr(eq + 1) : std::string();
  // Returns false so that a branch can set the error and leave in one statement.
  auto needs = [&](const char* example) {
    error = name + " needs a value, as in " + name + "=" + example;
    return false;
  };
  if (name == "--ads-consent") {
    if (!hasValue) return needs("required");
    if (value == "not-required")
      out.consent = AdSandboxSettings::Consent::NotRequired;
    else if (value == "required")
      out.consent = AdSandboxSettings::Consent::Required;
    else if (value == "refused")
      out.consent = AdSandboxSettings::Consent::Refused;
    else if (value == "failing")
      out.consent = AdSandboxSettings::Consent::Failing;
    else {
      error =
          "--ads-consent: \"" + value + "\" is not one of not-required, required, refused, failing";
      return false;
    }
    return true;
  }
  if (name == "--ads-init-fail") {
    if (!hasValue) return needs("3");
    // Tested before the count, because ParseCount refuses anything but digits.
    if (value == "always") {
      out.initAlwaysFails = true;
      return true;
    }
    if (!ParseCount(value, out.initFailures)) {
      error = "--ads-init-fail: \"" + value + "\" is neither a whole number nor \"always\"";
      return false;
    }
    return true;
  }
  if (name == "--ads-load-fail") {
    if (!hasValue) return needs("interstitial,rewarded");
    return ParseKinds(name, value, out.loadFails, error);
  }
  if (name == "--ads-show-throw") {
    if (!hasValue) return needs("app-open");
    return ParseKinds(name, value, out.showThrows, error);
  }
  if (name == "--ads-consent-file") {
    if (!hasValue || value.empty()) return needs("/tmp/settings.json");
    out.consentFile = value;
    return true;
  }
  if (name == "--ads-latency") {
    if (!hasValue) return needs("0.5");
    float s = 0;
    if (!ParseSeconds(value, s)) {
      error = "--ads-latency: \"" + value + "\" is not a number of seconds from 0 to 60";
      return false;
    }
    // Equal bounds make the latency fixed instead of a range.
    out.minLatency = out.maxLatency = s;
    return true;
  }
  error = "unknown option \"" + option + "\"";
  return false;
}

}  // namespace spud
