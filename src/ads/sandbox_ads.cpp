// The sandbox networks' logic: initialisation, loads with latency and faults, shows, the
// consent information and its kept answer. Drawing and pointer handling: sandbox_view.cpp.
#include "ads/sandbox_ads.hpp"

#include <stdexcept>

#include "ads/sandbox_state.hpp"
#include "engine/services.hpp"

namespace spud {

namespace {

using State = AdSandbox::State;

// Maps an ad kind to its fault bit. An unlisted kind gives 0, which shares no bit with a fault
// mask, so ThrowIfShowFails does not throw for it.
unsigned FaultKind(const std::string& kind) {
  if (kind == "interstitial") return kFaultInterstitial;
  if (kind == "rewarded") return kFaultRewarded;
  if (kind == "app-open") return kFaultAppOpen;
  return 0;
}

// ---- Primary full-screen ads ----

template <class Base>
class SandboxFullScreen : public Base {
 public:
  // Links the shared record back to this object. Queued events hold the record, not the object,
  // and test this pointer before raising, so the object may be destroyed while its events are
  // still waiting.
  SandboxFullScreen(State& s, std::shared_ptr<SandboxAd> ad) : s_(s), ad_(std::move(ad)) {
    ad_->ad = this;
  }
  ~SandboxFullScreen() override { Release(); }
  // False once the ad is released or its one show has begun. There is no expiry here, so an
  // unshown ad stays showable however long it is kept.
  bool CanShowAd() const override { return ad_->ad && !ad_->shown; }
  void Destroy() override { Release(); }

 protected:
  // Refusals come in two ways. A scripted fault throws to the caller before anything has changed,
  // so the same ad can be tried again; a used ad or a busy screen is reported later through the
  // failed event.
  void ShowNow(std::function<void(const Reward&)> onReward) {
    s_.ThrowIfShowFails(FaultKind(ad_->kind), "showing the " + ad_->kind);
    auto ad = ad_;
    if (!CanShowAd() || s_.Modal()) {
      const std::string why =
          !CanShowAd() ? "The ad has already been shown." : "Another ad is showing.";
      s_.queue.Post(0, [ad, why] {
        if (ad->ad) ad->ad->OnAdFullScreenContentFailed.Raise(AdError{4, why});
      });
      return;
    }
    // Stays set after the ad is closed, which makes each loaded ad good for one show. It is set
    // after the refusal checks, so an ad turned away because another was showing can still be
    // shown later.
    ad_->shown = true;
    SandboxShowing show;
    show.kind = ad_->kind;
    show.unit = ad_->unit;
    show.rewarded = ad_->kind == "rewarded";
    show.creative = ad_->creative;
    show.ad = ad_;
    show.onReward = std::move(onReward);
    s_.StartShowing(std::move(show));
    // Posted rather than raised here, so Show returns to its caller before any handler runs. An ad
    // destroyed in between has a null pointer and stays silent.
    s_.queue.Post(0, [ad] {
      if (ad->ad) ad->ad->OnAdFullScreenContentOpened.Raise();
    });
  }

 private:
  // Runs from both Destroy and the destructor; the null test makes the second run do nothing. The
  // showing is cleared only if it belongs to this ad, so releasing one ad cannot take another off
  // the screen.
  void Release() {
    if (!ad_->ad) return;
    ad_->ad = nullptr;
    // A destroyed ad leaves the screen without events.
    if (s_.showing.active && s_.showing.ad == ad_) s_.showing = SandboxShowing{};
  }
  State& s_;
  std::shared_ptr<SandboxAd> ad_;
};

class SandboxInterstitial final : public SandboxFullScreen<InterstitialAd> {
 public:
  using SandboxFullScreen::SandboxFullScreen;
  // No reward callback is needed: Pump posts a reward only for a showing marked rewarded that has
  // one set.
  void Show() override { ShowNow({}); }
};

class SandboxRewarded final : public SandboxFullScreen<RewardedAd> {
 public:
  using SandboxFullScreen::SandboxFullScreen;
  void Show(std::function<void(const Reward&)> onReward) override { ShowNow(std::move(onReward)); }
};

class SandboxAppOpen final : public SandboxFullScreen<AppOpenAd> {
 public:
  using SandboxFullScreen::SandboxFullScreen;
  void Show() override { ShowNow({}); }
};

// ---- Banner views ----

class SandboxBannerView final : public BannerView {
 public:
  // The record is shared with the State's banner list, while this pointer tells whether a view
  // still stands behind it. LoadAd and AnswerBanner do nothing once it is null.
  SandboxBannerView(State& s, std::shared_ptr<SandboxBanner> b) : s_(s), b_(std::move(b)) {
    b_->view = this;
  }
  ~SandboxBannerView() override { Release(); }
  void LoadAd(const AdRequest&) override {
    if (b_->view) s_.LoadBanner(b_);
  }
  void Show() override {
    s_.ThrowIfShowFails(b_->mrec() ? kFaultMrec : kFaultBanner,
                        b_->mrec() ? "showing the mrec" : "showing the banner");
    b_->visible = true;
  }
  void Hide() override { b_->visible = false; }
  void Destroy() override {
    // Banners 1 and 2 are never shown by a call; their fault strikes when they are removed.
    if (!b_->mrec()) s_.ThrowIfShowFails(kFaultBanner, "removing the banner");
    // Not reached when the fault above throws; the view then stays live until its destructor,
    // which calls Release directly and skips the fault check.
    Release();
  }

