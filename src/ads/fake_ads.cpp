/*
 * Plays the primary network, the secondary network and the consent SDK from a script, and records
 * the calls made to them as text. Results and events are posted to one queue and reach the game
 * only in Pump, so a caller never gets its answer inside the call that asked for it. The three SDK
 * objects share one State, which holds the queue, what is on screen and the records of ads and
 * banners. Tests drive the rest through calls such as CloseShown, EarnReward and FinishInit, each
 * followed by a pump.
 */
#include "ads/fake_ads.hpp"

#include <stdexcept>

namespace spud {

namespace {

// What the fake knows of one full-screen ad; the ad object points at it and the fake keeps it
// while the ad is on screen.
struct AdRecord {
  std::string kind, unit;
  FullScreenAd* ad = nullptr;  // null once destroyed
  bool shown = false;
  // Stays here after Show returns, so that EarnReward can call it later.
  std::function<void(const Reward&)> onReward;
};

// What the fake knows of one banner view.
struct BannerRecord {
  std::string unit;
  AdSize size;
  AdPosition position;
  BannerView* view = nullptr;  // null once destroyed
  bool loaded = false;
  bool visible = true;
  // Both kinds are made by the same CreateBannerView call, so the size tells them apart. The
  // result is the prefix of recorded calls and the key looked up in the script.
  std::string kind() const { return size == AdSize::MediumRectangle() ? "mrec" : "banner"; }
};

// A full-width size has no fixed measure to print; others read like "300x250" for width 300 and
// height 250.
std::string SizeText(AdSize s) {
  return s.fullWidth ? std::string("smart")
                     : std::to_string(s.width) + "x" + std::to_string(s.height);
}

}  // namespace

struct FakeAds::State {
  // The three SDK objects receive *this while State is still being built. That is fine because
  // their constructors only keep the reference.
  explicit State(FakeAds& fake) : f(fake), primary(*this), secondary(*this), consent(*this) {}

  void Record(std::string call) { f.calls.push_back(std::move(call)); }
  void ThrowIf(const std::string& kind) {
    if (f.script.throwOnShow.count(kind))
      throw std::runtime_error("fake " + kind + " show failure");
  }
  // Primary and banner loads ask this when the load is requested, the secondary network when the
  // result is delivered. A script changed between the two affects only the latter.
  bool Fails(const std::string& kind) const { return f.script.failLoads.count(kind) > 0; }

  // ---- Ad objects ----
  template <class Base>
  class FullScreen : public Base {
   public:
    // The ad and its record point at each other. Queued work holds the record, never the ad, and
    // the destructor clears the link so that such work can tell the ad has gone.
    FullScreen(State& s, std::shared_ptr<AdRecord> r) : s_(s), r_(std::move(r)) { r_->ad = this; }
    ~FullScreen() override { r_->ad = nullptr; }
    // An ad can be shown once: `shown` is never set back, so another show needs another load.
    bool CanShowAd() const override { return r_->ad && !r_->shown && s_.f.script.canShow; }
    // The C++ object lives on until its owner frees it, but events and rewards no longer reach it.
    // An ad destroyed while on screen stays in `showing` until CloseShown or DropPending.
    void Destroy() override {
      s_.Record(r_->kind + ".Destroy " + r_->unit);
      r_->ad = nullptr;
      r_->onReward = {};
    }

   protected:
    void ShowNow(std::function<void(const Reward&)> onReward) {
      // Comes first, so a scripted failure leaves no Show in the record and the ad still unshown.
      s_.ThrowIf(r_->kind);
      s_.Record(r_->kind + ".Show " + r_->unit);
      r_->shown = true;
      r_->onReward = std::move(onReward);
      s_.showing = r_;
      // A copy of the shared pointer for the lambda, since the ad object may be freed before the
      // next pump.
      auto r = r_;
      s_.queue.Post(0, [r] {
        if (r->ad) r->ad->OnAdFullScreenContentOpened.Raise();
      });
    }
    State& s_;
    std::shared_ptr<AdRecord> r_;
  };
  class Interstitial final : public FullScreen<InterstitialAd> {
   public:
    using FullScreen::FullScreen;
    // No reward callback is stored for this kind.
    void Show() override { ShowNow({}); }
  };
  class Rewarded final : public FullScreen<RewardedAd> {
   public:
    using FullScreen::FullScreen;
    void Show(std::function<void(const Reward&)> onReward) override {
      ShowNow(std::move(onReward));
    }
  };
  class AppOpen final : public FullScreen<AppOpenAd> {
   public:
    using FullScreen::FullScreen;
    void Show() override { ShowNow({}); }
  };

