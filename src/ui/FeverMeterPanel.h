#pragma once
// The fever meter: a bar 600 wide at full, two turning shines, a "COMBO FEVER" header that zooms in
// and leaves by itself after a while.
#include "ui/Panel.h"

namespace engine {
class RectTransform;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class FeverMeterPanel final : public Panel {
 public:
  static constexpr float LABEL_FADEOUT_TIME = 4.0f;
  static constexpr float BAR_WIDTH = 600.0f;
  static constexpr float BACKGROUND_SCALE = 0.4128179f;

  static FeverMeterPanel* Create(engine::SceneObject* parent);

  void Init();
  // Bar width 600 x value, clamped to 0..1.
  void SetProgress(float value);
  void ShowHeader(bool visible);
  void ShowBackground(bool visible);

  float LabelFadeoutTimeCurrent() const { return _labelFadeoutTimeCurrent; }

  engine::RectTransform* GetFillLine() const { return _fillLine; }
  engine::SceneObject* GetFeverBackgground() const { return _feverBackgground; }

 protected:
  void Update(float dt) override;

 private:
  engine::SceneObject* _feverBackgground = nullptr;
  engine::SceneObject* _shine1 = nullptr;
  engine::SceneObject* _shine2 = nullptr;
  engine::TextLabel* _labelComboFever = nullptr;
  engine::RectTransform* _fillLine = nullptr;
  bool _comboLabelIsVisible = false;

  float _labelFadeoutTimeCurrent = 0.0f;
};

}  // namespace game
