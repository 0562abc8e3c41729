/*
 * Asks for a rating with five star buttons and a close button. A tap on any star records that a
 * rating was given, logs the star and hides the dialog; only the fifth also opens the store page.
 * Create builds the buttons and Init, called after it, gives them their actions.
 */
#include "ui/dialogs/RateUsPanel.h"

#include "persistence/Profile.h"
#include "platform/scene/Button.h"
#include "platform/scene/SceneObject.h"
#include "services/EventLogger.h"
#include "services/WebUtils.h"
#include "ui/widgets/UiBuild.h"

namespace game {

RateUsPanel* RateUsPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object = ui::MakePanelRoot("RateUsPanel", parent);
  auto* panel = object->AddComponent<RateUsPanel>();
  ui::MakeBackdrop("dim", object, ui::colors::Dim);
  engine::SceneObject* card = ui::MakeCard("card", object, {0.0f, 0.0f}, {920.0f, 640.0f});
  ui::MakeLabel("labelTitle", card, {0.5f, 1.0f}, {0.0f, -120.0f}, {800.0f, 110.0f}, "Enjoying the game?", 64.0f);
  ui::MakeLabel("labelBody", card, {0.5f, 1.0f}, {0.0f, -220.0f}, {800.0f, 80.0f}, "Tap a star to rate it", 42.0f,
                ui::colors::Slate, false);
  // Five stars in a row, one star on the left.
  for (int i = 0; i < 5; ++i) {
    // Star centres run from -320 to 320 in steps of 160; at 140 wide they stand 20 apart, centred
    // on the card.
    const engine::Vec2 position{-320.0f + 160.0f * static_cast<float>(i), -70.0f};
    engine::Button* star = ui::MakeButton(i < 4 ? "doNotRate" + std::to_string(i) : std::string("5star"), card,
                                          {0.5f, 0.5f}, position, {140.0f, 140.0f}, "", ui::colors::Sun, "star");
    if (i < 4) {
      panel->_doNotRate.push_back(star);
    } else {
      panel->_5star = star;
    }
  }
  panel->_buttonClose = ui::MakeCloseButton("buttonClose", card);
  return panel;
}

void RateUsPanel::Init() {
  // Saves at once, so the answer is not lost if the game closes right after. The click handlers
  // keep copies of this lambda, as the local one is gone by the time of a tap.
  auto markRated = [] {
    Profile::CurrentSave().ratingWasGiven = true;
    Profile::Save();
  };
  if (_5star != nullptr) {
    _5star->Click.Add(
        [this, markRated] {
          WebUtils::OpenStorePage();
          markRated();
          EventLogger::Log(EventLogger::Events::RATE_US_5);
          Hide();
        },
        this);
  }
  for (std::size_t i = 0; i < _doNotRate.size(); ++i) {
    if (_doNotRate[i] == nullptr) continue;
    // Turns the index into the number of stars: index 0 is one star, index 3 is four. Captured by
    // value, so each button keeps its own number.
    const int position = static_cast<int>(i) + 1;
    _doNotRate[i]->Click.Add(
        [this, markRated, position] {
          markRated();
          EventLogger::Log(EventLogger::RateUsEvent(position));
          Hide();
        },
        this);
  }
  // Closing changes nothing: the dialog comes back at the next launch.
  if (_buttonClose != nullptr) _buttonClose->Click.Add([this] { Hide(); }, this);
}

}  // namespace game
