#include "ui/menu/LevelSelectPanel.h"

#include <fmt/format.h>

#include "persistence/Coins.h"
#include "platform/core/Current.h"
#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/PointerEvents.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/TweenEngine.h"
#include "services/RemoteConfig.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {

struct Entry {
  const char* modeId;
  const char* caption;
  engine::Vec2 position;
  engine::Vec2 size;
  engine::Color color;
};

// The continue entry is a wide pill above the row of the four levels (44 CSS px high at 360 wide:
// it shows unselected, at its own size, whenever another level is picked over a saved game).
constexpr Entry ENTRIES[LevelSelectPanel::BUTTON_COUNT] = {
    {"continue", "Continue", {0.0f, 180.0f}, {440.0f, ui::THUMB_BUTTON}, ui::colors::Sky},
    {"easy", "Easy", {-370.0f, -20.0f}, {200.0f, 180.0f}, ui::colors::Grass},
    {"medium", "Medium", {-123.0f, -20.0f}, {200.0f, 180.0f}, ui::colors::Sun},
    {"hard", "Hard", {123.0f, -20.0f}, {200.0f, 180.0f}, ui::colors::Coral},
    {"infinity", "Infinity", {370.0f, -20.0f}, {200.0f, 180.0f}, ui::colors::Grape},
};

engine::Button* MakeEntry(engine::SceneObject* parent, const Entry& entry) {
  engine::SceneObject* object =
      ui::MakeObject(std::string("button_") + entry.modeId, parent, {0.5f, 0.5f}, entry.position, entry.size);
  const char* shape = entry.size.x > entry.size.y ? "pill" : "button";
  // The highlight is the entry's first child: a white rim drawn behind the face while selected.
  engine::Image* highlight = ui::MakeImage("highlight", object, {0.5f, 0.5f}, {0.0f, 0.0f},
                                           {entry.size.x + 26.0f, entry.size.y + 26.0f}, shape, ui::colors::Paper);
  highlight->Object()->SetActive(false);
  engine::SceneObject* faceObject = ui::MakeStretched("face", object);
  auto* face = faceObject->AddComponent<engine::Image>();
  face->SetSprite(shape);
  face->SetColor(entry.color);
  auto* button = object->AddComponent<engine::Button>();
  // The caption keeps clear of the rounded edges (it shrinks rather than touch them).
  ui::MakeLabel("label", object, {0.5f, 0.5f}, {0.0f, 0.0f}, {entry.size.x - 36.0f, entry.size.y - 30.0f},
                entry.caption, entry.size.x > entry.size.y ? 52.0f : 44.0f, ui::ReadableOn(entry.color))
      ->SetWordWrap(false);
  return button;
}

// A small price tag under an entry that costs coins.
void MakePriceTag(engine::Button* button, int price) {
  if (price <= 0) return;
  // Under the button with a gap, so it never covers the button's face.
  engine::SceneObject* tag = ui::MakeObject("price", button->Object(), {0.5f, 0.0f}, {0.0f, -52.0f}, {150.0f, 54.0f});
  auto* background = tag->AddComponent<engine::Image>();
  background->SetSprite("pill");
  background->SetColor(ui::colors::Ink);
  background->SetRaycastTarget(false);
  ui::MakeImage("coinIcon", tag, {0.0f, 0.5f}, {30.0f, 0.0f}, {38.0f, 38.0f}, "coin", ui::colors::Sun);
  ui::MakeLabel("valueLabel", tag, {0.5f, 0.5f}, {16.0f, 0.0f}, {100.0f, 54.0f}, fmt::format("{0}", price), 32.0f,
                ui::colors::Paper);
}

// Told of every tap on a priced entry, also while the entry does not take taps: then it says how
// many coins are missing.
class ShortOfCoinsHint final : public engine::Component, public engine::IPointerClickHandler {
 public:
  std::function<int()> price;
  LevelSelectPanel* panel = nullptr;
  void OnPointerClick(const engine::PointerEventData&) override {
    auto* button = GetComponent<engine::Button>();
    if (button == nullptr || button->IsInteractable() || !price || panel == nullptr) return;
    const int missing = price() - Coins::Value();
    if (missing > 0) panel->ShowMissingCoins(missing);
  }
};

}  // namespace

LevelSelectPanel* LevelSelectPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object =
      ui::MakeObject("LevelSelectPanel", parent, {0.5f, 0.5f}, {0.0f, -60.0f}, {1000.0f, 480.0f});
  object->AddComponent<engine::GroupOpacity>();
  auto* panel = object->AddComponent<LevelSelectPanel>();
  panel->_buttonContinue = MakeEntry(object, ENTRIES[0]);
  panel->_button5 = MakeEntry(object, ENTRIES[1]);
  panel->_button10 = MakeEntry(object, ENTRIES[2]);
  panel->_button15 = MakeEntry(object, ENTRIES[3]);
  panel->_buttonInfinity = MakeEntry(object, ENTRIES[4]);
  // Between the price tags (a selected entry's grown too) and the play button's cost tag, which
  // comes closest on the shortest screens (9:16).
  engine::SceneObject* hint = ui::MakeObject("missingCoins", object, {0.5f, 0.5f}, {0.0f, -242.0f}, {600.0f, 56.0f});
  ui::MakeImage("pill", hint, {0.5f, 0.5f}, {}, {600.0f, 56.0f}, "pill", ui::colors::Coral);
  panel->_labelMissingCoins =
      ui::MakeLabel("label", hint, {0.5f, 0.5f}, {}, {560.0f, 50.0f}, "", 36.0f, ui::colors::Paper);
  hint->SetActive(false);
  return panel;
}

