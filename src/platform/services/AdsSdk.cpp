/*
 * Gives fixed text for ad kinds, show styles and consent values, and reduces a show style to the
 * kind of ad it displays. Nothing here keeps state; the consent text is put together from the two
 * name helpers in the unnamed namespace. The switches have no default branch, so a compiler can
 * warn about an enumerator without a case, and the return after each switch answers for a value
 * outside the enum.
 */
#include "platform/services/AdsSdk.h"

namespace engine {

const char* ToString(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return "banner";
    case AdKind::Interstitial:
      return "interstitial";
    case AdKind::RewardedVideo:
      return "rewarded_video";
  }
  return "?";
}

const char* ToString(AdShowStyle style) {
  switch (style) {
    case AdShowStyle::BannerRight:
      return "banner_right";
    case AdShowStyle::BannerBottom:
      return "banner_bottom";
    case AdShowStyle::Interstitial:
      return "interstitial";
    case AdShowStyle::RewardedVideo:
      return "rewarded_video";
  }
  return "?";
}

AdKind KindOf(AdShowStyle style) {
  switch (style) {
    case AdShowStyle::BannerRight:
    case AdShowStyle::BannerBottom:
      return AdKind::Banner;
    case AdShowStyle::Interstitial:
      return AdKind::Interstitial;
    case AdShowStyle::RewardedVideo:
      return AdKind::RewardedVideo;
  }
  // Reached only by a value outside the enum, which counts as a banner.
  return AdKind::Banner;
}

namespace {
const char* StatusName(Consent::Status status) {
  switch (status) {
    case Consent::Status::Unknown:
      return "UNKNOWN";
    case Consent::Status::NonPersonalized:
      return "NON_PERSONALIZED";
    case Consent::Status::PartlyPersonalized:
      return "PARTLY_PERSONALIZED";
    case Consent::Status::Personalized:
      return "PERSONALIZED";
  }
  return "?";
}
const char* ZoneName(Consent::Zone zone) {
  switch (zone) {
    case Consent::Zone::Unknown:
      return "UNKNOWN";
    case Consent::Zone::None:
      return "NONE";
    case Consent::Zone::Gdpr:
      return "GDPR";
    case Consent::Zone::Ccpa:
      return "CCPA";
  }
  return "?";
}
}  // namespace

// A default Consent gives "Consent{status:UNKNOWN, zone:UNKNOWN, ads:false}".
std::string Consent::ToString() const {
  return std::string("Consent{status:") + StatusName(status) + ", zone:" + ZoneName(zone) +
         ", ads:" + (hasConsentForAds ? "true" : "false") + "}";
}

}  // namespace engine