  class Banner final : public BannerView {
   public:
    Banner(State& s, std::shared_ptr<BannerRecord> r) : s_(s), r_(std::move(r)) { r_->view = this; }
    ~Banner() override { r_->view = nullptr; }
    void LoadAd(const AdRequest&) override {
      s_.Record(r_->kind() + ".LoadAd " + r_->unit);
      auto r = r_;
      // The outcome is settled when the load is requested, not when it is delivered.
      const bool fails = s_.Fails(r_->kind());
      s_.queue.Post(0, [r, fails] {
        // A view destroyed between request and delivery gets neither event.
        if (!r->view) return;
        if (fails) {
          r->view->OnBannerAdLoadFailed.Raise(AdError{3, "No fill."});
          return;
        }
        // Set before the event is raised, so a handler that looks at banners() already sees the
        // view as loaded.
        r->loaded = true;
        r->view->OnBannerAdLoaded.Raise();
      });
    }
    void Show() override {
      s_.ThrowIf(r_->kind());
      s_.Record(r_->kind() + ".Show " + r_->unit);
      r_->visible = true;
    }
    void Hide() override {
      s_.Record(r_->kind() + ".Hide " + r_->unit);
      r_->visible = false;
    }
    void Destroy() override {
      // Thrown before anything changes, so the view still counts as alive until its destructor
      // runs.
      if (s_.f.script.throwOnDestroy) throw std::runtime_error("fake banner destroy failure");
      s_.Record(r_->kind() + ".Destroy " + r_->unit);
      r_->view = nullptr;
    }

   private:
    State& s_;
    std::shared_ptr<BannerRecord> r_;
  };