void LevelSelectPanel::Init() {
  if (_initialised) return;
  _initialised = true;
  ButtonClick.Add([this](engine::Button& button) { SelectButton(button); }, this);
  SetContinueButtonVisible(false);
  for (engine::Button* button : Buttons()) {
    if (button == nullptr) continue;
    button->Click.Add([this, button] { ButtonClick.Invoke(*button); }, this);
  }
  if (_button5 != nullptr) ButtonClick.Invoke(*_button5);

  if (engine::Current<RemoteConfig>::TryGet() != nullptr) {
    MakePriceTag(_button10, RemoteConfig::GetCostOfMediumMode());
    MakePriceTag(_button15, RemoteConfig::GetCostOfHardMode());
    MakePriceTag(_buttonInfinity, RemoteConfig::GetCostOfInfinityMode());
    const std::pair<engine::Button*, std::function<int()>> priced[] = {
        {_button10, [] { return RemoteConfig::GetCostOfMediumMode(); }},
        {_button15, [] { return RemoteConfig::GetCostOfHardMode(); }},
        {_buttonInfinity, [] { return RemoteConfig::GetCostOfInfinityMode(); }}};
    for (const auto& entry : priced) {
      if (entry.first == nullptr) continue;
      auto* hint = entry.first->Object()->AddComponent<ShortOfCoinsHint>();
      hint->price = entry.second;
      hint->panel = this;
    }
  }
  _coins = &Coins::Instance();
  _coinsSubscription = Coins::ValueUpdate().Add([this](int coins) { ReactToCoinsValue(coins); });
  ReactToCoinsValue(Coins::Value());
}

void LevelSelectPanel::SelectButton(engine::Button& button) {
  for (engine::Button* entry : Buttons()) {
    if (entry == nullptr) continue;
    const bool selected = entry == &button;
    if (engine::SceneObject* highlight = entry->Object()->Child(0)) highlight->SetActive(selected);
    ui::SetScale(entry->Object(), selected ? SELECTED_SCALE : 1.0f);
  }
  _selected = &button;
  RefreshContinueEntry();
  // A level the player can play is picked: the note of coins missing for another one goes.
  if (_labelMissingCoins != nullptr) {
    engine::SceneObject* hint = _labelMissingCoins->Object()->Parent();
    engine::KillTweens(hint);
    hint->SetActive(false);
  }
}

void LevelSelectPanel::ReactToCoinsValue(int coins) {
  auto apply = [](engine::Button* button, bool tappable) {
    if (button == nullptr) return;
    button->SetInteractable(tappable);
    // An entry the player cannot pay for is drawn in grey, its caption still readable on it.
    engine::Color color = ui::colors::Slate;
    for (const Entry& entry : ENTRIES) {
      if (tappable && button->Object()->Name() == std::string("button_") + entry.modeId) color = entry.color;
    }
    if (engine::SceneObject* face = button->Object()->FindChild("face")) {
      face->GetComponent<engine::Image>()->SetColor(color);
    }
    if (engine::SceneObject* label = button->Object()->FindChild("label")) {
      label->GetComponent<engine::TextLabel>()->SetColor(ui::ReadableOn(color));
    }
  };
  // Without the remote configuration there are no prices to check.
  if (engine::Current<RemoteConfig>::TryGet() == nullptr) return;
  apply(_button10, coins >= RemoteConfig::GetCostOfMediumMode());
  apply(_button15, coins >= RemoteConfig::GetCostOfHardMode());
  // Free by default; a price set remotely is checked like the others.
  apply(_buttonInfinity, coins >= RemoteConfig::GetCostOfInfinityMode());
}

void LevelSelectPanel::ShowMissingCoins(int missing) {
  if (_labelMissingCoins == nullptr) return;
  engine::SceneObject* hint = _labelMissingCoins->Object()->Parent();
  _labelMissingCoins->SetText(fmt::format("{0} more {1} needed", missing, missing == 1 ? "coin" : "coins"));
  hint->SetActive(true);
  engine::KillTweens(hint);
  engine::NewSequence(hint).AppendInterval(MISSING_COINS_TIME).AppendCallback([hint] { hint->SetActive(false); });
}

void LevelSelectPanel::ForceSelectButton(int index) {
  const auto buttons = Buttons();
  if (index < 0 || index >= BUTTON_COUNT || buttons[index] == nullptr) return;
  ButtonClick.Invoke(*buttons[index]);
}

void LevelSelectPanel::SetContinueButtonVisible(bool visible) {
  _continueOffered = visible;
  RefreshContinueEntry();
}

void LevelSelectPanel::RefreshContinueEntry() {
  // One "Continue" on the menu at a time: the play button's, or this entry leading back to it.
  if (_buttonContinue == nullptr) return;
  const bool show = _continueOffered && _selected != _buttonContinue;
  if (_buttonContinue->Object()->ActiveSelf() != show) _buttonContinue->Object()->SetActive(show);
}

void LevelSelectPanel::OnDestroy() {
  if (_labelMissingCoins != nullptr) engine::KillTweens(_labelMissingCoins->Object()->Parent());
  // The balance lives with the application; it may outlive the scene or be gone already.
  if (_coinsSubscription != 0 && engine::Current<Coins>::TryGet() == _coins)
    Coins::ValueUpdate().Remove(_coinsSubscription);
  _coinsSubscription = 0;
  Panel::OnDestroy();
}

}  // namespace game
