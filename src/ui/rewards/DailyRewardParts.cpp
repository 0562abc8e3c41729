/*
 * Builds and drives two kinds of reward tile: a card that shows its prize openly, and a box that
 * hides its prize until it is revealed. A static Create assembles the object tree and leaves the
 * tile in its resting state; Init then forwards button clicks to the tile's own event, passing the
 * tile itself so that a listener can tell which one was pressed. The remaining methods switch
 * child objects on and off, fill in texts and sprites, or start effects. Neither tile credits a
 * reward; they report the press and display what they are told.
 */
#include "ui/rewards/DailyRewardParts.h"

#include "platform/core/Current.h"
#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"
#include "presentation/SoundController.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {

constexpr engine::Vec2 CARD_SIZE{280.0f, 340.0f};
constexpr engine::Vec2 BOX_SIZE{260.0f, 260.0f};
// How far the gold glow of the day to claim reaches past its card or box, all round.
constexpr float GLOW_RIM = 12.0f;

// A tile that lacks a part skips the change instead of failing, a rule the other methods here keep
// as well.
void Show(engine::SceneObject* object, bool visible) {
  if (object != nullptr) object->SetActive(visible);
}

void ShowIcon(engine::Image* image, const std::string& icon) {
  if (image == nullptr) return;
  image->SetSprite(icon);
  // A kind without an icon shows none rather than a blank square.
  image->Object()->SetActive(!icon.empty());
}

// A day already claimed: a greyed card under its check mark, its words still ink on it.
constexpr engine::Color CLAIMED_CARD{0.80f, 0.84f, 0.90f, 1.0f};

}  // namespace

// --- GeneralReward -------------------------------------------------------------------------

GeneralReward* GeneralReward::Create(std::string name, engine::SceneObject* parent, engine::Vec2 position) {
  engine::SceneObject* object = ui::MakeObject(std::move(name), parent, {0.5f, 0.5f}, position, CARD_SIZE);
  auto* card = object->AddComponent<GeneralReward>();
  // The highlight sits behind the card: a gold rim of the card's own shape all round it (turning
  // rays peeked out past the card's edges as stray specks), kept within the gap to the
  // neighbouring cards, so the glow stays on the panel.
  constexpr engine::Vec2 GLOW_SIZE{CARD_SIZE.x + GLOW_RIM * 2.0f, CARD_SIZE.y + GLOW_RIM * 2.0f};
  // Comes out at 304 by 364 behind a card of 280 by 340. It has to be created before the
  // background, which is drawn over it and leaves only the rim visible.
  card->_highlightContainer = ui::MakeObject("highlightContainer", object, {0.5f, 0.5f}, {}, GLOW_SIZE);
  ui::MakeImage("glow", card->_highlightContainer, {0.5f, 0.5f}, {}, GLOW_SIZE, "panel", ui::colors::Sun);
  card->_highlightContainer->SetActive(false);

  // The card itself, drawn over the highlight; it takes the card's taps.
  engine::Image* background =
      ui::MakeImage("background", object, {0.5f, 0.5f}, {}, CARD_SIZE, "panel", ui::colors::Paper);
  background->SetRaycastTarget(true);
  card->_background = background;
  // The button sits on the card's root while the tap target is the background, its child, so a tap
  // on the background counts as a press of the whole card.
  card->_button = object->AddComponent<engine::Button>();

  card->_labelDay = ui::MakeLabel("labelDay", object, {0.5f, 0.5f}, {0.0f, 125.0f}, {260.0f, 70.0f}, "", 44.0f);

  // The single and double containers share the same place and size, so only one may be active at a
  // time. A new card starts with the single one, and the double one is switched off once it is
  // filled.
  card->_singleRewardContainer =
      ui::MakeObject("singleRewardContainer", object, {0.5f, 0.5f}, {0.0f, -20.0f}, {260.0f, 260.0f});
  card->_imageSingleReward = ui::MakeImage("imageSingleReward", card->_singleRewardContainer, {0.5f, 0.5f},
                                           {0.0f, 20.0f}, {140.0f, 140.0f}, "", ui::colors::Sun);
  card->_labelSingleRewardValue = ui::MakeLabel("labelSingleRewardValue", card->_singleRewardContainer, {0.5f, 0.5f},
                                                {0.0f, -90.0f}, {240.0f, 70.0f}, "", 50.0f);

  // The coin half is centred at -65 and the ability half at 65. Labels 120 wide then cover -125 to
  // -5 and 5 to 125, which just fits the container's 260; wider labels would run into each other.
  card->_doubleRewardContainer =
      ui::MakeObject("doubleRewardContainer", object, {0.5f, 0.5f}, {0.0f, -20.0f}, {260.0f, 260.0f});
  card->_imageDoubleRewardCoin = ui::MakeImage("imageDoubleRewardCoin", card->_doubleRewardContainer, {0.5f, 0.5f},
                                               {-65.0f, 20.0f}, {100.0f, 100.0f}, "", ui::colors::Sun);
  card->_labelDoubleRewardCoinValue = ui::MakeLabel("labelDoubleRewardCoinValue", card->_doubleRewardContainer,
                                                    {0.5f, 0.5f}, {-65.0f, -80.0f}, {120.0f, 60.0f}, "", 42.0f);
  card->_imageDoubleRewardAbility =
      ui::MakeImage("imageDoubleRewardAbility", card->_doubleRewardContainer, {0.5f, 0.5f}, {65.0f, 20.0f},
                    {100.0f, 100.0f}, "", ui::colors::Grape);
  card->_labelDoubleRewardAbilityValue = ui::MakeLabel("labelDoubleRewardAbilityValue", card->_doubleRewardContainer,
                                                       {0.5f, 0.5f}, {65.0f, -80.0f}, {120.0f, 60.0f}, "", 42.0f);
  card->_doubleRewardContainer->SetActive(false);

  // Created last so that the mark lies over the card's contents. Opacity belongs to this container
  // and scale to the image inside it, which lets the animation fade and bounce the mark
  // separately.
  engine::SceneObject* check = ui::MakeObject("checkmarkContainer", object, {0.5f, 0.5f}, {}, CARD_SIZE);
  card->_checkmarkContainer = check->AddComponent<engine::GroupOpacity>();
  card->_imageCheckmark =
      ui::MakeImage("imageCheckmark", check, {0.5f, 0.5f}, {}, {160.0f, 160.0f}, "checkmark", ui::colors::Grass);
  check->SetActive(false);
  return card;
}

