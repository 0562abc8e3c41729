#pragma once
// What a player does with each panel the game can show: a dialog is answered with one of its
// buttons (the first one showing, in the order listed), the continue offer is the bot's own
// choice, an ad and the game-over screen are waited out or end the game, and the screens and
// overlays of play need nothing. Whatever dialog is drawn on top is the one answered, so a
// wheel opened over an unlock dialog is closed before the dialog under it.
//
// Every panel the game builds has a line here; a test walks the game's panels to keep it so.
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game::sim {

enum class PanelRole {
  Screen,         // a screen or overlay of play: nothing to answer
  Dialog,         // waits for one of its buttons
  ContinueOffer,  // the continue offer: the player's choice
  GameOver,       // the game has ended
  Ad,             // an ad or its lead-in: waited out
};

struct PanelAnswer {
  const char* panel;  // the panel's object name
  PanelRole role;
  std::vector<const char*> buttons;  // for a dialog: the buttons to press, first one showing wins
};

const std::vector<PanelAnswer>& PanelAnswers();
// The line for the panel so named, or null for a panel nobody has answered yet.
const PanelAnswer* AnswerFor(std::string_view panel);

// Finds the game's dialogs once (they are built at start-up and stay) and tells which one,
// of those showing, is drawn on top.
class DialogWatch {
 public:
  explicit DialogWatch(engine::Scene& scene);
  // The dialog drawn on top, or null when none is showing.
  engine::SceneObject* Top();
  // The button to press on `dialog`, or null while none of its buttons shows yet.
  engine::SceneObject* ButtonToPress(engine::SceneObject& dialog);

 private:
  engine::Scene& _scene;
  std::vector<std::pair<engine::SceneObject*, const PanelAnswer*>> _dialogs;
};

}  // namespace game::sim