 private:
  void Release() {
    b_->view = nullptr;
    // Moving the generation on makes answers and refreshes already queued for this view stale, in
    // addition to the null view pointer.
    ++b_->loadGeneration;
  }
  State& s_;
  std::shared_ptr<SandboxBanner> b_;
};

// ---- The primary network ----

class SandboxPrimary final : public PrimaryAdNetwork {
 public:
  explicit SandboxPrimary(State& s) : s_(s) {}
  void SetiOSAppPauseOnBackground(bool pause) override { s_.iosPause = pause; }
  void SetRaiseAdEventsOnMainThread(bool on) override { s_.raiseOnMainThread = on; }
  void SetRequestConfiguration(const RequestConfiguration& c) override { s_.configuration = c; }

  // Whether the script fails this attempt is settled at the call, but the connection is checked
  // when the answer is due. With two scripted failures left, the first two calls report none and
  // the third succeeds if online. Full-screen and banner loads fail until one attempt has
  // succeeded.
  void Initialize(std::function<void(std::optional<InitializationStatus>)> done) override {
    bool fails = s_.settings.initAlwaysFails;
    if (s_.initFailuresLeft > 0) {
      --s_.initFailuresLeft;
      fails = true;
    }
    State& s = s_;
    s_.queue.Post(s_.Latency(), [&s, fails, done] {
      if (fails || !s.Online()) {
        done(std::nullopt);
        return;
      }
      s.primaryInitialized = true;
      done(InitializationStatus{{{"sandbox", true}}});
    });
  }

  void RunOnMainThread(std::function<void()> action) override {
    s_.queue.Post(0, std::move(action));
  }

  std::unique_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size,
                                               AdPosition position) override {
    auto b = std::make_shared<SandboxBanner>();
    b->unit = unit;
    b->size = size;
    b->position = position;
    // Forget views that are gone; keep the rest in creation order (drawn in that order).
    std::vector<std::shared_ptr<SandboxBanner>> live;
    for (auto& old : s_.banners)
      if (old->view) live.push_back(old);
    live.push_back(b);
    // Gone views are pruned when a new one is created. Between creations a destroyed record can
    // remain in the list with a null view, so code that walks the list must test for that.
    s_.banners.swap(live);
    return std::make_unique<SandboxBannerView>(s_, b);
  }

  void LoadInterstitial(const std::string& unit, const AdRequest&,
                        AdLoadCallback<InterstitialAd> done) override {
    Load<InterstitialAd, SandboxInterstitial>("interstitial", unit, std::move(done));
  }
  void LoadRewarded(const std::string& unit, const AdRequest&,
                    AdLoadCallback<RewardedAd> done) override {
    Load<RewardedAd, SandboxRewarded>("rewarded", unit, std::move(done));
  }
  void LoadAppOpen(const std::string& unit, Orientation, const AdRequest&,
                   AdLoadCallback<AppOpenAd> done) override {
    Load<AppOpenAd, SandboxAppOpen>("app-open", unit, std::move(done));
  }

  // The callback tells whether the inspector opened, not when it closes. An ad or form already on
  // screen refuses it with an error and leaves the state as it was.
  void OpenAdInspector(std::function<void(std::optional<AdError>)> done) override {
    if (s_.Modal()) {
      s_.queue.Post(0, [done] { done(AdError{1, "Another ad or form is showing."}); });
      return;
    }
    s_.inspector = true;
    s_.queue.Post(0, [done] { done(std::nullopt); });
  }

