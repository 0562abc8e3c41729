#pragma once
// The dimming background shared by all popups. Opening a popup object itself was never
// finished: Show only dims the background (when no popup is open) and returns none.
#include <functional>
#include <string_view>

#include "platform/scene/Component.h"

namespace engine {
class GroupOpacity;
}

namespace game {

class Popup;

class PopupController final : public engine::Component {
 public:
  using PopupHandler = std::function<void(Popup&)>;

  static constexpr float BACKGROUND_ALPHA = 0.93f;
  static constexpr float BACKGROUND_FADE_TIME = 0.1f;

  void SetPopupsBackground(engine::GroupOpacity* background) { _popupsBackground = background; }
  engine::GroupOpacity* PopupsBackground() const { return _popupsBackground; }
  Popup* ActivePopup() const { return _activePopup; }
  void SetActivePopup(Popup* popup) { _activePopup = popup; }

  // With a popup open: nothing. Otherwise activates the background and fades it to 0.93 over
  // 0.1 s. Always returns none; `popupId` and `handler` are not used.
  Popup* Show(std::string_view popupId, PopupHandler handler);

 protected:
  void OnDestroy() override;

 private:
  engine::GroupOpacity* _popupsBackground = nullptr;
  Popup* _activePopup = nullptr;
};

}  // namespace game
