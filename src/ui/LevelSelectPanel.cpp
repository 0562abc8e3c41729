/*
 * Builds a menu of five level entries and keeps one of them selected. Create lays out the objects,
 * and Init must follow to connect them. Taps, the preselection in Init and ForceSelectButton all
 * go through the ButtonClick event, whose handler SelectButton moves the highlight and remembers
 * the choice; no level is started here. Separately, changes of the coin balance decide which of
 * the three priced entries can be tapped, until OnDestroy ends that subscription.
 */
#include "ui/LevelSelectPanel.h"

#include <fmt/format.h>

#include "persistence/Coins.h"
#include "platform/core/Current.h"
#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "services/RemoteConfig.h"
#include "ui/UiBuild.h"

namespace game {

namespace {

// One row of the layout table. modeId only names the scene object, for example "button_easy".
struct Entry {
  const char* modeId;
  const char* caption;
  engine::Vec2 position;
  engine::Vec2 size;
  engine::Color color;
};

// The continue entry is a wide pill above the row of the four levels.
constexpr Entry ENTRIES[LevelSelectPanel::BUTTON_COUNT] = {
    {"continue", "Continue", {0.0f, 170.0f}, {440.0f, 120.0f}, ui::colors::Sky},
    {"easy", "Easy", {-345.0f, -40.0f}, {190.0f, 190.0f}, ui::colors::Grass},
    {"medium", "Medium", {-115.0f, -40.0f}, {190.0f, 190.0f}, ui::colors::Sun},
    {"hard", "Hard", {115.0f, -40.0f}, {190.0f, 190.0f}, ui::colors::Coral},
    {"infinity", "Infinity", {345.0f, -40.0f}, {190.0f, 190.0f}, ui::colors::Grape},
};

engine::Button* MakeEntry(engine::SceneObject* parent, const Entry& entry) {
  engine::SceneObject* object =
      ui::MakeObject(std::string("button_") + entry.modeId, parent, {0.5f, 0.5f}, entry.position, entry.size);
  // The look follows from the size: 440 by 120 is wider than tall, so it gets the pill and the
  // larger caption; 190 by 190 is not, so it gets the square shape.
  const char* shape = entry.size.x > entry.size.y ? "pill" : "button";
  // The highlight is the entry's first child: a white rim drawn behind the face while selected.
  engine::Image* highlight = ui::MakeImage("highlight", object, {0.5f, 0.5f}, {0.0f, 0.0f},
                                           {entry.size.x + 26.0f, entry.size.y + 26.0f}, shape, ui::colors::Paper);
  highlight->Object()->SetActive(false);
  // ReactToCoinsValue finds this child by the name "face". The caption is its sibling, so fading
  // the face leaves the text at full strength.
  engine::SceneObject* faceObject = ui::MakeStretched("face", object);
  auto* face = faceObject->AddComponent<engine::Image>();
  face->SetSprite(shape);
  face->SetColor(entry.color);
  auto* button = object->AddComponent<engine::Button>();
  ui::MakeLabel("label", object, {0.5f, 0.5f}, {0.0f, 0.0f}, entry.size, entry.caption,
                entry.size.x > entry.size.y ? 52.0f : 40.0f, ui::colors::Paper);
  return button;
}

// A small price tag under an entry that costs coins.
void MakePriceTag(engine::Button* button, int price) {
  // A price of zero or less means the entry is free and gets no tag.
  if (price <= 0) return;
  engine::SceneObject* tag = ui::MakeObject("price", button->Object(), {0.5f, 0.0f}, {0.0f, -18.0f}, {150.0f, 54.0f});
  auto* background = tag->AddComponent<engine::Image>();
  background->SetSprite("pill");
  background->SetColor(ui::colors::Ink);
  // Keeps the tag's background from catching taps meant for the entry.
  background->SetRaycastTarget(false);
  ui::MakeImage("coinIcon", tag, {0.0f, 0.5f}, {30.0f, 0.0f}, {38.0f, 38.0f}, "coin", ui::colors::Sun);
  ui::MakeLabel("valueLabel", tag, {0.5f, 0.5f}, {16.0f, 0.0f}, {100.0f, 54.0f}, fmt::format("{0}", price), 32.0f,
                ui::colors::Paper);
}

}  // namespace

LevelSelectPanel* LevelSelectPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object = ui::MakeObject("LevelSelectPanel", parent, {0.5f, 0.5f}, {0.0f, -60.0f},
                                               {1000.0f, 480.0f});
  object->AddComponent<engine::GroupOpacity>();
  auto* panel = object->AddComponent<LevelSelectPanel>();
  // Members are tied to ENTRIES by index, so reordering the table means changing these lines too.
  panel->_buttonContinue = MakeEntry(object, ENTRIES[0]);
  panel->_button5 = MakeEntry(object, ENTRIES[1]);
  panel->_button10 = MakeEntry(object, ENTRIES[2]);
  panel->_button15 = MakeEntry(object, ENTRIES[3]);
  panel->_buttonInfinity = MakeEntry(object, ENTRIES[4]);
  return panel;
}

