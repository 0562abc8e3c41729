/*
 * Dims the screen behind popups by fading in one shared background, and stops that fade when the
 * controller goes away.
 */
#include "ui/dialogs/PopupController.h"

#include "platform/core/Current.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenEngine.h"
#include "ui/dialogs/Popup.h"

namespace game {

Popup* PopupController::Show(std::string_view /*popupId*/, PopupHandler /*handler*/) {
  if (_activePopup != nullptr || _popupsBackground == nullptr) return nullptr;
  engine::GroupOpacity* background = _popupsBackground;
  background->Object()->SetActive(true);
  engine::TweenTo<float>(
      background, [background] { return background->Alpha(); }, [background](float a) { background->SetAlpha(a); },
      BACKGROUND_ALPHA, BACKGROUND_FADE_TIME);
  return nullptr;
}

void PopupController::OnDestroy() {
  // At teardown the tween engine may already be gone, hence TryGet. The fade's lambdas hold the
  // raw background pointer, so they must not outlive it.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet(); tweens && _popupsBackground) {
    tweens->Kill(_popupsBackground);
  }
}

}  // namespace game