  // The handle stored is the one returned; the counter then moves on, so removing a handler does
  // not free its number for a later one. Removing an unknown handle does nothing.
  int AddAppStateHandler(std::function<void(AppState)> handler) override {
    s_.appHandlers.emplace_back(s_.nextHandle, std::move(handler));
    return s_.nextHandle++;
  }
  void RemoveAppStateHandler(int handle) override {
    for (auto it = s_.appHandlers.begin(); it != s_.appHandlers.end(); ++it)
      if (it->first == handle) {
        s_.appHandlers.erase(it);
        return;
      }
  }

 private:
  // Shared by the three full-screen loads: Ad is the interface the callback receives and Impl the
  // class built for it. Conditions are tested when the latency has passed, so a load requested
  // before initialisation ends can still succeed. The first failing test decides the error, and
  // the callback gets either an ad or an error.
  template <class Ad, class Impl>
  void Load(const std::string& kind, const std::string& unit, AdLoadCallback<Ad> done) {
    State& s = s_;
    s_.queue.Post(s_.Latency(), [&s, kind, unit, done] {
      std::optional<AdError> error;
      if (!s.primaryInitialized)
        error = AdError{0, "The network has not finished initialising."};
      else if (unit.empty())
        error = AdError{1, "Invalid ad unit: the ad unit is empty."};
      else if (!s.Online())
        error = AdError{2, "Network error: no connection."};
      else if (s.LoadFails(FaultKind(kind)))
        error = AdError{3, "No fill (sandbox fault)."};
      if (error) {
        done(nullptr, error);
        return;
      }
      auto ad = std::make_shared<SandboxAd>();
      ad->kind = kind;
      ad->unit = unit;
      ad->creative = s.nextCreative++;
      // Building the object links it to the record, and the callback becomes its owner. If the
      // callback lets it go, the destructor clears the link and the ad counts as destroyed.
      done(std::make_unique<Impl>(s, ad), std::nullopt);
    });
  }
  State& s_;
};

// ---- The secondary network ----

class SandboxSecondary final : public SecondaryAdNetwork {
 public:
  explicit SandboxSecondary(State& s) : s_(s) {}

  void Initialize(const std::string& gameId, bool testMode,
                  SecondaryInitListener* listener) override {
    // Repeated calls while it starts or after it has started change nothing.
    if (s_.secondaryInit != State::SecondaryInit::No) return;
    // Moves from No to Running to Done, and back to No on failure so that a later call can retry.
    // The listener of a call ignored above hears nothing.
    s_.secondaryInit = State::SecondaryInit::Running;
    s_.secondaryTestMode = testMode;
    State& s = s_;
    s_.queue.Post(s_.Latency(), [&s, gameId, listener] {
      if (!s.Online() || gameId.empty()) {
        // Reset before the listener is told, so the listener may call Initialize again from inside
        // its failure callback.
        s.secondaryInit = State::SecondaryInit::No;
        if (gameId.empty())
          listener->OnInitializationFailed(SecondaryInitError::InvalidArgument,
                                           "The game identifier is empty.");
        else
          listener->OnInitializationFailed(SecondaryInitError::Internal, "No network connection.");
        return;
      }
      s.secondaryInit = State::SecondaryInit::Done;
      listener->OnInitializationComplete();
    });
  }

  bool IsInitialized() const override { return s_.secondaryInit == State::SecondaryInit::Done; }

  void Load(const std::string& placement, SecondaryLoadListener* listener) override {
    State& s = s_;
    // The listener is held as a plain pointer, so it has to outlive the pending answer unless
    // DropPending clears it first. The same holds for the listeners given to Initialize and Show.
    s_.queue.Post(s_.Latency(), [&s, placement, listener] {
      if (s.secondaryInit != State::SecondaryInit::Done)
        listener->OnVornikAdsFailedToLoad(placement, SecondaryLoadError::InitializeFailed,
                                          "The network has not initialised.");
      else if (!s.Online())
        listener->OnVornikAdsFailedToLoad(placement, SecondaryLoadError::Timeout,
                                          "No network connection.");
      else if (s.LoadFails(kFaultSecondary))
        listener->OnVornikAdsFailedToLoad(placement, SecondaryLoadError::NoFill,
                                          "No fill (sandbox fault).");
      else {
        s.secondaryLoaded.insert(placement);
        listener->OnVornikAdsAdLoaded(placement);
      }
    });
  }