void LevelSelectPanel::Init() {
  // A second run would raise ButtonClick twice per tap and overwrite the id of the first coin
  // subscription, which could then no longer be removed.
  if (_initialised) return;
  _initialised = true;
  // Must be added before the preselection below, or Easy would be announced without being
  // highlighted.
  ButtonClick.Add([this](engine::Button& button) { SelectButton(button); }, this);
  SetContinueButtonVisible(false);
  for (engine::Button* button : Buttons()) {
    if (button == nullptr) continue;
    button->Click.Add([this, button] { ButtonClick.Invoke(*button); }, this);
  }
  // Preselects Easy through the event, so listeners added to ButtonClick before Init hear it and
  // later ones do not.
  if (_button5 != nullptr) ButtonClick.Invoke(*_button5);

  if (engine::Current<RemoteConfig>::TryGet() != nullptr) {
    MakePriceTag(_button10, RemoteConfig::GetCostOfMediumMode());
    MakePriceTag(_button15, RemoteConfig::GetCostOfHardMode());
    MakePriceTag(_buttonInfinity, RemoteConfig::GetCostOfInfinityMode());
  }
  // Remembered so that OnDestroy can tell whether the current balance object is still the one
  // subscribed to.
  _coins = &Coins::Instance();
  _coinsSubscription = Coins::ValueUpdate().Add([this](int coins) { ReactToCoinsValue(coins); });
  // Applies the present balance at once instead of waiting for the next change.
  ReactToCoinsValue(Coins::Value());
}

void LevelSelectPanel::SelectButton(engine::Button& button) {
  for (engine::Button* entry : Buttons()) {
    if (entry == nullptr) continue;
    const bool selected = entry == &button;
    // Relies on MakeEntry creating the highlight first; a child placed before it would be toggled
    // instead.
    if (engine::SceneObject* highlight = entry->Object()->Child(0)) highlight->SetActive(selected);
    ui::SetScale(entry->Object(), selected ? SELECTED_SCALE : 1.0f);
  }
  _selected = &button;
}

// A balance equal to the price is enough: at a price of 100, 100 coins leave the entry tappable
// and 99 disable and fade it. Continue and Easy are never checked.
void LevelSelectPanel::ReactToCoinsValue(int coins) {
  auto apply = [](engine::Button* button, bool tappable) {
    if (button == nullptr) return;
    button->SetInteractable(tappable);
    // An entry the player cannot pay for is drawn faded.
    if (engine::SceneObject* face = button->Object()->FindChild("face")) {
      face->GetComponent<engine::Image>()->SetAlpha(tappable ? 1.0f : 0.4f);
    }
  };
  // Without the remote configuration there are no prices to check.
  if (engine::Current<RemoteConfig>::TryGet() == nullptr) return;
  apply(_button10, coins >= RemoteConfig::GetCostOfMediumMode());
  apply(_button15, coins >= RemoteConfig::GetCostOfHardMode());
  // Free by default; a price set remotely is checked like the others.
  apply(_buttonInfinity, coins >= RemoteConfig::GetCostOfInfinityMode());
}

// Raises the same event as a tap, so listeners react alike. An index out of range or an entry that
// was not built is ignored.
void LevelSelectPanel::ForceSelectButton(int index) {
  const auto buttons = Buttons();
  if (index < 0 || index >= BUTTON_COUNT || buttons[index] == nullptr) return;
  ButtonClick.Invoke(*buttons[index]);
}

void LevelSelectPanel::SetContinueButtonVisible(bool visible) {
  if (_buttonContinue != nullptr) _buttonContinue->Object()->SetActive(visible);
}

void LevelSelectPanel::OnDestroy() {
  // The balance lives with the application; it may outlive the scene or be gone already.
  if (_coinsSubscription != 0 && engine::Current<Coins>::TryGet() == _coins) Coins::ValueUpdate().Remove(_coinsSubscription);
  // Zero stands for no subscription, so a repeated call removes nothing.
  _coinsSubscription = 0;
  Panel::OnDestroy();
}

}  // namespace game
