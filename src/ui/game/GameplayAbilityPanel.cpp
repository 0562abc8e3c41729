/*
 * Builds one ability button in code and switches it between three faces: a padlock, a free-use
 * count or a coin price. Create makes the whole object tree and leaves it locked, then Init fills
 * in the price and count and connects the tap. The lock flag and the free-use count are stored
 * separately and together decide the face, so SetLocked and SetFreeUses may be called in either
 * order. A tap is passed on through Click whether or not the button is locked, which leaves the
 * response to the subscriber.
 */
#include "ui/game/GameplayAbilityPanel.h"

#include <fmt/format.h>

#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "ui/game/AbilityWidgets.h"

namespace game {

using namespace abilityui;

namespace {
constexpr engine::Vec2 BUTTON_SIZE{190.0f, 190.0f};
constexpr engine::Vec2 CENTRE{0.5f, 0.5f};
}  // namespace

GameplayAbilityPanel* GameplayAbilityPanel::Create(const std::string& name, engine::SceneObject* parent,
                                                   engine::Vec2 anchor, engine::Vec2 position,
                                                   const std::string& iconSprite, engine::Color color) {
  engine::SceneObject* root = MakeObject(name, parent, anchor, position, BUTTON_SIZE);
  auto* panel = root->AddComponent<GameplayAbilityPanel>();

  // At 236 units against the button's 190, the ring reaches 23 units past each edge.
  engine::Image* highlight = MakeImage("abilityHighlight", root, CENTRE, {0.0f, 0.0f}, {236.0f, 236.0f}, "ring", SUN);
  panel->_abilityHighlight = highlight->Object();

  // The click area hangs from the root, not from abilityContainer, so it stays active when
  // SetLocked hides that container and a locked button still reports taps.
  engine::Image* area = MakeImage("clickArea", root, CENTRE, {0.0f, 0.0f}, BUTTON_SIZE, "circle", PAPER, true);
  panel->_clickArea = area->Object()->AddComponent<engine::Button>();

  panel->_abilityContainer = MakeObject("abilityContainer", root, CENTRE, {0.0f, 0.0f}, BUTTON_SIZE);
  MakeImage("disc", panel->_abilityContainer, CENTRE, {0.0f, 0.0f}, {166.0f, 166.0f}, "circle", color);
  panel->_iconImage =
      MakeImage("abilityIcon", panel->_abilityContainer, CENTRE, {0.0f, 0.0f}, {110.0f, 110.0f}, iconSprite, PAPER);
  panel->_abilityIcon = panel->_iconImage->Object();

  panel->_lockedIcon = MakeObject("lockedIcon", root, CENTRE, {0.0f, 0.0f}, BUTTON_SIZE);
  MakeImage("disc", panel->_lockedIcon, CENTRE, {0.0f, 0.0f}, {166.0f, 166.0f}, "circle", SLATE);
  MakeImage("padlock", panel->_lockedIcon, CENTRE, {0.0f, 0.0f}, {90.0f, 90.0f}, "padlock", PAPER);

  // The knob and the price tag are also children of the root, so hiding abilityContainer does not
  // hide them; SetLocked has to do that through HideText.
  panel->_bonusUseKnob = MakeObject("bonusUseKnob", root, {1.0f, 1.0f}, {-20.0f, -20.0f}, {76.0f, 76.0f});
  MakeImage("knob", panel->_bonusUseKnob, CENTRE, {0.0f, 0.0f}, {76.0f, 76.0f}, "circle", GRASS);
  panel->_labelBonusUseValue =
      MakeLabel("labelBonusUseValue", panel->_bonusUseKnob, CENTRE, {0.0f, 0.0f}, {76.0f, 76.0f}, "0", 44.0f, PAPER);

  panel->_coinCostContainer = MakeObject("coinCostContainer", root, {0.5f, 0.0f}, {0.0f, 0.0f}, {150.0f, 60.0f});
  MakeImage("tag", panel->_coinCostContainer, CENTRE, {0.0f, 0.0f}, {150.0f, 60.0f}, "pill", CORAL);
  MakeImage("coin", panel->_coinCostContainer, {0.0f, 0.5f}, {28.0f, 0.0f}, {40.0f, 40.0f}, "coin", SUN);
  panel->_labelCoinCostValue = MakeLabel("labelCoinCostValue", panel->_coinCostContainer, CENTRE, {18.0f, 0.0f},
                                         {100.0f, 60.0f}, "0", 40.0f, PAPER);

  panel->_ps = MakeEmitter("ps", root, SUN);

  panel->_abilityHighlight->SetActive(false);
  panel->_bonusUseKnob->SetActive(false);
  panel->_coinCostContainer->SetActive(false);
  // Init does not change the lock, so neither count nor price appears until SetLocked(false) is
  // called.
  panel->SetLocked(true);
  return panel;
}

// May be called again to refresh the price and count; the tap is connected once.
void GameplayAbilityPanel::Init(int price, int freeUses) {
  SetHighlightVisible(false);
  SetFreeUses(freeUses);
  if (_labelCoinCostValue != nullptr) _labelCoinCostValue->SetText(fmt::format("{0}", price));
  // A non-zero subscription means the tap is already connected. Without this test a second Init
  // would add another handler and one tap would raise Click twice.
  if (_clickArea != nullptr && _clickSubscription == 0) {
    _clickSubscription = _clickArea->Click.Add([this] { Click.Invoke(this); }, this);
  }
}

// Shows the knob or the price, never both: 2 gives a knob reading "2" and no price, while 0 or
// less gives the price alone.
void GameplayAbilityPanel::SetFreeUses(int value) {
  _freeUses = value;
  if (_labelBonusUseValue != nullptr) _labelBonusUseValue->SetText(fmt::format("{0}", value));
  // The count and its label are already updated here, so a change made while locked is kept for
  // the unlock.
  if (_locked) {
    HideText();
    return;
  }
  if (_bonusUseKnob != nullptr) _bonusUseKnob->SetActive(value > 0);
  if (_coinCostContainer != nullptr) _coinCostContainer->SetActive(value <= 0);
}

void GameplayAbilityPanel::HideText() {
  if (_bonusUseKnob != nullptr) _bonusUseKnob->SetActive(false);
  if (_coinCostContainer != nullptr) _coinCostContainer->SetActive(false);
}

void GameplayAbilityPanel::SetLocked(bool isLocked) {
  const bool wasLocked = _locked;
  _locked = isLocked;
  if (_lockedIcon != nullptr) _lockedIcon->SetActive(isLocked);
  if (_abilityContainer != nullptr) _abilityContainer->SetActive(!isLocked);
  if (isLocked) {
    HideText();
  } else if (wasLocked) {
    // Runs just on the change from locked to unlocked and replays the stored count: 2 set while
    // locked now brings up the knob.
    SetFreeUses(_freeUses);
  }
}

void GameplayAbilityPanel::SetHighlightVisible(bool visible) {
  if (_abilityHighlight != nullptr) _abilityHighlight->SetActive(visible);
}

void GameplayAbilityPanel::Emit() {
  if (_ps != nullptr) _ps->Emit(EMIT_COUNT);
}

std::string GameplayAbilityPanel::AbilityIconSprite() const {
  return _iconImage != nullptr ? _iconImage->Sprite() : std::string();
}

// The queries from here on read the widgets themselves, not _locked or _freeUses, and give false
// or an empty string when the widget is absent.
bool GameplayAbilityPanel::FreeUsesShown() const { return _bonusUseKnob != nullptr && _bonusUseKnob->ActiveSelf(); }
bool GameplayAbilityPanel::PriceShown() const {
  return _coinCostContainer != nullptr && _coinCostContainer->ActiveSelf();
}
bool GameplayAbilityPanel::LockedShown() const { return _lockedIcon != nullptr && _lockedIcon->ActiveSelf(); }
bool GameplayAbilityPanel::HighlightShown() const {
  return _abilityHighlight != nullptr && _abilityHighlight->ActiveSelf();
}
std::string GameplayAbilityPanel::FreeUsesText() const {
  return _labelBonusUseValue != nullptr ? _labelBonusUseValue->Text() : std::string();
}
std::string GameplayAbilityPanel::PriceText() const {
  return _labelCoinCostValue != nullptr ? _labelCoinCostValue->Text() : std::string();
}

}  // namespace game