  void Show(const std::string& placement, SecondaryShowListener* listener) override {
    s_.ThrowIfShowFails(kFaultSecondary, "showing the secondary ad");
    // A placement that is not loaded is reported as NotReady even when another ad is on screen. A
    // loaded one refused as AlreadyShowing keeps its load and can be shown later.
    if (!s_.secondaryLoaded.count(placement) || s_.Modal()) {
      const bool ready = s_.secondaryLoaded.count(placement) > 0;
      s_.queue.Post(0, [placement, listener, ready] {
        listener->OnVornikAdsShowFailure(
            placement, ready ? SecondaryShowError::AlreadyShowing : SecondaryShowError::NotReady,
            ready ? "Another ad is showing." : "The placement is not ready.");
      });
      return;
    }
    // Starting the show uses up the load. Loading a placement twice beforehand still gives one
    // show, and the next needs a new load.
    s_.secondaryLoaded.erase(placement);
    SandboxShowing show;
    show.secondary = true;
    show.unit = placement;
    // Leaving out the first letter lets both "Rewarded_A" and "my_rewarded" match, while
    // "REWARDED" does not. The result decides whether closing early counts as Skipped.
    show.rewarded = placement.find("ewarded") != std::string::npos;
    show.kind = show.rewarded ? "rewarded" : "interstitial";
    show.creative = s_.nextCreative++;
    show.listener = listener;
    s_.StartShowing(std::move(show));
    s_.queue.Post(0, [placement, listener] { listener->OnVornikAdsShowStart(placement); });
  }

  // Keeps the answer as 1 for consent and 0 for refusal. Other categories and entries are ignored,
  // and a record without a "consent" entry leaves the earlier value in place.
  void SetMetaData(const MetaData& record) override {
    if (record.category != "gdpr") return;
    for (auto& [key, value] : record.entries)
      if (key == "consent") s_.secondaryConsent = value ? 1 : 0;
  }

 private:
  State& s_;
};

// ---- The consent SDK ----

class SandboxConsent final : public ConsentSdk {
 public:
  explicit SandboxConsent(State& s) : s_(s) {}

  void RequestConsentInfoUpdate(const ConsentRequestParameters&, ConsentCallback done) override {
    using C = AdSandboxSettings::Consent;
    State& s = s_;
    // Where no form is needed the answer is at hand: it comes at the next frame.
    const double delay = s_.settings.consent == C::NotRequired ? 0 : s_.Latency();
    s_.queue.Post(delay, [&s, done] {
      // The mode is read when the answer runs, although the delay was chosen at the request. The
      // failing paths return before touching status, so an earlier status survives a failed
      // update.
      const C mode = s.settings.consent;
      if (mode == C::Failing) {
        done(std::string("The consent information could not be updated (sandbox fault)."));
        return;
      }
      if (!s.Online()) {
        done(std::string("No network connection."));
        return;
      }
      // A kept answer takes precedence over the mode's default, except in Refused mode. For
      // example, a kept Obtained under NotRequired gives Obtained, and with nothing kept the
      // remaining modes end in Required, which makes the form open.
      if (mode == C::NotRequired)
        s.status = s.kept.value_or(ConsentStatus::NotRequired);
      else if (mode == C::Refused)
        s.status = ConsentStatus::Refused;
      else
        s.status = s.kept.value_or(ConsentStatus::Required);
      done(std::nullopt);
    });
  }

  void LoadAndShowConsentFormIfRequired(ConsentCallback done) override {
    // Depends on an earlier update: until one has set the status, this test is false and the
    // callback reports no error without a form being shown.
    if (s_.status == ConsentStatus::Required) {
      Open(std::move(done));
      return;
    }
    s_.queue.Post(0, [done] { done(std::nullopt); });
  }

  // Opens whatever the current status is, so a user who has already answered can change the
  // answer. Unlike the form above, it requires a connection.
  void ShowPrivacyOptionsForm(ConsentCallback done) override {
    if (!s_.Online()) {
      s_.queue.Post(0, [done] { done(std::string("No network connection.")); });
      return;
    }
    Open(std::move(done));
  }

  // Unknown, Required and Refused all answer no. Since Status falls back on the kept answer,
  // consent kept from an earlier run allows requests before this run's update has answered.
  bool CanRequestAds() const override {
    if (s_.settings.consent == AdSandboxSettings::Consent::Refused) return false;
    const ConsentStatus st = Status();
    return st == ConsentStatus::NotRequired || st == ConsentStatus::Obtained;
  }

  ConsentStatus Status() const override {
    if (s_.status) return *s_.status;
    return s_.kept.value_or(ConsentStatus::Unknown);
  }

