#pragma once
// The gameplay screen's one hint slot: a pill above the board that says what the game waits for
// or what just happened. Every message of the screen goes here, one at a time: a short notice
// ("Unlocks after next <b>Play</b>", "Best score today!") over an ability's aim ("Tap a row:
// clears 3 rows") over the tutorial's step over "Touch a chip to go on". A message that gives way
// comes back when the one in front of it goes.
//
// The slot sits between the top bar and the board's top edge, never over a cell (the screen
// tells it where the board's top is every frame); where that gap is too thin it grows upwards
// over the timer bar, never over the score. It is drawn on the "UI" layer, above the aim's dim and
// the chips raised over it, and steps aside while a dialog with its own dim covers the game.
#include <array>
#include <string>

#include "platform/tween/Tween.h"
#include "ui/Panel.h"

namespace engine {
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class GameplayMessagePanel final : public Panel {
 public:
  static constexpr float DEFAULT_TIME = 1.5f;
  // The slot's size in canvas pixels; it keeps clear of the gained-reward box and the video
  // button beside the board's upper rows.
  static constexpr float WIDTH = 780.0f;
  static constexpr float HEIGHT = 130.0f;
  static constexpr float MIN_HEIGHT = 96.0f;
  // Gaps kept to the board's frame below and to the top bar above.
  static constexpr float BOARD_GAP = 12.0f;
  // The top bar's lower edge and, when the gap above the board is too thin, the score block's.
  static constexpr float TOP_BAR_BOTTOM = 450.0f;
  static constexpr float SCORE_BLOCK_BOTTOM = 290.0f;

  // What is shown, from the least to the most urgent.
  enum class Channel { Waiting = 0, Tutorial = 1, Aim = 2, Notice = 3 };

  // The running hide timer of the notice.
  engine::Tween seq;

  static GameplayMessagePanel* Create(engine::SceneObject* parent);

  // Shows `value` as a notice, gone again `timer` seconds after the last call.
  void ViewText(const std::string& value, float timer = DEFAULT_TIME);
  // A message that stays until it is cleared (or replaced on the same channel).
  void SetMessage(Channel channel, const std::string& text);
  void ClearMessage(Channel channel);
  const std::string& Message(Channel channel) const { return _messages[static_cast<std::size_t>(channel)]; }
  // The text on screen now; empty when the slot is hidden.
  std::string ShownText() const;
  bool IsShown() const;

  // The overlay whose header the tutorial line is: however it goes (a game left from its pause
  // screen too), its line goes with it.
  void SetTutorialSource(const engine::SceneObject* overlay) { _tutorialSource = overlay; }

  // Whether a dialog with its own dim (a later sibling of `screen` on its canvas) is up over the
  // screen `screen`.
  static bool DialogOver(const engine::SceneObject* screen);

  // Every frame, from the screen: the board's top edge in canvas pixels from the bottom
  // (negative: no board; the slot then sits under the top bar). The slot takes its place above
  // it and looks again whether a dialog covers the game.
  void PlaceAbove(float boardTopCanvasY);

 protected:
  void OnDestroy() override;

 private:
  engine::TextLabel* _labelValue = nullptr;
  // The pill with the text (the object is active while there is a message and nothing covers
  // the game).
  engine::SceneObject* _body = nullptr;

  void Refresh();

  std::array<std::string, 4> _messages;
  float _boardTop = -1.0f;
  const engine::SceneObject* _tutorialSource = nullptr;
};

}  // namespace game
