/*
 * Forwards a tap to the shared sound controller as a one-shot effect.
 */
#include "presentation/ClickSFX.h"

#include "presentation/SoundController.h"

namespace game {

void ClickSFX::OnPointerClick(const engine::PointerEventData& /*data*/) { SoundController::Instance().PlaySFX(_clip); }

}  // namespace game
