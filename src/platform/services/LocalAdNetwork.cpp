/*
 * Plays an advertising SDK in-process: ads load after a delay, full-screen ads open a timed
 * screen, and listeners hear of each step. Public calls change state under _stateMutex and queue
 * jobs on _worker; the jobs update state, release that mutex and then call listeners through
 * Notify, which holds _listenerMutex. The two mutexes are never held together here, so a listener
 * may call back into methods such as Show, Cache or IsLoaded. A kind moves from NotLoaded to
 * Loading to Loaded, and showing a full-screen ad puts it back to NotLoaded. Nothing loads until
 * the job queued by Initialize has run.
 */
#include "platform/services/LocalAdNetwork.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/services/AnalyticsService.h"

namespace engine {

// The match is exact and case-sensitive: "finish" parses, while "Finish" or "finish " gives
// nullopt.
std::optional<AdBehaviour> ParseAdBehaviour(std::string_view text) {
  if (text == "finish") return AdBehaviour::Finish;
  if (text == "cancel") return AdBehaviour::Cancel;
  if (text == "fail") return AdBehaviour::Fail;
  if (text == "none") return AdBehaviour::None;
  return std::nullopt;
}

const char* ToString(AdBehaviour behaviour) {
  switch (behaviour) {
    case AdBehaviour::Finish:
      return "finish";
    case AdBehaviour::Cancel:
      return "cancel";
    case AdBehaviour::Fail:
      return "fail";
    case AdBehaviour::None:
      return "none";
  }
  return "?";
}

std::optional<AdBehaviour> AdBehaviourFromEnvironment() {
  const char* env = std::getenv("MERGE_ADS");
  if (env == nullptr || *env == '\0') return std::nullopt;
  // A known mode returns here, so the error below is logged only for text that is set, not empty
  // and not recognised.
  if (const auto behaviour = ParseAdBehaviour(env)) return behaviour;
  Log::Error("unknown ads mode \"" + std::string(env) + "\" in MERGE_ADS (finish, cancel, fail or none); using finish");
  return AdBehaviour::Finish;
}

namespace {
// Gives the bit for one kind in the mask passed to Initialize. A value outside the enum gives 0,
// which matches no mask, so such a kind would not be loaded.
std::uint32_t MaskOf(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return AdKindBanner;
    case AdKind::Interstitial:
      return AdKindInterstitial;
    case AdKind::RewardedVideo:
      return AdKindRewardedVideo;
  }
  return 0;
}
}  // namespace

LocalAdNetwork::LocalAdNetwork(LocalAdNetworkOptions options, IAnalyticsService* analytics, ServiceTimeline* timeline)
    : _options(options), _analytics(analytics), _worker(timeline) {
  for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::RewardedVideo}) {
    _load[kind] = LoadState::NotLoaded;
  }
}

// Queued jobs capture this, so the worker is stopped before any member they use is destroyed.
LocalAdNetwork::~LocalAdNetwork() { _worker.Stop(); }

// Runs call on the caller's thread with the listener set locked. Call it without _stateMutex,
// because listeners may re-enter methods that take it. The listener mutex is not recursive, so a
// listener must not set or clear listeners, or call Initialize, from inside its notification.
template <typename F>
void LocalAdNetwork::Notify(F&& call) {
  std::lock_guard<std::mutex> lock(_listenerMutex);
  call(_listeners);
}

void LocalAdNetwork::SetLogging(bool verbose) { (void)verbose; }
void LocalAdNetwork::SetLocationTracking(bool enabled) { (void)enabled; }

void LocalAdNetwork::SetBannerListener(IBannerAdListener* listener) {
  std::lock_guard<std::mutex> lock(_listenerMutex);
  _listeners.banner = listener;
}
void LocalAdNetwork::SetInterstitialListener(IInterstitialAdListener* listener) {
  std::lock_guard<std::mutex> lock(_listenerMutex);
  _listeners.interstitial = listener;
}
void LocalAdNetwork::SetRewardedVideoListener(IRewardedVideoAdListener* listener) {
  std::lock_guard<std::mutex> lock(_listenerMutex);
  _listeners.rewarded = listener;
}
void LocalAdNetwork::ClearListeners() {
  std::lock_guard<std::mutex> lock(_listenerMutex);
  _listeners = Listeners{};
}

void LocalAdNetwork::UpdateConsent(const Consent& consent) {
  std::lock_guard<std::mutex> lock(_stateMutex);
  _consent = consent;
}

void LocalAdNetwork::DeclareNonPersonalizedOptedOut() {
  std::lock_guard<std::mutex> lock(_stateMutex);
  _nonPersonalizedOptedOut = true;
}

