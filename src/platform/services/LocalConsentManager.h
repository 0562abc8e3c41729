#pragma once
// The local consent module: answers the consent-information update from its worker and,
// when asked to, plays a consent dialog that the player "closes" after a short while with a
// configured answer. It can also be told to fail, so the failure paths can be exercised.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/services/AdsSdk.h"
#include "platform/services/ServiceWorker.h"

namespace engine {

struct LocalConsentOptions {
  bool dialogRequired = false;   // the player is in a zone whose law asks for the dialog
  bool updateFails = false;      // the consent-information update reports a failure
  bool formFails = false;        // the dialog reports an error while loading
  bool formUnavailable = false;  // CreateConsentForm returns null
  Consent answer{Consent::Status::NonPersonalized, Consent::Zone::Gdpr, false};  // the dialog's
  Consent::Zone zone = Consent::Zone::None;                                      // reported when no dialog is needed
  double delaySeconds = 0.05;                                                    // for every answer
};

class LocalConsentManager final : public IConsentManager {
 public:
  explicit LocalConsentManager(LocalConsentOptions options = {}, ServiceTimeline* timeline = nullptr);
  ~LocalConsentManager() override;

  void RequestConsentInfoUpdate(const std::string& appKey, IConsentInfoUpdateListener* listener) override;
  bool ShouldShowConsentDialog() override;
  std::optional<Consent> GetConsent() override;
  std::unique_ptr<IConsentForm> CreateConsentForm(IConsentFormListener* listener) override;
  void ClearListeners() override;
  std::string ToString() const override;

 private:
  class Form;
  friend class Form;

  LocalConsentOptions _options;
  mutable std::mutex _mutex;
  std::optional<Consent> _consent;
  bool _updated = false;
  // Every listener call runs holding this, so ClearListeners (or dropping a form) waits for a
  // call in progress; recursive because a listener may drop its form from inside the call.
  std::recursive_mutex _listenerMutex;
  IConsentInfoUpdateListener* _updateListener = nullptr;
  IConsentFormListener* _formListener = nullptr;
  std::shared_ptr<bool> _formAlive;
  ServiceWorker _worker;
};

}  // namespace engine
