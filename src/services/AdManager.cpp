/*
 * Carries ad requests from the game to the ads SDK and brings the results back to the callers. SDK
 * and consent notifications arrive on other threads and queue their work; Update runs it on the
 * main thread, so the request list and its states need no lock. Init asks for consent first, and
 * the answer leads to InitializeSdk, which starts the SDK once. ShowAd lists a request,
 * notifications change its state, and Update shows loaded ads, calls the callbacks and drops
 * finished requests, so requests move on only while Update is being called.
 */
#include "services/AdManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Current.h"
#include "platform/core/Errors.h"
#include "platform/core/FloatChars.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/tween/TweenEngine.h"
#include "platform/services/AttributionService.h"
#include "services/EventLogger.h"

namespace game {

using engine::Log;

const char* ToString(AdShowResult result) {
  switch (result) {
    case AdShowResult::WaitingToLoad:
      return "WaitingToLoad";
    case AdShowResult::Loaded:
      return "Loaded";
    case AdShowResult::Displaying:
      return "Displaying";
    case AdShowResult::Hidden:
      return "Hidden";
    case AdShowResult::Finished:
      return "Finished";
    case AdShowResult::Canceled:
      return "Canceled";
    case AdShowResult::Failed:
      return "Failed";
  }
  return "?";
}

namespace {
const char* TrueFalse(bool value) { return value ? "True" : "False"; }
bool IsBannerType(const std::string& adType) {
  return adType == AdManager::AD_BANNER || adType == AdManager::AD_BANNER_BOTTOM ||
         adType == AdManager::AD_BANNER_RIGHT;
}
bool IsFullScreenType(const std::string& adType) {
  return adType == AdManager::AD_INTERSTITIAL || adType == AdManager::AD_REWARDED_VIDEO;
}
}  // namespace

// --- ActiveAd ----------------------------------------------------------------------------

AdManager::ActiveAd::ActiveAd(std::string adType_, std::string placementId_, AdCallback callback)
    : adType(std::move(adType_)), placementId(std::move(placementId_)), Callback(std::move(callback)) {
  // The checks look at the members, since the parameters have been moved from by now.
  if (adType.empty()) throw engine::ArgumentNullError("adType");
  if (placementId.empty()) throw engine::ArgumentNullError("placementId");
}

std::string AdManager::ActiveAd::ToString() const {
  return fmt::format("adType:{0}, placementId:{1}, state:{2}, callback:{3}", adType, placementId, game::ToString(state),
                     TrueFalse(static_cast<bool>(Callback)));
}

// --- Ad types ------------------------------------------------------------------------------

bool AdManager::IsKnownAdType(const std::string& adType) { return IsBannerType(adType) || IsFullScreenType(adType); }

// The kind is what the SDK loads and hides by; the banner types share one kind. An unknown type
// throws, which ShowAd turns into a failed request.
engine::AdKind AdManager::GetAdKind(const std::string& adType) {
  if (IsBannerType(adType)) return engine::AdKind::Banner;
  if (adType == AD_INTERSTITIAL) return engine::AdKind::Interstitial;
  if (adType == AD_REWARDED_VIDEO) return engine::AdKind::RewardedVideo;
  throw engine::NotImplementedError(adType);
}

engine::AdShowStyle AdManager::GetShowStyle(const std::string& adType) {
  if (adType == AD_BANNER_RIGHT) return engine::AdShowStyle::BannerRight;
  if (adType == AD_BANNER_BOTTOM) return engine::AdShowStyle::BannerBottom;
  if (adType == AD_INTERSTITIAL) return engine::AdShowStyle::Interstitial;
  if (adType == AD_REWARDED_VIDEO) return engine::AdShowStyle::RewardedVideo;
  throw engine::NotImplementedError(adType);  // "banner" has a kind but no style
}

// --- Life -----------------------------------------------------------------------------------

AdManager::AdManager(engine::IAdsSdk& sdk, engine::IConsentManager& consent) : _sdk(sdk), _consent(consent) {}

AdManager::~AdManager() {
  OnDestroy();
  // Clears the global entry only if this object put itself there and is still the one installed,
  // so another manager installed since stays in place.
  if (_installedAsCurrent && engine::Current<AdManager>::TryGet() == this)
    engine::Current<AdManager>::Exchange(nullptr);
  // After these return, no SDK thread is inside one of our listener methods or will enter one.
  _consent.ClearListeners();
  // The form was created with this object as its listener, so it goes only after the listeners are
  // cleared.
  _consentForm.reset();
  _sdk.ClearListeners();
}

AdManager& AdManager::Instance() { return engine::Current<AdManager>::Get(); }

void AdManager::Awake() {
  // The frame loop's input outlives its scene's components (the scene is emptied first).
  if (engine::Runtime* runtime = engine::Current<engine::Runtime>::TryGet()) {
    // Kept so that OnDestroy can remove the handler, which captures this object and must not
    // outlive it.
    _focusInput = &runtime->GetInput();
    _focusSubscription = _focusInput->FocusChanged.Add([this](bool focused) { OnApplicationFocus(focused); });
  }
}

void AdManager::OnDestroy() {
  if (_focusInput != nullptr) _focusInput->FocusChanged.Remove(_focusSubscription);
  _focusInput = nullptr;
}

// May be called from any thread. Actions run in the order they were posted, at the start of the
// next Update.
void AdManager::PostToMainThread(std::function<void()> action) {
  std::lock_guard<std::mutex> lock(_mainThreadMutex);
  _mainThreadActions.push_back(std::move(action));
}

void AdManager::Init(AdvertisementConfig settings, std::function<void()> onInitializationComplete) {
  if (engine::Current<AdManager>::TryGet() == nullptr) {
    engine::Current<AdManager>::Exchange(this);
    _installedAsCurrent = true;
  }
  // Requests still listed are dropped without a call to their callbacks.
  activeAds.clear();
  // Settings and completion handler must be in place before the consent request below: its answer
  // leads to InitializeSdk, which reads the app key, and later to the handler.
  adsSettings = std::move(settings);
  OnInitializationComplete = std::move(onInitializationComplete);
  Log::Info("init consent " + _consent.ToString());
  _consent.RequestConsentInfoUpdate(adsSettings.AdsAndroidAppKey, this);
}

// --- Consent (notifications arrive on the consent module's thread) --------------------------

void AdManager::OnConsentInfoUpdated(const engine::Consent& consent) {
  (void)consent;
  PostToMainThread([this] {
    // The consent state is asked for again on the main thread instead of being taken from the
    // notification. If a dialog is due, the start of the SDK is put off: the form loads,
    // OnConsentFormLoaded shows it, and its closing or its error starts the SDK.
    if (_consent.ShouldShowConsentDialog()) {
      _consentForm = _consent.CreateConsentForm(this);
      if (_consentForm) {
        _consentForm->Load();
        return;
      }
      // No dialog can be shown: start without the player's answer rather than never.
      Log::Warning("adManager: no consent form is available; starting with non-personalised ads");
      InitializeSdk(std::nullopt);
      return;
    }
    InitializeSdk(_consent.GetConsent());
  });
}

void AdManager::OnFailedToUpdateConsentInfo(const std::string& reason) {
  // Without consent information the SDK still starts, with the most careful declaration, so
  // that start-up (which waits for the SDK) goes on.
  PostToMainThread([this, reason] {
    Log::Warning("adManager: consent information update failed: " + reason + "; starting with non-personalised ads");
    InitializeSdk(std::nullopt);
  });
}

void AdManager::OnConsentFormLoaded() {
  PostToMainThread([this] {
    // The form may have been released by an action queued earlier, so it is tested again here.
    if (_consentForm) _consentForm->Show();
  });
}

void AdManager::OnConsentFormError(const std::string& reason) {
  Log::Info("onConsentFormError " + reason);
  PostToMainThread([this] {
    // Released in the queued action, not inside the form's own notification, which may still be
    // running on the consent module's thread.
    _consentForm.reset();
    InitializeSdk(std::nullopt);
  });
}

void AdManager::OnConsentFormClosed(const engine::Consent& consent) {
  // The consent is captured by value, as the reference need not outlive the notification.
  PostToMainThread([this, consent] {
    _consentForm.reset();
    InitializeSdk(consent);
  });
}

void AdManager::InitializeSdk(const std::optional<engine::Consent>& consent) {
  // The first answer wins: a later consent notification changes nothing. The callers are queued
  // actions on the main thread, so the flag needs no lock.
  if (_sdkInitializationStarted) return;
  _sdkInitializationStarted = true;
  _sdk.SetLogging(true);
  _sdk.SetLocationTracking(false);
  // Listeners and the consent declaration are set before Initialize, so no early notification is
  // missed and the SDK knows the player's choice when it starts.
  _sdk.SetBannerListener(this);
  _sdk.SetInterstitialListener(this);
  _sdk.SetRewardedVideoListener(this);
  if (consent) {
    _sdk.UpdateConsent(*consent);
  } else {
    _sdk.DeclareNonPersonalizedOptedOut();
  }
  _sdk.Initialize(adsSettings.AdsAndroidAppKey,
                  engine::AdKindInterstitial | engine::AdKindBanner | engine::AdKindRewardedVideo, this);
}

void AdManager::OnInitializationFinished(const std::vector<std::string>& errors) {
  (void)errors;  // not examined: queries answer false while nothing is loaded
  PostToMainThread([this] {
    // The completion handler runs at most once, however often the SDK reports that it has
    // finished.
    if (_initializationComplete) return;
    _initializationComplete = true;
    if (OnInitializationComplete) OnInitializationComplete();
  });
}

// --- Queries ----------------------------------------------------------------------------------

const PlacementSettings& AdManager::RequirePlacement(const std::string& id) const {
  const PlacementSettings* placement = adsSettings.GetPlacement(id);
  // An unknown id is thrown to the caller of the queries, HideAd and CacheAd; ShowAd looks the
  // placement up itself and reports Failed through the callback instead.
  if (placement == nullptr) throw engine::NotImplementedError("Missing ad with id " + id);
  return *placement;
}

// Turning ads off hides the listed banners only; a full-screen request already listed keeps its
// state.
void AdManager::SetShowAds(bool show) {
  showGameAds = show;
  if (show) return;
  // The ids are copied first, so HideAd works on its own strings and not on entries of the list
  // being walked.
  std::vector<std::string> banners;
  for (const auto& ad : activeAds) {
    const PlacementSettings* placement = adsSettings.GetPlacement(ad->placementId);
    if (placement != nullptr && IsBannerType(placement->AdType)) banners.push_back(ad->placementId);
  }
  for (const auto& id : banners) HideAd(id);
}

bool AdManager::GetCanShowAndIsLoaded(const std::string& id) {
  // Checked before the switch for ads, so a wrong id throws even while ads are turned off.
  const PlacementSettings& placement = RequirePlacement(id);
  if (!showGameAds) return false;
  const engine::AdKind kind = GetAdKind(placement.AdType);
  if (!_sdk.IsLoaded(kind)) return false;
  return _sdk.CanShow(kind, placement.Id);
}

bool AdManager::GetIsAdLoaded(const std::string& id) {
  const PlacementSettings& placement = RequirePlacement(id);
  // With ads turned off the type is not looked at, so an unknown one throws only while they are
  // on.
  return showGameAds && _sdk.IsLoaded(GetAdKind(placement.AdType));
}

bool AdManager::GetCanShowAd(const std::string& id) {
  const PlacementSettings& placement = RequirePlacement(id);
  const bool canShow = showGameAds && _sdk.CanShow(GetAdKind(placement.AdType), placement.Id);
  Log::InfoF("can show {0}:{1}", id, TrueFalse(canShow));
  return canShow;
}

bool AdManager::GetIsDisplayingFullScreenAd() const {
  for (const auto& ad : activeAds) {
    // A full-screen ad still waiting to load counts too, since it may cover the game at any
    // moment. A state of Loaded does not count; Update normally moves it on to Displaying.
    if (IsFullScreenType(ad->adType) &&
        (ad->state == AdShowResult::Displaying || ad->state == AdShowResult::WaitingToLoad)) {
      return true;
    }
  }
  return false;
}

// --- Show, hide, cache --------------------------------------------------------------------------

void AdManager::LogSource(const PlacementSettings& placement) { EventLogger::Log(placement.Source); }

void AdManager::ShowWithSdk(ActiveAd& ad, const PlacementSettings& placement) {
  // Set before the call so that the handler below can replace it with Failed. It also takes the
  // request out of Loaded; otherwise Update would show it again on the next frame.
  ad.state = AdShowResult::Displaying;
  try {
    _sdk.Show(GetShowStyle(placement.AdType), placement.Id);
  } catch (const engine::NotImplementedError& error) {
    // A placement whose type cannot be shown ("banner") is a configuration mistake; report
    // it to the caller as a failure instead of stopping the game.
    Log::ErrorF("adManager: ad type {} of placement {} cannot be shown", error.what(), placement.Id);
    ad.state = AdShowResult::Failed;
  }
}

// Allows one listed request per ad type, not per placement. The two refusals, a missing placement
// and a type already listed, call back before this returns; an accepted request gets its result
// later from Update. An ad that is not loaded yet is shown by Update once the SDK reports it.
void AdManager::ShowAd(const std::string& id, AdCallback Callback) {
  const PlacementSettings* placement = adsSettings.GetPlacement(id);
  if (placement == nullptr) {
    Log::Error("Missing ad with id " + id);
    if (Callback) Callback(AdShowResult::Failed);
    return;
  }
  Log::Info("adManager: start show process of ad:" + placement->Id + ", of type:" + placement->AdType);
  // The next return to the foreground then uses up this flag instead of showing the focus recovery
  // ad.
  if (placement->IgnoreNextFocusLost) _ignoreNextFocusLoss = true;

  for (const auto& ad : activeAds) {
    if (ad->adType == placement->AdType) {
      Log::Error("Failed to show ad " + id + ", because the ad with the same type " + placement->AdType +
                 " is already being displayed.\nCheck if you forgot to clear previous ads.");
      if (Callback) Callback(AdShowResult::Failed);
      LogSource(*placement);
      return;
    }
  }

  // Copy what we need: the callback or an event handler may change the list or the settings.
  const PlacementSettings settings = *placement;
  // Shared ownership lets Update keep the request alive while its callback runs, even if the list
  // is emptied meanwhile, and lets the timer in LimitWait watch it without owning it.
  auto entry = std::make_shared<ActiveAd>(settings.AdType, id, std::move(Callback));
  // Listed before the SDK is asked for anything, so a later notification finds a request to apply
  // its state to.
  activeAds.push_back(entry);
  ListOfActiveAdsChange.Invoke();

  bool loaded = false;
  try {
    loaded = GetIsAdLoaded(id);
  } catch (const engine::NotImplementedError& error) {
    Log::ErrorF("adManager: placement {} has the unknown ad type {}", id, error.what());
    entry->state = AdShowResult::Failed;  // reported and removed by the next frame
  }
  if (entry->state != AdShowResult::Failed) {
    if (loaded) {
      Log::Info("adManager: showing already loaded ad:" + entry->adType + ", (placement:" + entry->placementId + ")");
      ShowWithSdk(*entry, settings);
    } else {
      Log::Info("adManager: waiting to cache ad:" + entry->adType + ", (placement:" + entry->placementId +
                ") before showing");
      entry->state = AdShowResult::WaitingToLoad;
      LimitWait(entry);
    }
  }
  LogSource(settings);
}

void AdManager::LimitWait(const std::shared_ptr<ActiveAd>& ad) {
  // Offline, or with nothing to fill the placement, no ad ever arrives: the wait ends as a failed
  // show, as if the network had said so. The banner waits as long as it likes (it blocks nothing).
  if (!IsFullScreenType(ad->adType)) return;
  auto* tweens = engine::Current<engine::TweenEngine>::TryGet();
  // Without a tween engine there is no timer, and the request waits until a notification or HideAd
  // changes its state.
  if (tweens == nullptr) return;
  // A weak pointer, so the timer does not keep a finished request alive; once the request is gone
  // the call does nothing.
  std::weak_ptr<ActiveAd> waiting = ad;
  tweens->DelayedCall(
      LOAD_WAIT_SECONDS,
      [waiting] {
        std::shared_ptr<ActiveAd> entry = waiting.lock();
        // An ad that loaded, was shown or ended in the meantime is left alone.
        if (entry == nullptr || entry->state != AdShowResult::WaitingToLoad) return;
        Log::WarningF("adManager: no {0} ad loaded within {1} s; the {2} show goes on without one", entry->adType,
                      static_cast<int>(LOAD_WAIT_SECONDS), entry->placementId);
        // Only the state changes here; the next Update calls the callback and removes the request.
        entry->state = AdShowResult::Failed;
      },
      ad.get());
}

// If the ad is not ready, nothing happens and the callback is not called, unlike in ShowAd. A
// caller that waits for a result must use ShowAd.
void AdManager::TryShowAd(const std::string& id, AdCallback Callback) {
  if (GetIsAdLoaded(id) && GetCanShowAd(id)) ShowAd(id, std::move(Callback));
}

void AdManager::HideAd(const std::string& id) {
  const PlacementSettings& placement = RequirePlacement(id);
  for (const auto& ad : activeAds) {
    if (ad->placementId == id) {
      // The entry stays in the list here, so a caller may be walking it; taking requests out is
      // left to Update.
      ad->state = AdShowResult::Hidden;
      break;
    }
  }
  // Runs even when no request is listed. The SDK hides by kind, so the placement only decides
  // which kind that is.
  _sdk.Hide(GetAdKind(placement.AdType));
}

void AdManager::CacheAd(const std::string& id) {
  const PlacementSettings& placement = RequirePlacement(id);
  _sdk.Cache(GetAdKind(placement.AdType));
}

// --- SDK notifications (SDK thread): queue the state change for the main thread ----------------

void AdManager::PostState(const char* adType, AdShowResult state, const char* logLine) {
  // Type and log line are copied into strings because the action runs after the notification has
  // returned. A null log line means that nothing is logged.
  PostToMainThread([this, type = std::string(adType), state, line = logLine ? std::string(logLine) : std::string()] {
    if (!line.empty()) Log::Info(line);
    ApplyState(type, state);
  });
}

void AdManager::OnBannerLoaded(bool) { PostState(AD_BANNER_BOTTOM, AdShowResult::Loaded, "onBannerLoaded"); }
void AdManager::OnBannerFailedToLoad() {
  // A banner that fails to load goes back to waiting, so its request stays listed for a later
  // load; a failed interstitial load ends its request.
  PostState(AD_BANNER_BOTTOM, AdShowResult::WaitingToLoad, "onBannerFailedToLoad");
}
void AdManager::OnInterstitialLoaded(bool) {
  PostState(AD_INTERSTITIAL, AdShowResult::Loaded, "adManager:onInterstitialLoaded");
}
void AdManager::OnInterstitialFailedToLoad() {
  PostState(AD_INTERSTITIAL, AdShowResult::Failed, "adManager:onInterstitialFailedToLoad");
}
void AdManager::OnInterstitialShowFailed() {
  PostState(AD_INTERSTITIAL, AdShowResult::Failed, "adManager:onInterstitialShowFailed");
}
void AdManager::OnInterstitialShown() {
  PostState(AD_INTERSTITIAL, AdShowResult::Displaying, "adManager:onInterstitialShown");
}
void AdManager::OnInterstitialClosed() {
  // The close notice of an interstitial does not say whether it was watched, so closing is
  // reported as Canceled.
  PostState(AD_INTERSTITIAL, AdShowResult::Canceled, "adManager:onInterstitialClosed");
}
void AdManager::OnRewardedVideoLoaded(bool) {
  // State and event share one action, so handlers of RewardVideoLoaded run on the main thread and
  // find the state already applied.
  PostToMainThread([this] {
    ApplyState(AD_REWARDED_VIDEO, AdShowResult::Loaded);
    RewardVideoLoaded.Invoke();
  });
}
void AdManager::OnRewardedVideoShowFailed() { PostState(AD_REWARDED_VIDEO, AdShowResult::Failed); }
void AdManager::OnRewardedVideoShown() { PostState(AD_REWARDED_VIDEO, AdShowResult::Displaying); }
void AdManager::OnRewardedVideoClosed(bool finished) {
  // The callback receives Finished only for a video the SDK reports as watched to its end; closing
  // it early gives Canceled.
  PostState(AD_REWARDED_VIDEO, finished ? AdShowResult::Finished : AdShowResult::Canceled);
}

void AdManager::ApplyState(const std::string& adType, AdShowResult state) {
  for (const auto& ad : activeAds) {
    // A result waiting to be reported is kept: the next ad of the kind often loads right after
    // a video closes, and that must not turn a watched video back into a pending one.
    if (ad->adType == adType && !IsFinal(ad->state)) {
      ad->state = state;
      return;
    }
  }
  // Also reached when the one request of this type already has its final result, so the list
  // logged below may still contain it.
  Log::InfoF("adManager:{0} ad status is {1}, but there are not active ads of this type", adType, ToString(state));
  Log::Info("Current ads:");
  for (const auto& ad : activeAds) Log::Info(ad->ToString());
}

// --- Frame update ----------------------------------------------------------------------------------

void AdManager::Update() {
  std::vector<std::function<void()>> actions;
  {
    std::lock_guard<std::mutex> lock(_mainThreadMutex);
    // The queue is swapped out under the lock and run without it. An action that posts again would
    // otherwise lock the same mutex twice; its new action now waits for the next frame.
    actions.swap(_mainThreadActions);
  }
  // Runs before the requests are walked, so a state reported since the last frame is acted on in
  // this one.
  for (auto& action : actions) action();
  if (activeAds.empty()) return;  // the usual frame: no copy of an empty list

  // Walk the requests present now; callbacks and handlers may add or remove requests.
  const std::vector<std::shared_ptr<ActiveAd>> snapshot = activeAds;
  for (const auto& ad : snapshot) {
    auto position = std::find(activeAds.begin(), activeAds.end(), ad);
    // A callback or handler run earlier in this loop may have taken this request off the list.
    if (position == activeAds.end()) continue;
    if (IsFinal(ad->state)) {
      Log::Info("adManager: removing ad:" + ad->adType + " (placement:" + ad->placementId + ")");
      // The request is still listed during its callback, so a ShowAd for the same type made from
      // there is refused with Failed; ask again after the callback has returned.
      if (ad->Callback) ad->Callback(ad->state);
      // Searched again because the callback may have added or removed requests, which makes the
      // old iterator unusable.
      position = std::find(activeAds.begin(), activeAds.end(), ad);
      if (position != activeAds.end()) activeAds.erase(position);
      ListOfActiveAdsChange.Invoke();
      continue;
    }
    // Waiting and displaying requests have nothing to do here; a notification, the timer or HideAd
    // moves them on.
    if (ad->state != AdShowResult::Loaded) continue;
    const PlacementSettings* found = adsSettings.GetPlacement(ad->placementId);
    if (found == nullptr) {
      // The placement is no longer in the settings; the next frame reports the failure and removes
      // the request.
      ad->state = AdShowResult::Failed;
      continue;
    }
    // A copy, so the settings used for the show stay the same whatever the calls below do to the
    // list they came from.
    const PlacementSettings placement = *found;
    if (placement.PerformCanShowCheckBeforeShowingAd && !GetCanShowAd(ad->placementId)) {
      Log::Info(
          "adManager: ad was loaded, but it failed to pass PerformCanShowCheckBeforeShowingAd. Setting ad to "
          "state WaitingToLoad id:" +
          ad->adType + " (placement:" + ad->placementId + ")");
      // Another Loaded notification is needed before the ad is tried again; until then the wait is
      // limited as in ShowAd.
      ad->state = AdShowResult::WaitingToLoad;
      LimitWait(ad);
    } else if (_sdk.IsLoaded(GetAdKind(ad->adType))) {
      Log::Info("adManager: show ad after it was loaded:" + ad->adType + " (placement:" + ad->placementId + ")");
      ShowWithSdk(*ad, placement);
    } else {
      // The state stays Loaded, so the same check is made again on the next frame.
      Log::Info("adManager: waiting for ad to load type:" + ad->adType + " (placement:" + ad->placementId + ")");
    }
  }
}

void AdManager::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus || !showGameAds) return;
  // The flag is good for one return to the foreground and is left as it is while ads are turned
  // off.
  if (_ignoreNextFocusLoss) {
    _ignoreNextFocusLoss = false;
    return;
  }
  for (const auto& placement : adsSettings.placements) {
    if (placement.ShowOnFocusRecovery) {
      // A copy, because ShowAd calls handlers that may replace the settings this loop is walking.
      const std::string id = placement.Id;
      // The player is back: an ad that is not there yet is not waited for.
      if (GetIsAdLoaded(id)) {
        ShowAd(id);
      } else {
        Log::Info("adManager: no ad loaded for " + id + " on the return to the foreground");
      }
      // The first placement marked for focus recovery decides, loaded or not; later ones are not
      // tried, so their order in the settings matters. Leaving here also keeps the loop from going
      // on over changed settings.
      return;
    }
  }
}

