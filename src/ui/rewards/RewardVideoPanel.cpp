/*
 * Builds and drives a small rewarded-video button with two faces: a green circle that can be
 * pressed, or a grey circle with a countdown pill below it. Create assembles the objects and
 * leaves the panel unavailable, Init wires the press to RewardButtonClick, and the owner then
 * picks the face with SetAvailable and passes the remaining time to SetTimespan. Nothing here
 * counts time or grants a reward.
 */
#include "ui/rewards/RewardVideoPanel.h"

#include "fmt/format.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "ui/widgets/UiBuild.h"

namespace game {

RewardVideoPanel* RewardVideoPanel::Create(engine::SceneObject* parent, engine::Vec2 position) {
  engine::SceneObject* root = ui::MakeObject("RewardVideoPanel", parent, {0.5f, 0.5f}, position, {200.0f, 220.0f});
  auto* panel = root->AddComponent<RewardVideoPanel>();
  // The panel is drawn small beside the board: the press lands in a square wider than the
  // circle, a thumb's width (44 CSS pixels) on a 360-wide phone.
  panel->_iconRewardAvailable = ui::MakeButton("iconRewardAvailable", root, {0.5f, 0.5f}, {0.0f, 20.0f},
                                               {HIT_SIZE, HIT_SIZE}, "", engine::Color::Clear(), "rect", 68.0f);
  // The button's own face is clear, so this circle and the icon are what the player sees; as
  // children of the button object they are switched together with it in SetAvailable.
  ui::MakeImage("circle", panel->_iconRewardAvailable->Object(), {0.5f, 0.5f}, {}, {170.0f, 170.0f}, "circle",
                ui::colors::Grass);
  ui::MakeImage("videoIcon", panel->_iconRewardAvailable->Object(), {0.5f, 0.5f}, {0.0f, 0.0f}, {90.0f, 90.0f}, "video",
                ui::colors::Paper);
  panel->_iconRewardUnavailable = ui::MakeImage("iconRewardUnavailable", root, {0.5f, 0.5f}, {0.0f, 20.0f},
                                                {170.0f, 170.0f}, "circle", ui::colors::Slate)
                                      ->Object();
  ui::MakeImage("videoIcon", panel->_iconRewardUnavailable, {0.5f, 0.5f}, {}, {90.0f, 90.0f}, "video",
                ui::colors::Mist);
  // The countdown on a dark pill of its own, readable over the screen's light background and
  // over the board alike.
  panel->_timerPill =
      ui::MakeImage("timerPill", root, {0.5f, 0.5f}, {0.0f, -100.0f}, {236.0f, 90.0f}, "pill", ui::colors::Ink)
          ->Object();
  panel->_labelTimer = ui::MakeLabel("labelTimer", panel->_timerPill, {0.5f, 0.5f}, {}, {220.0f, 84.0f}, "02:00", 62.0f,
                                     ui::colors::Paper);
  panel->SetAvailable(false);
  return panel;
}

void RewardVideoPanel::Init() {
  // A second Init must not add a second handler, which would raise RewardButtonClick twice for one
  // press. Each call still puts the panel back to unavailable.
  if (!_initialised) {
    _initialised = true;
    if (_iconRewardAvailable != nullptr) {
      _iconRewardAvailable->Click.Add([this] { RewardButtonClick.Invoke(*this); }, this);
    }
  }
  SetAvailable(false);
}

void RewardVideoPanel::SetAvailable(bool available) {
  if (_iconRewardAvailable != nullptr) _iconRewardAvailable->Object()->SetActive(available);
  if (_timerPill != nullptr) _timerPill->SetActive(!available);
  if (_iconRewardUnavailable != nullptr) _iconRewardUnavailable->SetActive(!available);
}

void RewardVideoPanel::SetTimespan(engine::TimeSpan span) {
  if (_labelTimer == nullptr) return;
  const engine::TimeSpan left = span.Duration();
  const long long shown = static_cast<long long>(left.Minutes()) * 60 + left.Seconds();
  // The label is rewritten only when the second changes or its text no longer matches what was
  // last written here, so frequent calls stay cheap. For 2 minutes 5 seconds, shown is 2 * 60 + 5
  // = 125.
  if (_shownSeconds == shown && _labelTimer->Text() == _shownText) return;  // nobody else wrote it
  _shownSeconds = shown;
  _shownText = FormatTimespan(span);
  _labelTimer->SetText(_shownText);
}

void RewardVideoPanel::SetVisible(bool visible) { Object()->SetActive(visible); }

// No separate flag is kept: the answer is the active state that SetAvailable gave the button
// object, and a panel without a button reports false.
bool RewardVideoPanel::IsAvailable() const {
  return _iconRewardAvailable != nullptr && _iconRewardAvailable->Object()->ActiveSelf();
}

// Both fields are padded to two digits, so 2 minutes 5 seconds reads "02:05"; there is no field
// for hours.
std::string RewardVideoPanel::FormatTimespan(engine::TimeSpan span) {
  const engine::TimeSpan left = span.Duration();
  return fmt::format("{0:02}:{1:02}", left.Minutes(), left.Seconds());
}

}  // namespace game
