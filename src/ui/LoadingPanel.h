#pragma once
// The full-screen overlay shown while a full-screen ad is up or awaited: a turning spinner and a
// line of text under it.
#include <string>

#include "ui/Panel.h"

namespace engine {
class Image;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class LoadingPanel final : public Panel {
 public:
  static constexpr float SPIN_TIME = 2.0f;

  // Builds it hidden; the spinner turns from the start.
  static LoadingPanel* Create(engine::SceneObject* parent);
  // The one in the current scene, found on first use and remembered (null when there is none).
  static LoadingPanel* Singleton();

  void SetSubtext(const std::string& text);

 protected:
  void OnDestroy() override;

 private:
  engine::TextLabel* _labelSubtext = nullptr;
  engine::Image* _loadingImage = nullptr;
};

}  // namespace game
