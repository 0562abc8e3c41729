#pragma once
// The game's only gateway to the advertising SDK.
//
// The game names an ad by its placement id ("REWARD_VIDEO", "GAME_OVER", ...); the manager
// looks the placement up in the advertising configuration, shows the ad or waits for it to
// load, follows the SDK's notifications and reports one result to the caller from its frame
// update. It also runs the privacy-consent step before the SDK starts, keeps the bottom
// banner, shows an ad when the game comes back to the foreground if the configuration asks,
// and hands attribution data to the SDK for targeting.
//
// Threads: the SDK and its consent module may call the listener methods from any thread.
// Those calls only queue work; everything that touches the manager's state runs on the main
// thread, in Update().
//
// Start-up adds it to the application object; as a component it is updated every frame and
// follows the focus changes of the frame loop's input. It can also live outside a scene (tests,
// tools), driven by calling Update() and OnApplicationFocus() directly.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/services/AdsSdk.h"
#include "services/AdShowResult.h"
#include "services/AdvertisementConfig.h"

namespace engine {
class Input;
}

namespace game {

class AdManager final : public engine::Component,
                        private engine::IConsentInfoUpdateListener,
                        private engine::IConsentFormListener,
                        private engine::IAdsInitializationListener,
                        private engine::IBannerAdListener,
                        private engine::IInterstitialAdListener,
                        private engine::IRewardedVideoAdListener {
 public:
  using AdCallback = std::function<void(AdShowResult)>;

  // A full-screen ad that has not loaded this long after it was asked for (game time, on the
  // frame's clock) is given up as failed: its caller goes on, and the loading view goes.
  static constexpr float LOAD_WAIT_SECONDS = 3.0f;

  static constexpr const char* AD_BANNER_RIGHT = "banner_right";
  static constexpr const char* AD_BANNER_BOTTOM = "banner_bottom";
  static constexpr const char* AD_BANNER = "banner";
  static constexpr const char* AD_INTERSTITIAL = "interstitial";
  static constexpr const char* AD_REWARDED_VIDEO = "rewarded_video";

  struct PLACEMENTS {
    static constexpr const char* BANNER = "BOTTOM_BANNER";
    static constexpr const char* APPLICATION_LAUNCH = "APPLICATION_LAUNCH";
    static constexpr const char* PAUSE = "PAUSE";
    static constexpr const char* UNPAUSE = "UNPAUSE";
    static constexpr const char* NEW_GAME = "NEW_GAME";
    static constexpr const char* LOAD_GAME = "LOAD_GAME";
    static constexpr const char* GOAL_REACH = "GOAL_REACH";
    static constexpr const char* GAME_OVER = "GAME_OVER";
    static constexpr const char* BLOCKS_MERGE = "BLOCKS_MERGE";
    static constexpr const char* DOUBLE_REWARD_COINS = "DOUBLE_REWARD_COINS";
    static constexpr const char* CONTINUE_TO_PLAY = "CONTINUE_TO_PLAY";
    static constexpr const char* FREE_COINS = "FREE_COINS";
    static constexpr const char* REWARD_VIDEO = "REWARD_VIDEO";
    static constexpr const char* GAINED = "GAINED";
    static constexpr const char* WHEEL_SPIN_PRESENT = "WHEEL_SPIN_PRESENT";
  };

  // One show request in progress.
  struct ActiveAd {
    ActiveAd(std::string adType, std::string placementId, AdCallback callback = {});
    std::string adType;
    std::string placementId;
    AdShowResult state = AdShowResult::WaitingToLoad;
    AdCallback Callback;
    // "adType:{0}, placementId:{1}, state:{2}, callback:{3}"
    std::string ToString() const;
  };

  AdManager(engine::IAdsSdk& sdk, engine::IConsentManager& consent);
  ~AdManager() override;
  AdManager(const AdManager&) = delete;
  AdManager& operator=(const AdManager&) = delete;

  // The current manager (see Current<T>); Init makes this one current if none is.
  static AdManager& Instance();

  // Runs the consent step, then starts the SDK; OnInitializationComplete is called once, on
  // the main thread, when the SDK reports that it has started.
  void Init(AdvertisementConfig adsSettings, std::function<void()> OnInitializationComplete);

  void SetShowAds(bool show);
  bool ShowGameAds() const { return showGameAds; }
  void SetShowGameAds(bool value) { showGameAds = value; }

  bool GetCanShowAndIsLoaded(const std::string& id);
  bool GetIsAdLoaded(const std::string& id);
  bool GetCanShowAd(const std::string& id);
  void ShowAd(const std::string& id, AdCallback Callback = {});
  void TryShowAd(const std::string& id, AdCallback Callback = {});
  void HideAd(const std::string& id);
  void CacheAd(const std::string& id);
  bool GetIsDisplayingFullScreenAd() const;
  void SetForceIgnoreNextFocusLost() { _ignoreNextFocusLoss = true; }
  void SetAttributionId(const std::string& id);
  void SetConversionData(const std::string& conversionData);

  // The frame update (main thread): runs what the SDK's notifications queued, then reports
  // and removes finished requests and shows the ones whose ad has loaded.
  void Update();
  // The application gained or lost the focus.
  void OnApplicationFocus(bool hasFocus);

  // Raised after a request is added and after each one is removed.
  engine::Event<> ListOfActiveAdsChange;
  // Raised on the main thread after the SDK reports a loaded rewarded video.
  engine::Event<> RewardVideoLoaded;

  bool showGameAds = false;
  AdvertisementConfig adsSettings;
  std::vector<std::shared_ptr<ActiveAd>> activeAds;

  // Ad types and what they mean for the SDK; an unknown type raises NotImplementedError.
  static bool IsKnownAdType(const std::string& adType);
  static engine::AdKind GetAdKind(const std::string& adType);
  static engine::AdShowStyle GetShowStyle(const std::string& adType);

  bool IsInitializationComplete() const { return _initializationComplete; }

 protected:
  void Awake() override;
  void Update(float dt) override {
    (void)dt;
    Update();
  }
  void OnDestroy() override;

 private:
  const PlacementSettings& RequirePlacement(const std::string& id) const;
  void PostToMainThread(std::function<void()> action);
  void PostState(const char* adType, AdShowResult state, const char* logLine = nullptr);
  void ApplyState(const std::string& adType, AdShowResult state);
  void InitializeSdk(const std::optional<engine::Consent>& consent);
  void ShowWithSdk(ActiveAd& ad, const PlacementSettings& placement);
  void LogSource(const PlacementSettings& placement);
  void LimitWait(const std::shared_ptr<ActiveAd>& ad);

  // Consent module notifications (any thread).
  void OnConsentInfoUpdated(const engine::Consent& consent) override;
  void OnFailedToUpdateConsentInfo(const std::string& reason) override;
  void OnConsentFormLoaded() override;
  void OnConsentFormError(const std::string& reason) override;
  void OnConsentFormClosed(const engine::Consent& consent) override;
  // SDK notifications (any thread).
  void OnInitializationFinished(const std::vector<std::string>& errors) override;
  void OnBannerLoaded(bool isPrecache) override;
  void OnBannerFailedToLoad() override;
  void OnInterstitialLoaded(bool isPrecache) override;
  void OnInterstitialFailedToLoad() override;
  void OnInterstitialShowFailed() override;
  void OnInterstitialShown() override;
  void OnInterstitialClosed() override;
  void OnRewardedVideoLoaded(bool isPrecache) override;
  void OnRewardedVideoShowFailed() override;
  void OnRewardedVideoShown() override;
  void OnRewardedVideoClosed(bool finished) override;

  engine::IAdsSdk& _sdk;
  engine::IConsentManager& _consent;
  bool _ignoreNextFocusLoss = false;
  std::function<void()> OnInitializationComplete;
  std::unique_ptr<engine::IConsentForm> _consentForm;
  bool _sdkInitializationStarted = false;
  bool _initializationComplete = false;
  bool _installedAsCurrent = false;
  engine::Input* _focusInput = nullptr;
  engine::SubscriptionId _focusSubscription = 0;

  // Work handed over by the SDK's threads, run in arrival order by the next Update.
  std::mutex _mainThreadMutex;
  std::vector<std::function<void()>> _mainThreadActions;
};

}  // namespace game