  // ---- The primary network ----
  class Primary final : public PrimaryAdNetwork {
   public:
    explicit Primary(State& s) : s_(s) {}
    void SetiOSAppPauseOnBackground(bool pause) override { s_.f.iosPauseOnBackground = pause; }
    void SetRaiseAdEventsOnMainThread(bool on) override { s_.f.raiseOnMainThread = on; }
    void SetRequestConfiguration(const RequestConfiguration& c) override { s_.f.configuration = c; }
    void Initialize(std::function<void(std::optional<InitializationStatus>)> done) override {
      s_.Record("primary.Initialize");
      // The callback is parked until FinishInit, and the script's failure count is not used up.
      if (s_.f.script.holdInit) {
        s_.heldInit = std::move(done);
        return;
      }
      Script& sc = s_.f.script;
      const bool fails = sc.initAlwaysFails || sc.initFailures > 0;
      // Counts down one per attempt: with initFailures at 2, the first two calls fail and the
      // third succeeds, unless initAlwaysFails is set.
      if (sc.initFailures > 0) --sc.initFailures;
      s_.queue.Post(0, [done, fails] {
        if (fails)
          done(std::nullopt);
        else
          done(InitializationStatus{{{"fake", true}}});
      });
    }
    void RunOnMainThread(std::function<void()> action) override {
      s_.queue.Post(0, std::move(action));
    }
    std::unique_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size,
                                                 AdPosition position) override {
      auto r = std::make_shared<BannerRecord>(BannerRecord{unit, size, position});
      s_.Record("primary.CreateBannerView " + unit + " " + SizeText(size) + " " +
                std::to_string(static_cast<int>(position)));
      // The record stays in this list after the view is destroyed; readers check `view` to skip
      // it.
      s_.banners.push_back(r);
      return std::make_unique<Banner>(s_, r);
    }
    // `Ad` is the interface the caller sees and `Impl` the fake class behind it. The object is
    // made at delivery, so a failing load creates neither an ad nor a record.
    template <class Ad, class Impl>
    void Load(const std::string& kind, const std::string& unit, AdLoadCallback<Ad> done) {
      s_.Record("primary.Load " + kind + " " + unit);
      const bool fails = s_.Fails(kind);
      State& s = s_;
      s_.queue.Post(0, [&s, kind, unit, fails, done] {
        if (fails) {
          done(nullptr, AdError{3, "No fill."});
          return;
        }
        auto r = std::make_shared<AdRecord>();
        r->kind = kind;
        r->unit = unit;
        done(std::make_unique<Impl>(s, r), std::nullopt);
      });
    }
    void LoadInterstitial(const std::string& unit, const AdRequest&,
                          AdLoadCallback<InterstitialAd> done) override {
      Load<InterstitialAd, Interstitial>("interstitial", unit, std::move(done));
    }
    void LoadRewarded(const std::string& unit, const AdRequest&,
                      AdLoadCallback<RewardedAd> done) override {
      Load<RewardedAd, Rewarded>("rewarded", unit, std::move(done));
    }
    void LoadAppOpen(const std::string& unit, Orientation, const AdRequest&,
                     AdLoadCallback<AppOpenAd> done) override {
      Load<AppOpenAd, AppOpen>("app-open", unit, std::move(done));
    }
    void OpenAdInspector(std::function<void(std::optional<AdError>)> done) override {
      s_.Record("primary.OpenAdInspector");
      s_.queue.Post(0, [done] { done(std::nullopt); });
    }
    int AddAppStateHandler(std::function<void(AppState)> handler) override {
      s_.Record("primary.AddAppStateHandler");
      s_.appHandlers.emplace_back(s_.nextHandle, std::move(handler));
      // Handles start at 1 and are not reused after removal, so an old handle cannot remove a
      // newer handler.
      return s_.nextHandle++;
    }
    void RemoveAppStateHandler(int handle) override {
      s_.Record("primary.RemoveAppStateHandler");
      // An unknown handle changes nothing, though the call is still recorded.
      for (auto it = s_.appHandlers.begin(); it != s_.appHandlers.end(); ++it)
        if (it->first == handle) {
          s_.appHandlers.erase(it);
          return;
        }
    }

   private:
    State& s_;
  };

  // ---- The secondary network ----
  class Secondary final : public SecondaryAdNetwork {
   public:
    explicit Secondary(State& s) : s_(s) {}
    void Initialize(const std::string& gameId, bool testMode,
                    SecondaryInitListener* listener) override {
      s_.Record("secondary.Initialize " + gameId + (testMode ? " test" : ""));
      State& s = s_;
      s_.queue.Post(0, [&s, listener] {
        // Read when the item runs, so a test can still change the outcome after Initialize was
        // called.
        if (s.f.script.secondaryInitFails) {
          listener->OnInitializationFailed(SecondaryInitError::Internal, "fake failure");
          return;
        }
        // Set before the listener is told, so that it finds IsInitialized true inside its
        // callback.
        s.f.secondaryInitialized = true;
        listener->OnInitializationComplete();
      });
    }
    bool IsInitialized() const override { return s_.f.secondaryInitialized; }
    void Load(const std::string& placement, SecondaryLoadListener* listener) override {
      s_.Record("secondary.Load " + placement);
      State& s = s_;
      s_.queue.Post(0, [&s, placement, listener] {
        // A placement requested before initialization has finished gets the same answer as a
        // scripted failure.
        if (!s.f.secondaryInitialized || s.Fails("secondary")) {
          listener->OnVornikAdsFailedToLoad(placement, SecondaryLoadError::NoFill, "no fill");
          return;
        }
        // A set, so loading one placement twice before a show still allows a single show.
        s.secondaryLoaded.insert(placement);
        listener->OnVornikAdsAdLoaded(placement);
      });
    }
    void Show(const std::string& placement, SecondaryShowListener* listener) override {
      s_.ThrowIf("secondary");
      s_.Record("secondary.Show " + placement);
      // Erasing uses up the load and tells whether there was one. After one Load and two Shows,
      // the second Show reports NotReady.
      if (!s_.secondaryLoaded.erase(placement)) {
        s_.queue.Post(0, [placement, listener] {
          listener->OnVornikAdsShowFailure(placement, SecondaryShowError::NotReady, "not ready");
        });
        return;
      }
      s_.secondaryShowing = placement;
      // Kept for CloseShown, which sends the completion to whoever started the show.
      s_.showListener = listener;
      s_.queue.Post(0, [placement, listener] { listener->OnVornikAdsShowStart(placement); });
    }
    void SetMetaData(const MetaData& record) override {
      // The record is flattened into one line. A category "privacy" with the entry consent=true
      // becomes "secondary.SetMetaData privacy consent=true".
      std::string text = "secondary.SetMetaData " + record.category;
      for (auto& [k, v] : record.entries) text += " " + k + "=" + (v ? "true" : "false");
      s_.Record(text);
      s_.f.metadata.push_back(record);
    }