// The listener is stored at once, but the network counts as initialized only when the delayed job
// runs; until then IsLoaded and CanShow give false and Cache does nothing. A second call replaces
// the listener and adds its kinds to the earlier ones.
void LocalAdNetwork::Initialize(const std::string& appKey, std::uint32_t kinds, IAdsInitializationListener* listener) {
  (void)appKey;  // the local network needs no key
  {
    std::lock_guard<std::mutex> lock(_listenerMutex);
    _listeners.init = listener;
  }
  _worker.Schedule(_options.initDelaySeconds, [this, kinds] {
    {
      std::lock_guard<std::mutex> lock(_stateMutex);
      _initialized = true;
      _kinds |= kinds;
      // Like a vendor SDK, start loading every kind it was started for.
      for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::RewardedVideo}) {
        // With a mask of AdKindBanner | AdKindRewardedVideo, two loads start and the interstitial
        // stays NotLoaded. Kinds already loading or loaded from an earlier Initialize are left
        // alone by StartLoadLocked.
        if ((_kinds & MaskOf(kind)) != 0) StartLoadLocked(kind);
      }
    }
    Notify([](Listeners& l) {
      if (l.init != nullptr) l.init->OnInitializationFinished({});
    });
  });
}

// The caller must hold _stateMutex. Marking the kind Loading before queueing makes repeated
// requests harmless: two Cache calls within the load delay give one load and one notification. The
// job takes _stateMutex itself, so this relies on Schedule queueing it and not running it on the
// spot.
void LocalAdNetwork::StartLoadLocked(AdKind kind) {
  if (_load[kind] != LoadState::NotLoaded) return;
  _load[kind] = LoadState::Loading;
  _worker.Schedule(_options.loadDelaySeconds, [this, kind] { FinishLoad(kind); });
}

void LocalAdNetwork::FinishLoad(AdKind kind) {
  bool filled;
  {
    std::lock_guard<std::mutex> lock(_stateMutex);
    // The behaviour is read when the load ends, not when it was asked for, so a SetBehaviour
    // during the delay decides the result. A failed load goes back to NotLoaded and is not retried
    // until something asks again, such as Cache.
    filled = _options.behaviour != AdBehaviour::None;
    _load[kind] = filled ? LoadState::Loaded : LoadState::NotLoaded;
  }
  Notify([kind, filled](Listeners& l) {
    switch (kind) {
      case AdKind::Banner:
        if (l.banner == nullptr) return;
        if (filled)
          l.banner->OnBannerLoaded(false);
        else
          l.banner->OnBannerFailedToLoad();
        return;
      case AdKind::Interstitial:
        if (l.interstitial == nullptr) return;
        if (filled)
          l.interstitial->OnInterstitialLoaded(false);
        else
          l.interstitial->OnInterstitialFailedToLoad();
        return;
      case AdKind::RewardedVideo:
        if (l.rewarded == nullptr) return;
        if (filled)
          l.rewarded->OnRewardedVideoLoaded(false);
        else
          l.rewarded->OnRewardedVideoFailedToLoad();
        return;
    }
  });
}

bool LocalAdNetwork::IsLoaded(AdKind kind) {
  std::lock_guard<std::mutex> lock(_stateMutex);
  return _initialized && _load[kind] == LoadState::Loaded;
}

// Tells whether an ad is ready, not whether showing it will succeed: with the Fail behaviour this
// can be true and Show still returns false.
bool LocalAdNetwork::CanShow(AdKind kind, const std::string& placementName) {
  (void)placementName;  // the local network has no per-placement caps
  std::lock_guard<std::mutex> lock(_stateMutex);
  if (!_initialized || _load[kind] != LoadState::Loaded) return false;
  // One full-screen ad at a time.
  return kind == AdKind::Banner || !_screen.has_value();
}

// Queued rather than called directly because Show calls this while holding _stateMutex; a listener
// that then asked IsLoaded would block on the same mutex.
void LocalAdNetwork::NotifyShowFailed(AdKind kind) {
  _worker.Schedule(0.0, [this, kind] {
    Notify([kind](Listeners& l) {
      switch (kind) {
        case AdKind::Banner:
          if (l.banner != nullptr) l.banner->OnBannerShowFailed();
          return;
        case AdKind::Interstitial:
          if (l.interstitial != nullptr) l.interstitial->OnInterstitialShowFailed();
          return;
        case AdKind::RewardedVideo:
          if (l.rewarded != nullptr) l.rewarded->OnRewardedVideoShowFailed();
          return;
      }
    });
  });
}