// Repeated calls are harmless: without the guard a second handler would raise Select twice for one
// tap.
void GeneralReward::Init() {
  if (_initialised) return;
  _initialised = true;
  if (_button != nullptr) _button->Click.Add([this] { Select.Invoke(*this); }, this);
}

// Switches the containers as well as filling one, so a card can change between the two layouts in
// any order. An empty icon hides the image but the number is still written. Check mark and
// highlight are left as they were.
void GeneralReward::SetSingleReward(const std::string& header, const std::string& icon, int value) {
  if (_labelDay != nullptr) _labelDay->SetText(header);
  Show(_singleRewardContainer, true);
  Show(_doubleRewardContainer, false);
  ShowIcon(_imageSingleReward, icon);
  if (_labelSingleRewardValue != nullptr) _labelSingleRewardValue->SetText(std::to_string(value));
}

void GeneralReward::SetDoubleReward(const std::string& header, const std::string& coinIcon, int coinValue,
                                    const std::string& abilityIcon, int abilityValue) {
  if (_labelDay != nullptr) _labelDay->SetText(header);
  Show(_doubleRewardContainer, true);
  Show(_singleRewardContainer, false);
  ShowIcon(_imageDoubleRewardCoin, coinIcon);
  ShowIcon(_imageDoubleRewardAbility, abilityIcon);
  if (_labelDoubleRewardCoinValue != nullptr) _labelDoubleRewardCoinValue->SetText(std::to_string(coinValue));
  if (_labelDoubleRewardAbilityValue != nullptr) _labelDoubleRewardAbilityValue->SetText(std::to_string(abilityValue));
}

// Shared by the instant and the animated check mark, so that both end on the same tint.
void GeneralReward::SetClaimedLook(bool claimed) {
  if (_background != nullptr) _background->SetColor(claimed ? CLAIMED_CARD : ui::colors::Paper);
}

