#pragma once
// The advertising SDK as the game sees it, with its privacy-consent module.
//
// The game asks for ads by kind (banner, interstitial, rewarded video) and shows them in a
// style with a placement name; the SDK answers through listeners. Like a vendor SDK, an
// implementation may call its listeners from any thread: whoever listens moves the work to
// its own thread. A listener must stay alive until it is replaced or cleared (set to null).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class AdKind { Banner, Interstitial, RewardedVideo };

// Bit mask of kinds handed to Initialize.
enum AdKindMask : std::uint32_t {
  AdKindBanner = 1u << 0,
  AdKindInterstitial = 1u << 1,
  AdKindRewardedVideo = 1u << 2,
};

enum class AdShowStyle { BannerRight, BannerBottom, Interstitial, RewardedVideo };

const char* ToString(AdKind kind);
const char* ToString(AdShowStyle style);
AdKind KindOf(AdShowStyle style);

// The player's answer to the privacy question, as the consent module reports it.
struct Consent {
  enum class Status { Unknown, NonPersonalized, PartlyPersonalized, Personalized };
  enum class Zone { Unknown, None, Gdpr, Ccpa };
  Status status = Status::Unknown;
  Zone zone = Zone::Unknown;
  bool hasConsentForAds = false;
  std::string ToString() const;
};

// A targeting filter value: a number, a yes/no flag or a text.
using TargetingValue = std::variant<double, bool, std::string>;

class IAdsInitializationListener {
 public:
  virtual ~IAdsInitializationListener() = default;
  // Initialisation has ended; `errors` is empty when all went well.
  virtual void OnInitializationFinished(const std::vector<std::string>& errors) = 0;
};

class IBannerAdListener {
 public:
  virtual ~IBannerAdListener() = default;
  virtual void OnBannerLoaded(bool isPrecache) = 0;
  virtual void OnBannerFailedToLoad() = 0;
  virtual void OnBannerShown() {}
  virtual void OnBannerShowFailed() {}
  virtual void OnBannerClicked() {}
  virtual void OnBannerExpired() {}
};

class IInterstitialAdListener {
 public:
  virtual ~IInterstitialAdListener() = default;
  virtual void OnInterstitialLoaded(bool isPrecache) = 0;
  virtual void OnInterstitialFailedToLoad() = 0;
  virtual void OnInterstitialShowFailed() = 0;
  virtual void OnInterstitialShown() = 0;
  virtual void OnInterstitialClosed() = 0;
  virtual void OnInterstitialClicked() {}
  virtual void OnInterstitialExpired() {}
};

class IRewardedVideoAdListener {
 public:
  virtual ~IRewardedVideoAdListener() = default;
  virtual void OnRewardedVideoLoaded(bool isPrecache) = 0;
  virtual void OnRewardedVideoFailedToLoad() {}
  virtual void OnRewardedVideoShowFailed() = 0;
  virtual void OnRewardedVideoShown() = 0;
  // The reward was earned (sent before the closing notification of a finished video).
  virtual void OnRewardedVideoFinished(double /*amount*/, const std::string& /*name*/) {}
  virtual void OnRewardedVideoClosed(bool finished) = 0;
  virtual void OnRewardedVideoExpired() {}
  virtual void OnRewardedVideoClicked() {}
};

class IAdsSdk {
 public:
  virtual ~IAdsSdk() = default;

  virtual void SetLogging(bool verbose) = 0;
  virtual void SetLocationTracking(bool enabled) = 0;
  virtual void SetBannerListener(IBannerAdListener* listener) = 0;
  virtual void SetInterstitialListener(IInterstitialAdListener* listener) = 0;
  virtual void SetRewardedVideoListener(IRewardedVideoAdListener* listener) = 0;
  // Forgets every listener (banner, interstitial, rewarded, initialisation); once it returns,
  // no listener call is running or will start.
  virtual void ClearListeners() = 0;

  // Consent handed over before Initialize: the player's answer, or (without one) the
  // conservative declaration: non-personalised ads under GDPR and opted out under CCPA.
  virtual void UpdateConsent(const Consent& consent) = 0;
  virtual void DeclareNonPersonalizedOptedOut() = 0;

  // Starts the SDK for the kinds in `kinds` (AdKindMask bits); `listener` hears when it is done.
  virtual void Initialize(const std::string& appKey, std::uint32_t kinds, IAdsInitializationListener* listener) = 0;

  virtual bool IsLoaded(AdKind kind) = 0;
  // Whether an ad of this kind may be shown now for this placement (loaded, caps, rules).
  virtual bool CanShow(AdKind kind, const std::string& placementName) = 0;
  // Shows an ad in the style; returns false when it cannot (a show-failed notice follows).
  virtual bool Show(AdShowStyle style, const std::string& placementName) = 0;
  virtual void Hide(AdKind kind) = 0;
  virtual void Cache(AdKind kind) = 0;

  // Extra targeting data and targeting filters, each by key.
  virtual void SetExtraData(const std::string& key, const std::string& value) = 0;
  virtual void SetCustomFilter(const std::string& key, const TargetingValue& value) = 0;

  // The SDK's event log, forwarded to the analytics services connected to it.
  virtual void LogEvent(const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& parameters) = 0;
};

// --- Consent module ---------------------------------------------------------------------

class IConsentInfoUpdateListener {
 public:
  virtual ~IConsentInfoUpdateListener() = default;
  virtual void OnConsentInfoUpdated(const Consent& consent) = 0;
  virtual void OnFailedToUpdateConsentInfo(const std::string& reason) = 0;
};

class IConsentFormListener {
 public:
  virtual ~IConsentFormListener() = default;
  virtual void OnConsentFormLoaded() = 0;
  virtual void OnConsentFormError(const std::string& reason) = 0;
  virtual void OnConsentFormOpened() {}
  virtual void OnConsentFormClosed(const Consent& consent) = 0;
};

// The dialog that asks the player; loaded, then shown; it closes with the player's answer.
class IConsentForm {
 public:
  virtual ~IConsentForm() = default;
  virtual void Load() = 0;
  virtual void Show() = 0;
  virtual bool IsLoaded() const = 0;
  virtual bool IsShowing() const = 0;
};

class IConsentManager {
 public:
  virtual ~IConsentManager() = default;
  virtual void RequestConsentInfoUpdate(const std::string& appKey, IConsentInfoUpdateListener* listener) = 0;
  // Whether the law of the player's zone asks for the dialog (known after an update).
  virtual bool ShouldShowConsentDialog() = 0;
  // The consent known so far; none before the first successful update.
  virtual std::optional<Consent> GetConsent() = 0;
  // A form that reports to `listener`; null when the module cannot make one.
  virtual std::unique_ptr<IConsentForm> CreateConsentForm(IConsentFormListener* listener) = 0;
  // Forgets the listeners given so far (their owner is going away).
  virtual void ClearListeners() = 0;
  virtual std::string ToString() const = 0;
};

}  // namespace engine