   private:
    State& s_;
  };

  // ---- The consent SDK ----
  class Consent final : public ConsentSdk {
   public:
    explicit Consent(State& s) : s_(s) {}
    void RequestConsentInfoUpdate(const ConsentRequestParameters& p,
                                  ConsentCallback done) override {
      std::string text = "consent.RequestConsentInfoUpdate";
      if (p.tagForUnderAgeOfConsent) text += " under-age";
      for (auto& id : p.testDeviceHashedIds) text += " [" + id + "]";
      s_.Record(text);
      State& s = s_;
      s_.queue.Post(0, [&s, done] {
        // Set even when the script supplies an error, so CanRequestAds and Status move to their
        // after-update values in both cases. It happens before `done`, which may ask for them.
        s.updated = true;
        done(s.f.script.updateError);
      });
    }
    void LoadAndShowConsentFormIfRequired(ConsentCallback done) override {
      s_.Record("consent.LoadAndShowConsentFormIfRequired");
      s_.queue.Post(0, [done] { done(std::nullopt); });
    }
    void ShowPrivacyOptionsForm(ConsentCallback done) override {
      s_.Record("consent.ShowPrivacyOptionsForm");
      State& s = s_;
      s_.queue.Post(0, [&s, done] { done(s.f.script.privacyFormError); });
    }
    bool CanRequestAds() const override {
      return s_.updated ? s_.f.script.canRequestAdsAfterUpdate : s_.f.script.canRequestAdsAtStart;
    }
    ConsentStatus Status() const override {
      return s_.updated ? s_.f.script.statusAfterUpdate : ConsentStatus::Unknown;
    }

   private:
    State& s_;
  };

  FakeAds& f;
  // Declared in State so that all three SDKs share one order of delivery.
  AdEventQueue queue;
  Primary primary;
  Secondary secondary;
  Consent consent;
  std::shared_ptr<AdRecord> showing;  // the primary full-screen ad on screen
  std::string secondaryShowing;       // the secondary placement on screen
  SecondaryShowListener* showListener = nullptr;
  std::set<std::string> secondaryLoaded;
  std::function<void(std::optional<InitializationStatus>)> heldInit;
  std::vector<std::pair<int, std::function<void(AppState)>>> appHandlers;
  int nextHandle = 1;
  std::vector<std::shared_ptr<BannerRecord>> banners;
  bool updated = false;  // a consent update has answered
};

FakeAds::FakeAds() : state_(std::make_unique<State>(*this)) {}
FakeAds::~FakeAds() = default;

PrimaryAdNetwork& FakeAds::primary() {
  return state_->primary;
}
SecondaryAdNetwork& FakeAds::secondary() {
  return state_->secondary;
}
ConsentSdk& FakeAds::consent() {
  return state_->consent;
}
void FakeAds::Pump(double realNow) {
  state_->queue.Pump(realNow);
}