// Goes straight to the end state. Alpha and scale are put back to 1 because
// PlayCheckmarkVisibleAnimation sets both to 0 before raising them. The tint comes before the null
// test, so a card without a check mark still turns grey.
void GeneralReward::SetCheckmarkVisible(bool visible) {
  SetClaimedLook(visible);
  if (_checkmarkContainer == nullptr) return;
  _checkmarkContainer->Object()->SetActive(visible);
  if (visible) _checkmarkContainer->SetAlpha(1.0f);
  if (visible && _imageCheckmark != nullptr) ui::SetScale(_imageCheckmark->Object(), 1.0f);
}

// Scales the card's root rather than the glow, so the rim and the contents grow together, and
// hiding returns the root to 1. Tweens on the glow are stopped first so that they can't work
// against the new state.
void GeneralReward::SetHighlightVisible(bool visible) {
  if (_highlightContainer == nullptr) return;
  engine::KillTweens(_highlightContainer);
  _highlightContainer->SetActive(visible);
  ui::SetScale(Object(), visible ? HIGHLIGHT_SCALE : 1.0f);
}

// When a part is missing, onComplete runs before this method returns; otherwise it runs from the
// sequence. Callers must cope with both.
void GeneralReward::PlayCheckmarkVisibleAnimation(std::function<void()> onComplete) {
  if (_checkmarkContainer == nullptr || _imageCheckmark == nullptr) {
    if (onComplete) onComplete();
    return;
  }
  SetClaimedLook(true);
  engine::SceneObject* check = _checkmarkContainer->Object();
  check->SetActive(true);
  // The tweens below run from the current value up to 1, so alpha and scale must be set to 0
  // first; a mark already at full size would show no movement.
  _checkmarkContainer->SetAlpha(0.0f);
  engine::SceneObject* mark = _imageCheckmark->Object();
  ui::SetScale(mark, 0.0f);
  // Keyed to this card so that OnDestroy can find it. In seconds: the fade runs from 0 to 0.3, the
  // bounce from 0.15 to 0.55, the sound plays as the bounce lands at 0.55, and onComplete follows
  // at 0.8, a quarter of a second later.
  engine::Sequence sequence = engine::NewSequence(this);
  sequence.Append(engine::Tweens::Fade(*_checkmarkContainer, 1.0f, 0.3f))
      .Insert(0.15f, engine::Tweens::Scale(*mark, 1.0f, 0.4f).SetEase(engine::Ease::OutBounce))
      .InsertCallback(0.55f, [] { SoundController::Instance().PlaySFX("wheel_spin_tick"); })
      .InsertCallback(0.8f, [onComplete] {
        if (onComplete) onComplete();
      });
}

// No separate flag is kept; the answer comes from the object itself, so it can't drift from what
// was last set.
bool GeneralReward::IsHighlightVisible() const {
  return _highlightContainer != nullptr && _highlightContainer->ActiveSelf();
}

bool GeneralReward::IsCheckmarkVisible() const {
  return _checkmarkContainer != nullptr && _checkmarkContainer->Object()->ActiveSelf();
}

// Stops the check mark sequence before it can touch objects that are going away. TryGet allows for
// a tween engine that no longer exists, when there is nothing left to stop.
void GeneralReward::OnDestroy() {
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) tweens->Kill(this);
}

// --- HiddenReward --------------------------------------------------------------------------