 private:
  // Holds the callback until AnswerConsent takes it. A second request while the form is open gets
  // an error and does not replace the first caller's callback.
  void Open(ConsentCallback done) {
    if (s_.consentForm) {
      s_.queue.Post(0, [done] { done(std::string("A consent form is already showing.")); });
      return;
    }
    s_.consentForm = true;
    s_.formDone = std::move(done);
  }
  State& s_;
};

}  // namespace

// ---- State ----

namespace {

// The store the consent answer is kept in: the game's, unless a file of its own is named.
SettingsStore& ConsentSettings(const AdSandboxSettings& settings, Log& log, SettingsStore* kept,
                               std::unique_ptr<SettingsStore>& own) {
  // A named consent file wins over the game's store. When the game's store is used, `own` stays
  // untouched; otherwise `own` must live as long as the returned reference is used.
  if (kept && settings.consentFile.empty()) return *kept;
  own = std::make_unique<SettingsStore>(
      settings.consentFile.empty() ? SettingsStore::DefaultPath() : settings.consentFile, &log);
  return *own;
}

}  // namespace

// Members are initialised in declaration order, not in the order listed here. The settings must be
// declared before random and store, which read them, and ownStore before store, because
// ConsentSettings may fill it and a later initialisation would empty it again.
AdSandbox::State::State(AdSandbox& o, AdSandboxSettings s, Log& l, const Platform& p,
                        SettingsStore* game)
    : owner(o),
      settings(std::move(s)),
      log(l),
      platform(p),
      random(settings.seed),
      store(ConsentSettings(settings, l, game, ownStore)) {
  initFailuresLeft = settings.initFailures;
  // Kept apart from status: it serves as the fallback until an update or an answered form sets the
  // status.
  kept = store.Load();
  primary = std::make_unique<SandboxPrimary>(*this);
  secondary = std::make_unique<SandboxSecondary>(*this);
  consent = std::make_unique<SandboxConsent>(*this);
}

// A maximum below the minimum is raised to it, since the distribution needs ordered bounds: a
// minimum of 2 and a maximum of 1 give 2. Each call draws from the seeded generator, so adding or
// reordering calls shifts the later delays.
double AdSandbox::State::Latency() {
  const float lo = settings.minLatency;
  const float hi = settings.maxLatency < lo ? lo : settings.maxLatency;
  return std::uniform_real_distribution<double>(lo, hi)(random);
}

bool AdSandbox::State::Online() const {
  return platform.networkReachable();
}

void AdSandbox::State::ThrowIfShowFails(unsigned kind, const std::string& what) const {
  // The setting is a mask of fault bits, so several kinds can fail at once. The exception goes
  // straight to whoever called the ad's method, not through the queue.
  if (settings.showThrows & kind)
    throw std::runtime_error("Sandbox ads: " + what + " failed (--ads-show-throw)");
}

// Overwrites whatever was showing, so both callers test Modal() first. The start is taken from the
// queue's clock, the same one CloseShowing measures against.
void AdSandbox::State::StartShowing(SandboxShowing show) {
  show.active = true;
  show.since = queue.now();
  showing = std::move(show);
}

void AdSandbox::State::CloseShowing() {
  if (!showing.active) return;
  SandboxShowing done = std::move(showing);
  // Emptied before the closing event is posted, so the screen is already free when the handler
  // runs and it can show another ad.
  showing = SandboxShowing{};
  if (done.secondary) {
    // A rewarded show counts as watched after six seconds, with a tiny allowance for rounding.
    // Begun at 10, it is Skipped when closed at 15.9 and Completed at 16; one that is not rewarded
    // is Completed at any time.
    const bool watched = done.rewardGiven || queue.now() >= done.since + 6.0 - 1e-9;
    const ShowCompletionState state =
        done.rewarded && !watched ? ShowCompletionState::Skipped : ShowCompletionState::Completed;
    SecondaryShowListener* listener = done.listener;
    const std::string placement = done.unit;
    queue.Post(
        0, [listener, placement, state] { listener->OnVornikAdsShowComplete(placement, state); });
    return;
  }
  auto ad = done.ad;
  queue.Post(0, [ad] {
    if (ad && ad->ad) ad->ad->OnAdFullScreenContentClosed.Raise();
  });
}