bool LocalAdNetwork::Show(AdShowStyle style, const std::string& placementName) {
  const AdKind kind = KindOf(style);
  std::lock_guard<std::mutex> lock(_stateMutex);
  // Recorded before any check, so refused requests appear in ShowRequests too.
  _showRequests.push_back(std::string(ToString(style)) + ":" + placementName);
  const bool loaded = _initialized && _load[kind] == LoadState::Loaded;
  if (kind == AdKind::Banner) {
    if (!loaded) {
      NotifyShowFailed(kind);
      return false;
    }
    // A banner does not use up its load: the state stays Loaded, so it can be hidden and shown
    // again, or shown in another style, without a new load. The Fail behaviour and an open
    // full-screen ad do not affect it.
    _bannerVisible = true;
    _bannerStyle = style;
    _worker.Schedule(0.0, [this] {
      Notify([](Listeners& l) {
        if (l.banner != nullptr) l.banner->OnBannerShown();
      });
    });
    return true;
  }
  // A request refused because nothing is loaded, or because a screen is open under another
  // behaviour, leaves the load state as it was.
  if (!loaded || _screen.has_value() || _options.behaviour == AdBehaviour::Fail) {
    if (loaded && _options.behaviour == AdBehaviour::Fail) {
      // The ad was spent on the failed attempt; fetch another one.
      _load[kind] = LoadState::NotLoaded;
      StartLoadLocked(kind);
    }
    NotifyShowFailed(kind);
    return false;
  }
  _load[kind] = LoadState::NotLoaded;
  // Each opening gets a new generation, which ties the closing jobs queued below to this screen
  // only.
  _screen = OpenScreen{kind, placementName, _worker.Now(), ++_screenGeneration};
  const std::uint64_t generation = _screen->generation;
  _worker.Schedule(0.0, [this, kind] {
    Notify([kind](Listeners& l) {
      if (kind == AdKind::Interstitial && l.interstitial != nullptr) l.interstitial->OnInterstitialShown();
      if (kind == AdKind::RewardedVideo && l.rewarded != nullptr) l.rewarded->OnRewardedVideoShown();
    });
  });
  if (_options.behaviour == AdBehaviour::Cancel) {
    // Taking at most half the countdown keeps a cancel ahead of the end. With the defaults it is
    // min(1.0, 5.0 * 0.5) = 1.0 second; with a countdown of 1.0 it is 0.5.
    const double after = std::min(_options.cancelAfterSeconds, _options.countdownSeconds * 0.5);
    _worker.Schedule(after, [this, generation] { CloseScreen(generation, false); });
  } else if (_options.closeWhenCountdownEnds) {
    _worker.Schedule(_options.countdownSeconds, [this, generation] { CloseScreen(generation, true); });
  }
  return true;
}

// The caller must hold _stateMutex. Gives 0 when no screen is open.
double LocalAdNetwork::ElapsedLocked() const {
  if (!_screen) return 0.0;
  return _worker.Now() - _screen->openedAt;
}

bool LocalAdNetwork::Close() {
  std::uint64_t generation;
  bool finished;
  {
    std::lock_guard<std::mutex> lock(_stateMutex);
    if (!_screen) return false;
    generation = _screen->generation;
    // Judged at the moment of the press, so a delay on the worker cannot turn a cancel into a
    // finish. With a countdown of 5.0, closing at 4.9 seconds is a cancel and at 5.0 a finish.
    finished = ElapsedLocked() >= _options.countdownSeconds;
  }
  // The notification itself comes from the worker, like every other one.
  _worker.Schedule(0.0, [this, generation, finished] { CloseScreen(generation, finished); });
  return true;
}

void LocalAdNetwork::CloseScreen(std::uint64_t generation, std::optional<bool> finishedOverride) {
  AdKind kind;
  bool finished;
  {
    std::lock_guard<std::mutex> lock(_stateMutex);
    // A timer outlives a screen closed by hand. If screen 1 is closed after 2 seconds and screen 2
    // opens at 4, the timer of screen 1 fires at 5, finds generation 2 and leaves it open. The
    // same test drops the second of two quick Close calls.
    if (!_screen || _screen->generation != generation) return;  // already closed
    kind = _screen->kind;
    finished = finishedOverride.value_or(ElapsedLocked() >= _options.countdownSeconds);
    // Cleared before the listener is told, so a listener that asks for another ad is not refused
    // because of this screen.
    _screen.reset();
    StartLoadLocked(kind);  // fetch the next one
  }
  Notify([kind, finished](Listeners& l) {
    if (kind == AdKind::Interstitial && l.interstitial != nullptr) {
      l.interstitial->OnInterstitialClosed();
    } else if (kind == AdKind::RewardedVideo && l.rewarded != nullptr) {
      // The reward comes before the closed notification, and a cancelled video gets only
      // OnRewardedVideoClosed(false).
      if (finished) l.rewarded->OnRewardedVideoFinished(1.0, "reward");
      l.rewarded->OnRewardedVideoClosed(finished);
    }
  });
}

