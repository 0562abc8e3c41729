#pragma once
// The tutorial's overlay over the board, with a header line.
#include <string>

#include "ui/Panel.h"

namespace engine {
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class GameplayMessagePanel;
class Table;

class TableHighlightPanel final : public Panel {
 public:
  static constexpr float HIDE_TIME = 0.5f;

  static TableHighlightPanel* Create(engine::SceneObject* parent);

  void Init(Table* table) { _table = table; }
  void SetHintSlot(GameplayMessagePanel* slot);
  void SetHeader(const std::string& text);
  // Full opacity at once and `onComplete` at once; no ShowAnimationEnd.
  void Show(PanelHandler onComplete = nullptr) override;
  // Fades out over 0.5 s, deactivates, `onComplete`; no HideAnimationEnd.
  using Panel::Hide;
  void Hide(PanelHandler onComplete = nullptr) override;

 private:
  engine::TextLabel* _labelHeader = nullptr;
  Table* _table = nullptr;
  // The gameplay screen's hint slot: the header is said there, above the board, while the
  // overlay is up (without one the header is drawn on the overlay itself).
  GameplayMessagePanel* _hintSlot = nullptr;
};

}  // namespace game