void FakeAds::DropPending() {
  // Forgets callbacks and what is on screen, so nothing is delivered to a receiver that has gone.
  // The recorded calls, the loaded placements, the app-state handlers and the banner records
  // remain.
  state_->queue.Clear();
  state_->showing.reset();
  state_->secondaryShowing.clear();
  state_->showListener = nullptr;
  state_->heldInit = {};
}

int FakeAds::Count(const std::string& prefix) const {
  // Matches the start of each recorded text, so "primary.Load" counts the loads of every kind and
  // "primary.Load rewarded" those of one.
  int n = 0;
  for (auto& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) ++n;
  return n;
}

void FakeAds::FinishInit(bool success) {
  auto done = std::move(state_->heldInit);
  // A moved-from std::function has no guaranteed state, so it is emptied explicitly. A second
  // FinishInit then finds nothing to answer.
  state_->heldInit = {};
  if (!done) return;
  state_->queue.Post(0, [done, success] {
    if (success)
      done(InitializationStatus{{{"fake", true}}});
    else
      done(std::nullopt);
  });
}

void FakeAds::CloseShown() {
  State& s = *state_;
  if (auto r = s.showing) {
    // The screen is clear at once, while the closed event waits for the next pump. A handler that
    // shows another ad is therefore not undone by this close.
    s.showing.reset();
    s.queue.Post(0, [r] {
      if (r->ad) r->ad->OnAdFullScreenContentClosed.Raise();
    });
    // One call closes one ad; the primary network's comes before the secondary's.
    return;
  }
  if (!s.secondaryShowing.empty()) {
    const std::string placement = s.secondaryShowing;
    SecondaryShowListener* listener = s.showListener;
    // The completion state is taken now, so later changes to the script do not alter this close.
    const ShowCompletionState state = script.completion;
    s.secondaryShowing.clear();
    s.showListener = nullptr;
    s.queue.Post(
        0, [placement, listener, state] { listener->OnVornikAdsShowComplete(placement, state); });
  }
}

void FakeAds::EarnReward() {
  auto r = state_->showing;
  // The ad must still be on screen, so call this before CloseShown. With both calls made before
  // one pump, the reward arrives first, because items due together run in posting order.
  if (!r || r->kind != "rewarded") return;
  state_->queue.Post(0, [r] {
    if (r->ad && r->onReward) r->onReward(Reward{"coins", 1});
  });
}

void FakeAds::RaiseAppState(AppState app) {
  State& s = *state_;
  s.queue.Post(0, [&s, app] {
    // Copied, because a handler may add or remove handlers while it runs. One removed by an
    // earlier handler still receives this state.
    const auto handlers = s.appHandlers;
    for (auto& h : handlers) h.second(app);
  });
}

void FakeAds::RefreshBanners() {
  for (auto& r : state_->banners) {
    // The queued item needs its own share of the record; the loop variable is only a reference
    // into the list.
    auto keep = r;
    state_->queue.Post(0, [keep] {
      // Checked at delivery, so a view destroyed or still not loaded by then stays silent.
      if (!keep->view || !keep->loaded) return;
      keep->view->OnBannerAdLoaded.Raise();
    });
  }
}

std::string FakeAds::shown() const {
  // Uses the same precedence as CloseShown, so the text names the ad that the next close will
  // take.
  if (state_->showing) return state_->showing->kind + " " + state_->showing->unit;
  if (!state_->secondaryShowing.empty()) return "secondary " + state_->secondaryShowing;
  return "";
}

std::vector<FakeAds::BannerInfo> FakeAds::banners() const {
  std::vector<BannerInfo> out;
  // Lists live views only, in order of creation.
  for (auto& r : state_->banners)
    if (r->view) out.push_back({r->unit, r->size, r->position, r->loaded, r->visible});
  return out;
}

}  // namespace spud
