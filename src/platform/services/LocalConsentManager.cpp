/*
 * Answers consent requests with configured results, as delayed jobs on _worker. The expected order
 * is RequestConsentInfoUpdate, then ShouldShowConsentDialog, then CreateConsentForm with Load and,
 * once loaded, Show; closing the form stores the answer that GetConsent returns. Jobs hold
 * _listenerMutex while they call listeners, and take _mutex inside it only for the consent state.
 * _mutex is released before a listener runs, so the listener may call GetConsent or
 * ShouldShowConsentDialog.
 */
#include "platform/services/LocalConsentManager.h"

namespace engine {

// Keeps a reference to its manager and locks the manager's mutex even when destroyed, so the
// manager must outlive its forms.
class LocalConsentManager::Form final : public IConsentForm {
 public:
  Form(LocalConsentManager& owner, std::shared_ptr<bool> alive) : _owner(owner), _alive(std::move(alive)) {}
  ~Form() override {
    std::lock_guard<std::recursive_mutex> lock(_owner._listenerMutex);
    *_alive = false;
  }

  void Load() override {
    _owner._worker.Schedule(_owner._options.delaySeconds, [this, alive = _alive] {
      std::lock_guard<std::recursive_mutex> lock(_owner._listenerMutex);
      if (!*alive || _owner._formListener == nullptr) return;
      if (_owner._options.formFails) {
        _owner._formListener->OnConsentFormError("the consent form could not be loaded");
        return;
      }
      _loaded = true;
      _owner._formListener->OnConsentFormLoaded();
    });
  }

  // Queues two steps, opening now and closing after twice the delay, which is 0.1 seconds with the
  // default 0.05. Show must wait for OnConsentFormLoaded: called right after Load, its opening
  // step is due before the load ends and reports an error.
  void Show() override {
    _owner._worker.Schedule(0.0, [this, alive = _alive] {
      std::lock_guard<std::recursive_mutex> lock(_owner._listenerMutex);
      if (!*alive || _owner._formListener == nullptr) return;
      if (!_loaded) {
        _owner._formListener->OnConsentFormError("the consent form is not loaded");
        return;
      }
      _showing = true;
      _owner._formListener->OnConsentFormOpened();
    });
    // The player answers after a moment.
    _owner._worker.Schedule(_owner._options.delaySeconds * 2, [this, alive = _alive] {
      std::lock_guard<std::recursive_mutex> lock(_owner._listenerMutex);
      // _showing is set only by a successful opening, so a form that was not loaded stores no
      // answer. After two quick Show calls, the first closing step clears the flag and the second
      // does nothing.
      if (!*alive || !_showing) return;
      _showing = false;
      {
        std::lock_guard<std::mutex> state(_owner._mutex);
        _owner._consent = _owner._options.answer;
      }
      // The answer is already stored by now, even if the listeners were cleared while the form was
      // open.
      if (_owner._formListener != nullptr) _owner._formListener->OnConsentFormClosed(_owner._options.answer);
    });
  }

  // Written on the worker while holding the listener mutex; read the same way.
  bool IsLoaded() const override {
    std::lock_guard<std::recursive_mutex> lock(_owner._listenerMutex);
    return _loaded;
  }
  bool IsShowing() const override {
    std::lock_guard<std::recursive_mutex> lock(_owner._listenerMutex);
    return _showing;
  }

 private:
  LocalConsentManager& _owner;
  std::shared_ptr<bool> _alive;
  bool _loaded = false;
  bool _showing = false;
};

LocalConsentManager::LocalConsentManager(LocalConsentOptions options, ServiceTimeline* timeline)
    : _options(options), _worker(timeline) {}

LocalConsentManager::~LocalConsentManager() { _worker.Stop(); }

// One listener is kept, so a second request before the first answer sends both answers to the
// newer listener.
void LocalConsentManager::RequestConsentInfoUpdate(const std::string& appKey, IConsentInfoUpdateListener* listener) {
  (void)appKey;
  {
    std::lock_guard<std::recursive_mutex> lock(_listenerMutex);
    _updateListener = listener;
  }
  _worker.Schedule(_options.delaySeconds, [this] {
    std::lock_guard<std::recursive_mutex> lock(_listenerMutex);
    // A failure leaves _updated as it was, so after a failed first update ShouldShowConsentDialog
    // stays false.
    if (_options.updateFails) {
      if (_updateListener != nullptr) _updateListener->OnFailedToUpdateConsentInfo("no consent information");
      return;
    }
    Consent consent;
    {
      std::lock_guard<std::mutex> state(_mutex);
      _updated = true;
      if (!_options.dialogRequired) {
        _consent = Consent{Consent::Status::Personalized, _options.zone, true};
      }
      // When a dialog is required and not yet answered, the listener gets Unknown, but that value
      // is not stored; _consent stays empty, which keeps ShouldShowConsentDialog true.
      consent = _consent.value_or(Consent{Consent::Status::Unknown, Consent::Zone::Gdpr, false});
    }
    if (_updateListener != nullptr) _updateListener->OnConsentInfoUpdated(consent);
  });
}

bool LocalConsentManager::ShouldShowConsentDialog() {
  std::lock_guard<std::mutex> lock(_mutex);
  return _updated && _options.dialogRequired && !_consent.has_value();
}

std::optional<Consent> LocalConsentManager::GetConsent() {
  std::lock_guard<std::mutex> lock(_mutex);
  return _consent;
}

std::unique_ptr<IConsentForm> LocalConsentManager::CreateConsentForm(IConsentFormListener* listener) {
  // Returns before touching the listener or the flag, so an earlier form goes on reporting.
  if (_options.formUnavailable) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(_listenerMutex);
  _formListener = listener;
  // The flag is shared with the older form, whose pending steps then stop at their check; the new
  // form gets a flag of its own.
  if (_formAlive) *_formAlive = false;  // only the newest form reports
  _formAlive = std::make_shared<bool>(true);
  return std::make_unique<Form>(*this, _formAlive);
}

void LocalConsentManager::ClearListeners() {
  std::lock_guard<std::recursive_mutex> lock(_listenerMutex);
  _updateListener = nullptr;
  _formListener = nullptr;
}

std::string LocalConsentManager::ToString() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return std::string("LocalConsentManager{dialogRequired:") + (_options.dialogRequired ? "true" : "false") +
         ", consent:" + (_consent ? _consent->ToString() : std::string("none")) + "}";
}

}  // namespace engine
