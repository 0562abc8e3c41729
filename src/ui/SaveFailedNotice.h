#pragma once
// The note that a save could not be written (a full disk, a folder that refuses writes): a short
// message over the foot of the board, clear of its top rows, the top bar and the buttons, that
// goes away by itself. The game keeps trying at every later save; the note comes again only after saving has
// worked in between.
#include <string>

#include "platform/tween/Tween.h"
#include "ui/Panel.h"

namespace engine {
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class SaveFailedNotice final : public Panel {
 public:
  static constexpr float SHOW_TIME = 4.0f;
  static constexpr const char* TEXT = "Your progress could not be saved. Is the disk full? The game keeps trying.";

  engine::Tween seq;

  static SaveFailedNotice* Create(engine::SceneObject* parent);

  // Shows the note for SHOW_TIME seconds.
  void ShowNotice();

 protected:
  void OnDestroy() override;

 private:
  engine::TextLabel* _labelValue = nullptr;
};

}  // namespace game