// --- Targeting ---------------------------------------------------------------------------------------

void AdManager::SetAttributionId(const std::string& id) { _sdk.SetExtraData("attribution_id", id); }

namespace {

// Text of nothing but white space becomes empty. The casts to unsigned char are needed because
// isspace is undefined for negative values, which a plain char can hold for non-ASCII bytes.
std::string Trim(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

std::optional<double> ParseNumber(const std::string& raw) {
  const std::string text = Trim(raw);
  if (text.empty()) return std::nullopt;
  // One leading plus sign is stepped over, so "+5" is parsed as "5".
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  const std::optional<double> number =
      engine::ParseDoubleChars(std::string_view(begin, static_cast<std::size_t>(text.data() + text.size() - begin)));
  if (!number || !std::isfinite(*number)) return std::nullopt;  // no NaN or infinity as a targeting number
  return number;
}

// Accepts the two words in any case, with blanks around them. A "1" does not get this far:
// SetConversionData tries numbers first and sends it as a number.
std::optional<bool> ParseBool(const std::string& raw) {
  std::string text = Trim(raw);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

}  // namespace

// Hands a fixed set of attribution fields to the SDK as targeting filters, typed by what their
// text looks like: "12" and 12 both go out as a number, "True" and true as a flag, and other text
// as it is. Fields outside the set are ignored.
void AdManager::SetConversionData(const std::string& conversionData) {
  using Keys = engine::ConversionDataKeys;
  static const char* const FIELDS[] = {Keys::STATUS,
                                       Keys::MEDIA_SOURCE,
                                       Keys::SITE_ID,
                                       Keys::KEYWORDS,
                                       Keys::AGENCY,
                                       Keys::IS_FIRST_LAUNCH,
                                       Keys::CAMPAIGN,
                                       Keys::CAMPAIGN_ID,
                                       Keys::ADSET,
                                       Keys::ADSET_ID,
                                       Keys::AD_ID,
                                       Keys::ORIGINAL_COST,
                                       Keys::RETARGETING_CONVERSION_TYPE,
                                       Keys::MESSAGE};

  // With exceptions turned off, bad JSON comes back as a discarded value, which is tested below
  // instead of being caught.
  const nlohmann::json data = nlohmann::json::parse(conversionData, nullptr, false);
  if (data.is_discarded() || !data.is_object()) {
    Log::Error("adManager: the conversion data is not a JSON object");
    return;
  }
  for (const char* key : FIELDS) {
    const auto field = data.find(key);
    // A missing field is skipped and sets no filter, while a null one ends the loop; filters set
    // before that point stay.
    if (field == data.end()) continue;
    std::string text;
    if (field->is_string()) {
      text = field->get<std::string>();
    } else if (field->is_null()) {
      Log::ErrorF("adManager: conversion data field {} has no value", key);
      return;  // like any error while handling a field: the remaining fields are skipped
    } else {
      // Numbers and flags become text so that they take the same path as strings; a nested object
      // or list is passed as its JSON text. The replace handler keeps invalid UTF-8 from throwing.
      text = field->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    if (const auto number = ParseNumber(text)) {
      _sdk.SetCustomFilter(key, *number);
    } else if (const auto flag = ParseBool(text)) {
      _sdk.SetCustomFilter(key, *flag);
    } else {
      // The text goes out untrimmed; blanks are dropped only for the number and flag tests.
      _sdk.SetCustomFilter(key, text);
    }
  }
}

}  // namespace game
