#pragma once
// "Are you sure?": asked on the back key before quitting. Two bodies: the plain one of the main menu
// and one for a running game with the coins and twenties at stake.
#include <string>

#include "platform/core/Event.h"
#include "ui/Panel.h"

namespace engine {
class Button;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class QuitConfirmationPanel final : public Panel {
 public:
  engine::Event<Panel&> ConfirmClick;
  engine::Event<Panel&> DeclineClick;
  // True from Show until Hide.
  bool isShowing = false;

  static QuitConfirmationPanel* Create(engine::SceneObject* parent);

  void Init();
  // The main body with this confirm text ("Quit" on the back key).
  void ViewMain(const std::string& confirmationButtonText);
  // The gameplay body with the two numbers.
  void ViewGameplay(int coinValue, int twentyValue, const std::string& confirmationButtonText);

  void Show(PanelHandler onComplete = nullptr) override;
  using Panel::Hide;
  void Hide(PanelHandler onComplete = nullptr) override;

  engine::TextLabel* GetLabelButtonConfirm() const { return _labelButtonConfirm; }

 private:
  engine::SceneObject* _mainGroup = nullptr;
  engine::SceneObject* _gameplayGroup = nullptr;
  engine::TextLabel* _labelHeader = nullptr;
  engine::TextLabel* _labelCoinValue = nullptr;
  engine::TextLabel* _label20Value = nullptr;
  engine::TextLabel* _labelDescription = nullptr;
  engine::Button* _confirmButton = nullptr;
  engine::TextLabel* _labelButtonConfirm = nullptr;
  engine::Button* _declineButton = nullptr;
};

}  // namespace game