HiddenReward* HiddenReward::Create(std::string name, engine::SceneObject* parent, engine::Vec2 position) {
  engine::SceneObject* object = ui::MakeObject(std::move(name), parent, {0.5f, 0.5f}, position, BOX_SIZE);
  auto* box = object->AddComponent<HiddenReward>();
  // The glow: a gold rim of the box's own shape (a circle stuck out above and below the box),
  // within the gap to the neighbouring boxes and short of the day's label.
  constexpr engine::Vec2 GLOW_SIZE{BOX_SIZE.x + GLOW_RIM * 2.0f, BOX_SIZE.y + GLOW_RIM * 2.0f};
  box->_highlightContainer = ui::MakeObject("highlightContainer", object, {0.5f, 0.5f}, {}, GLOW_SIZE);
  ui::MakeImage("glow", box->_highlightContainer, {0.5f, 0.5f}, {}, GLOW_SIZE, "panel", ui::colors::Sun);
  box->_highlightContainer->SetActive(false);
  // The button is also the box's coloured face, so it is made before the two containers that are
  // drawn on it.
  box->_buttonClaim = ui::MakeButton("buttonClaim", object, {0.5f, 0.5f}, {}, BOX_SIZE, "", ui::colors::Grape, "panel");

  box->_containerHidden = ui::MakeObject("containerHidden", object, {0.5f, 0.5f}, {}, BOX_SIZE);
  ui::MakeImage("box", box->_containerHidden, {0.5f, 0.5f}, {}, {180.0f, 180.0f}, "gift", ui::colors::Coral);
  ui::MakeLabel("questionmark", box->_containerHidden, {0.5f, 0.5f}, {}, {180.0f, 180.0f}, "?", 110.0f,
                ui::colors::Paper);
  // Belongs to the hidden container, so revealing the box takes the video badge away whatever its
  // own state. Centred at 80, 80 and 70 by 56 in size, it stays inside the box's half width of
  // 130.
  box->_imageVideo = ui::MakeImage("imageVideo", box->_containerHidden, {0.5f, 0.5f}, {80.0f, 80.0f}, {70.0f, 56.0f},
                                   "video", ui::colors::Paper);
  box->_imageVideo->Object()->SetActive(false);

  box->_containerRevealed = ui::MakeObject("containerRevealed", object, {0.5f, 0.5f}, {}, BOX_SIZE);
  box->_imageRevealed = ui::MakeImage("imageRevealed", box->_containerRevealed, {0.5f, 0.5f}, {0.0f, 25.0f},
                                      {140.0f, 140.0f}, "", ui::colors::Paper);
  box->_labelRevealedValue = ui::MakeLabel("labelRevealedValue", box->_containerRevealed, {0.5f, 0.5f}, {0.0f, -85.0f},
                                           {240.0f, 70.0f}, "", 52.0f, ui::colors::Paper);
  box->_containerRevealed->SetActive(false);
  // Attached to the box itself, not to either container, so swapping them doesn't switch the burst
  // off.
  box->_explosionVFX = ui::MakeEmitter("explosionVFX", object, {0.5f, 0.5f}, {}, ui::colors::Sun);
  return box;
}

void HiddenReward::Init() {
  if (_initialised) return;
  _initialised = true;
  if (_buttonClaim != nullptr) _buttonClaim->Click.Add([this] { RewardClick.Invoke(*this); }, this);
}

// Unlike the card's highlight, this one leaves the tile's scale alone.
void HiddenReward::SetHighlightVisible(bool visible) { Show(_highlightContainer, visible); }

void HiddenReward::SetInteractable(bool interactable) {
  if (_buttonClaim != nullptr) _buttonClaim->SetInteractable(interactable);
}

void HiddenReward::SetRewardVideoImageVisible(bool visible) {
  if (_imageVideo != nullptr) _imageVideo->Object()->SetActive(visible);
}

// Flips both containers together so that one replaces the other. It doesn't fill in the prize:
// call SetRevealValues first, or a new box opens with an empty label.
void HiddenReward::SetRevealed(bool revealed) {
  Show(_containerRevealed, revealed);
  Show(_containerHidden, !revealed);
}

void HiddenReward::SetRevealValues(const std::string& icon, int value, engine::Color color) {
  ShowIcon(_imageRevealed, icon);
  if (_imageRevealed != nullptr) _imageRevealed->SetColor(color);
  if (_labelRevealedValue != nullptr) _labelRevealedValue->SetText(std::to_string(value));
}

void HiddenReward::Emit() {
  if (_explosionVFX != nullptr) _explosionVFX->Emit(EXPLOSION_PARTICLES);
}

bool HiddenReward::IsRevealed() const { return _containerRevealed != nullptr && _containerRevealed->ActiveSelf(); }

bool HiddenReward::IsHighlightVisible() const {
  return _highlightContainer != nullptr && _highlightContainer->ActiveSelf();
}

}  // namespace game