AdScreenState LocalAdNetwork::Screen() const {
  std::lock_guard<std::mutex> lock(_stateMutex);
  AdScreenState state;
  if (!_screen) return state;
  state.visible = true;
  state.kind = _screen->kind;
  state.placement = _screen->placement;
  // Clamped because a screen may stay open past its countdown: 6 seconds into a countdown of 5
  // gives 0, not -1.
  state.secondsLeft = std::max(0.0, _options.countdownSeconds - ElapsedLocked());
  state.closeButtonVisible = true;
  return state;
}

void LocalAdNetwork::Hide(AdKind kind) {
  std::lock_guard<std::mutex> lock(_stateMutex);
  // Full-screen kinds are ignored here; their screen ends through CloseScreen. The last banner
  // style is kept after hiding.
  if (kind == AdKind::Banner) _bannerVisible = false;
}

void LocalAdNetwork::Cache(AdKind kind) {
  std::lock_guard<std::mutex> lock(_stateMutex);
  if (!_initialized) return;  // a vendor SDK ignores loads before it has started
  StartLoadLocked(kind);
}

void LocalAdNetwork::SetBehaviour(AdBehaviour behaviour) {
  std::lock_guard<std::mutex> lock(_stateMutex);
  _options.behaviour = behaviour;
}

void LocalAdNetwork::SetExtraData(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(_stateMutex);
  _extraData[key] = value;
}

void LocalAdNetwork::SetCustomFilter(const std::string& key, const TargetingValue& value) {
  std::lock_guard<std::mutex> lock(_stateMutex);
  _filters[key] = value;
}

void LocalAdNetwork::LogEvent(const std::string& name,
                              const std::vector<std::pair<std::string, std::string>>& parameters) {
  {
    std::lock_guard<std::mutex> lock(_stateMutex);
    // Logging event 513 drops the first one, while _eventCounts still includes it.
    if (_events.size() == kKeptEvents) _events.pop_front();
    _events.push_back(LoggedEvent{name, parameters});
    ++_eventCounts[name];
  }
  // Forwarded after the lock is released, on the caller's thread, so the analytics service does
  // not run under _stateMutex.
  if (_analytics != nullptr) _analytics->LogEvent(name, parameters);
}

bool LocalAdNetwork::IsInitialized() const {
  std::lock_guard<std::mutex> lock(_stateMutex);
  return _initialized;
}
bool LocalAdNetwork::IsBannerVisible() const {
  std::lock_guard<std::mutex> lock(_stateMutex);
  return _bannerVisible;
}
std::optional<AdShowStyle> LocalAdNetwork::BannerStyle() const {
  std::lock_guard<std::mutex> lock(_stateMutex);
  return _bannerStyle;
}
std::optional<Consent> LocalAdNetwork::ConsentGiven() const {
  std::lock_guard<std::mutex> lock(_stateMutex);
  return _consent;
}
bool LocalAdNetwork::DeclaredNonPersonalizedOptedOut() const {
  std::lock_guard<std::mutex> lock(_stateMutex);
  return _nonPersonalizedOptedOut;
}
std::map<std::string, std::string> LocalAdNetwork::ExtraData() const {
  std::lock_guard<std::mutex> lock(_stateMutex);
  return _extraData;
}
std::map<std::string, TargetingValue> LocalAdNetwork::CustomFilters() const {
  std::lock_guard<std::mutex> lock(_stateMutex);
  return _filters;
}
std::vector<LocalAdNetwork::LoggedEvent> LocalAdNetwork::LoggedEvents() const {
  std::lock_guard<std::mutex> lock(_stateMutex);
  return {_events.begin(), _events.end()};
}
std::uint64_t LocalAdNetwork::LoggedEventCount(const std::string& name) const {
  std::lock_guard<std::mutex> lock(_stateMutex);
  // Uses find so that asking about an unknown name gives 0 without adding an entry.
  auto it = _eventCounts.find(name);
  return it == _eventCounts.end() ? 0 : it->second;
}
std::vector<std::string> LocalAdNetwork::ShowRequests() const {
  std::lock_guard<std::mutex> lock(_stateMutex);
  return _showRequests;
}

}  // namespace engine