// Status, kept answer and store are all updated before the callback is posted, so CanRequestAds
// already reflects the choice when it runs. With no form open the call is ignored.
void AdSandbox::State::AnswerConsent(bool yes) {
  if (!consentForm) return;
  consentForm = false;
  status = yes ? ConsentStatus::Obtained : ConsentStatus::Refused;
  kept = status;
  store.Save(*status);
  ConsentCallback done = std::move(formDone);
  // A moved-from std::function is left in an unspecified state, so it is cleared explicitly.
  formDone = {};
  if (done) queue.Post(0, [done] { done(std::nullopt); });
}

void AdSandbox::State::LoadBanner(const std::shared_ptr<SandboxBanner>& banner) {
  // Each load takes a new number and its answer must still match it. If a second load raises the
  // number from 1 to 2, the answer carrying 1 is dropped along with its refreshes, leaving one
  // refresh chain per view.
  const unsigned generation = ++banner->loadGeneration;
  std::weak_ptr<SandboxBanner> weak = banner;
  queue.Post(Latency(), [this, weak, generation] { AnswerBanner(weak, generation, false); });
}

void AdSandbox::State::AnswerBanner(const std::weak_ptr<SandboxBanner>& weak, unsigned generation,
                                    bool refresh) {
  auto b = weak.lock();
  // A destroyed view, or one loaded again since, hears nothing more from this load.
  if (!b || !b->view || b->loadGeneration != generation) return;
  const unsigned kind = b->mrec() ? kFaultMrec : kFaultBanner;
  std::optional<AdError> error;
  if (!primaryInitialized)
    error = AdError{0, "The network has not finished initialising."};
  else if (b->unit.empty())
    error = AdError{1, "Invalid ad unit: the ad unit is empty."};
  else if (!Online())
    error = AdError{2, "Network error: no connection."};
  else if (LoadFails(kind))
    error = AdError{3, "No fill (sandbox fault)."};
  if (error) {
    // A failed refresh is silent and leaves the ad already loaded in place. A failed first load is
    // reported, yet the refresh below is still queued, so an ad may arrive a minute later. A
    // handler that destroys or reloads the view changes the generation, which turns that queued
    // refresh into a no-op.
    if (!refresh) b->view->OnBannerAdLoadFailed.Raise(*error);
  } else {
    b->loaded = true;
    b->creative = nextCreative++;
    b->view->OnBannerAdLoaded.Raise();
  }
  // Banners refresh every minute while the view lives.
  queue.Post(60, [this, weak, generation] { AnswerBanner(weak, generation, true); });
}

// ---- AdSandbox ----

AdSandbox::AdSandbox(AdSandboxSettings settings, Log& log, const Platform& platform,
                     SettingsStore* kept)
    : s_(std::make_unique<State>(*this, std::move(settings), log, platform, kept)) {}

// Defined where State is a complete type, which deleting it requires.
AdSandbox::~AdSandbox() = default;

PrimaryAdNetwork& AdSandbox::primary() {
  return *s_->primary;
}
SecondaryAdNetwork& AdSandbox::secondary() {
  return *s_->secondary;
}
ConsentSdk& AdSandbox::consent() {
  return *s_->consent;
}

void AdSandbox::Pump(double realNow) {
  // Runs first, so that due answers and closings have taken effect before the showing is examined.
  // A reward posted below waits for a later pump.
  s_->queue.Pump(realNow);
  SandboxShowing& show = s_->showing;
  if (show.active && show.rewarded && !show.rewardGiven && s_->Watched()) {
    // Marks the reward as given so it is posted once. For a secondary show the flag is all that
    // happens here; CloseShowing reads it and reports Completed.
    show.rewardGiven = true;
    if (!show.secondary && show.onReward) {
      auto ad = show.ad;
      // Copied out of the showing, so the reward still arrives if the user closes the ad before
      // the task runs; a destroyed ad gives none.
      auto onReward = show.onReward;
      s_->queue.Post(0, [ad, onReward] {
        if (ad && ad->ad) onReward(Reward{"prize", 1});
      });
    }
  }
}

// Abandons waiting work without calling it back: load callbacks, listeners and an open form's
// callback hear nothing. Banner refreshes wait in the same queue, so they stop too until the view
// is loaded again.
void AdSandbox::DropPending() {
  s_->queue.Clear();
  s_->showing = SandboxShowing{};
  s_->consentForm = false;
  s_->formDone = {};
  s_->inspector = false;
}

const RequestConfiguration& AdSandbox::configuration() const {
  return s_->configuration;
}
int AdSandbox::secondaryConsent() const {
  return s_->secondaryConsent;
}
void AdSandbox::SetScreenSize(Vec2 screen) {
  s_->screen = screen;
}

}  // namespace spud
