#pragma once
// The local ad network: a stand-in for the advertising SDK that really runs, with no network.
//
// After Initialize each kind loads after a short delay. Showing a full-screen ad opens the
// advertisement screen for a few seconds with a countdown and a close button; closing it after
// the countdown means the ad finished, closing it earlier means it was cancelled. Every
// notification comes from the network's own worker (see ServiceWorker.h): a thread of its own,
// as a vendor SDK's would, or the frame loop on the game's clock. The screen's state is plain
// data for whoever draws it; Close() is the close button.
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/AdsSdk.h"
#include "platform/services/ServiceWorker.h"

namespace engine {

class IAnalyticsService;

// How the local network behaves, for scripted runs and tests.
enum class AdBehaviour {
  Finish,  // ads load; a full-screen ad closes by itself when its countdown ends: finished
  Cancel,  // ads load; a full-screen ad closes by itself early: cancelled
  Fail,    // ads load, but showing one fails
  None,    // nothing ever fills: every load fails
};

std::optional<AdBehaviour> ParseAdBehaviour(std::string_view text);  // finish|cancel|fail|none
// The behaviour the environment variable MERGE_ADS asks for: nothing when it is unset or empty;
// an unknown mode is reported and gives Finish.
std::optional<AdBehaviour> AdBehaviourFromEnvironment();
const char* ToString(AdBehaviour behaviour);

struct LocalAdNetworkOptions {
  AdBehaviour behaviour = AdBehaviour::Finish;
  double initDelaySeconds = 0.1;
  double loadDelaySeconds = 1.0;       // from a load request to the loaded notification
  double countdownSeconds = 5.0;       // how long a full-screen ad plays
  double cancelAfterSeconds = 1.0;     // Cancel: the screen closes itself this long after opening
  bool closeWhenCountdownEnds = true;  // Finish: close by itself at the end (no player needed)
};

// What the advertisement screen shows; the renderer draws it, the input handler calls Close().
struct AdScreenState {
  bool visible = false;
  AdKind kind = AdKind::Interstitial;
  std::string placement;
  double secondsLeft = 0.0;  // the countdown, 0 once the ad has played to the end
  bool closeButtonVisible = false;
};

class LocalAdNetwork final : public IAdsSdk {
 public:
  explicit LocalAdNetwork(LocalAdNetworkOptions options = {}, IAnalyticsService* analytics = nullptr,
                          ServiceTimeline* timeline = nullptr);
  ~LocalAdNetwork() override;

  void SetLogging(bool verbose) override;
  void SetLocationTracking(bool enabled) override;
  void SetBannerListener(IBannerAdListener* listener) override;
  void SetInterstitialListener(IInterstitialAdListener* listener) override;
  void SetRewardedVideoListener(IRewardedVideoAdListener* listener) override;
  void ClearListeners() override;
  void UpdateConsent(const Consent& consent) override;
  void DeclareNonPersonalizedOptedOut() override;
  void Initialize(const std::string& appKey, std::uint32_t kinds, IAdsInitializationListener* listener) override;
  bool IsLoaded(AdKind kind) override;
  bool CanShow(AdKind kind, const std::string& placementName) override;
  bool Show(AdShowStyle style, const std::string& placementName) override;
  void Hide(AdKind kind) override;
  void Cache(AdKind kind) override;
  void SetExtraData(const std::string& key, const std::string& value) override;
  void SetCustomFilter(const std::string& key, const TargetingValue& value) override;
  void LogEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters) override;

  // The close button of the advertisement screen. Returns false when no screen is open.
  bool Close();
  AdScreenState Screen() const;
  void SetBehaviour(AdBehaviour behaviour);

  // What the network has been told, for tests and the state dump.
  struct LoggedEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
  };
  bool IsInitialized() const;
  bool IsBannerVisible() const;
  AdBehaviour Behaviour() const { return _options.behaviour; }
  std::optional<AdShowStyle> BannerStyle() const;
  std::optional<Consent> ConsentGiven() const;
  bool DeclaredNonPersonalizedOptedOut() const;
  std::map<std::string, std::string> ExtraData() const;
  std::map<std::string, TargetingValue> CustomFilters() const;
  // The last kKeptEvents events, oldest first (a long session keeps no more in memory), and
  // how many of one name were logged since the start, however many.
  static constexpr std::size_t kKeptEvents = 512;
  std::vector<LoggedEvent> LoggedEvents() const;
  std::uint64_t LoggedEventCount(const std::string& name) const;
  std::vector<std::string> ShowRequests() const;  // "style:placement" per Show call

 private:
  enum class LoadState { NotLoaded, Loading, Loaded };
  struct Listeners {
    IAdsInitializationListener* init = nullptr;
    IBannerAdListener* banner = nullptr;
    IInterstitialAdListener* interstitial = nullptr;
    IRewardedVideoAdListener* rewarded = nullptr;
  };
  struct OpenScreen {
    AdKind kind = AdKind::Interstitial;
    std::string placement;
    double openedAt = 0.0;  // on the worker's clock
    std::uint64_t generation = 0;
  };

  // Runs on the worker thread.
  void FinishLoad(AdKind kind);
  void CloseScreen(std::uint64_t generation, std::optional<bool> finishedOverride);
  template <typename F>
  void Notify(F&& call);
  void StartLoadLocked(AdKind kind);
  void NotifyShowFailed(AdKind kind);
  double ElapsedLocked() const;

  LocalAdNetworkOptions _options;
  IAnalyticsService* _analytics;

  mutable std::mutex _stateMutex;
  bool _initialized = false;
  std::uint32_t _kinds = 0;
  std::map<AdKind, LoadState> _load;
  std::optional<OpenScreen> _screen;
  std::uint64_t _screenGeneration = 0;
  bool _bannerVisible = false;
  std::optional<AdShowStyle> _bannerStyle;
  std::optional<Consent> _consent;
  bool _nonPersonalizedOptedOut = false;
  std::map<std::string, std::string> _extraData;
  std::map<std::string, TargetingValue> _filters;
  std::deque<LoggedEvent> _events;
  std::map<std::string, std::uint64_t, std::less<>> _eventCounts;
  std::vector<std::string> _showRequests;

  // Held while a listener is being called, so clearing a listener waits for its call to end.
  std::mutex _listenerMutex;
  Listeners _listeners;

  ServiceWorker _worker;  // last: stopped first, before the state above goes away
};

}  // namespace engine
