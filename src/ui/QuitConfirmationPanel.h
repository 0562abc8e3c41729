#pragma once
// "Are you sure?": asked on the back key before quitting, and before a game in progress is thrown
// away (Restart or Menu on the pause screen, a new level played over the saved game). Two bodies:
// the plain one and one for a game with its score, its coins not yet paid and its twenties.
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
  // The main body with this confirm text ("Quit" on the back key); the decline reads "Stay" and
  // the line says the progress is kept.
  void ViewMain(const std::string& confirmationButtonText);
  // The main body's line in place of "Your progress is kept." (the tutorial is not kept).
  void SetDescription(const std::string& text);
  // The gameplay body with the two numbers.
  void ViewGameplay(int coinValue, int twentyValue, const std::string& confirmationButtonText);
  // The gameplay body for a game about to be thrown away: its score, the coins it picked up (paid
  // only at a game over, so lost with it) and its twenties; the decline button reads `declineText`.
  void ViewDiscardGame(int score, int coinValue, int twentyValue, const std::string& confirmationButtonText,
                       const std::string& declineText);

  void Show(PanelHandler onComplete = nullptr) override;
  using Panel::Hide;
  void Hide(PanelHandler onComplete = nullptr) override;

  engine::TextLabel* GetLabelButtonConfirm() const { return _labelButtonConfirm; }
  engine::TextLabel* GetLabelButtonDecline() const { return _labelButtonDecline; }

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
  engine::TextLabel* _labelButtonDecline = nullptr;
  engine::TextLabel* _labelGameplayDescription = nullptr;
};

}  // namespace game
