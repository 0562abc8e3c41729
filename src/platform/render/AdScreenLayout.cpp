#include "platform/render/AdScreenLayout.h"

#include "platform/scene/Camera.h"
#include "platform/services/LocalAdNetwork.h"

namespace engine {

bool AdScreenTakesPress(LocalAdNetwork* network, const Camera* camera, Vec2 screen) {
  if (network == nullptr) return false;
  const AdScreenState state = network->Screen();
  if (!state.visible) {
    if (!network->IsBannerVisible() || camera == nullptr) return false;
    const bool right = network->BannerStyle() == AdShowStyle::BannerRight;
    return AdScreenLayout::Banner(right, camera->CanvasSize()).Contains(camera->ScreenToCanvas(screen));
  }
  if (state.closeButtonVisible && camera != nullptr) {
    // A finger is not a pixel: the button takes presses a little outside its drawn edge.
    Rect hit = AdScreenLayout::CloseButton(camera->CanvasSize());
    hit = {hit.x - 24.0f, hit.y - 24.0f, hit.width + 48.0f, hit.height + 48.0f};
    if (hit.Contains(camera->ScreenToCanvas(screen))) network->Close();
  }
  return true;
}

}  // namespace engine
