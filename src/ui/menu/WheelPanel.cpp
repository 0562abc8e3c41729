/*
 * Runs the reward wheel: builds it, fills its sectors from a layout, turns it and reports the
 * reward it stops on. Create makes the scene objects, Init adds the sector labels and handlers,
 * and then SetDailyState or SetGameplayWheelSpinState picks the layout. StartSpin locks the
 * buttons and starts a timeline that changes only the speed, which Update turns into an angle
 * frame by frame. At the end of the timeline FinishSpin reads the reward from the final angle and
 * raises SpinEnd. The ring of lights runs on a separate timeline.
 */
#include "ui/menu/WheelPanel.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "persistence/Profile.h"
#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/Button.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/time/Clock.h"
#include "platform/time/TimeSpan.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"
#include "presentation/SoundController.h"
#include "ui/widgets/TextImageEntry.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {

constexpr float WHEEL_SIZE = 900.0f;
constexpr float SECTOR_RADIUS = 330.0f;
// A divider runs from the hub's edge to just inside the white disc, never onto the rim.
constexpr float DIVIDER_CENTRE = 262.0f;
// Centred at 262, a line of 370 covers radius 77 to 447. The hub ends at 75 and the disc at 450.
constexpr float DIVIDER_LENGTH = 370.0f;
// The lights sit in the middle of the rim, which shows between the disc's radius of 450 and its
// own of 490.
constexpr float LIGHTS_RADIUS = 470.0f;
constexpr engine::Color LIGHT_ON = ui::colors::Sun;
constexpr engine::Color LIGHT_OFF{0.35f, 0.30f, 0.45f, 1.0f};
constexpr float PI = 3.14159265358979323846f;
// The time in the timer's line: gold on its dark pill.
constexpr const char* TIMER_COLOR = "#FFC433";

// Hours, minutes and seconds of a span's absolute value, two digits each ("01:00:00"); the hours
// are those of the day, as a clock face shows them.
std::string HoursMinutesSeconds(std::int64_t spanTicks) {
  // Duration drops the sign, so the caller may pass the remaining time as a negative span: minus
  // two hours reads "02:00:00".
  const engine::TimeSpan span = engine::TimeSpan(spanTicks).Duration();
  return fmt::format("{:02}:{:02}:{:02}", span.Hours(), span.Minutes(), span.Seconds());
}

// Brings an angle into the range from 0 up to, but not including, 360. For example, -30 becomes
// 330 and 725 becomes 5.
float Normalised(float degrees) {
  float z = std::fmod(degrees, 360.0f);
  if (z < 0.0f) z += 360.0f;
  // Adding 360 to a tiny negative angle can round to exactly 360, which must count as 0. A NaN or
  // infinite input also ends up as 0.
  if (z >= 360.0f || !std::isfinite(z)) z = 0.0f;
  return z;
}

// Positive degrees turn counter-clockwise: the point (0, 330) turned by 90 lands at (-330, 0), on
// the left. The z coordinate is kept.
engine::Vec3 RotatedAboutCentre(engine::Vec3 p, float degrees) {
  const float r = degrees * PI / 180.0f;
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

// One sector's label: the reward's icon with its amount under it, reading outwards.
TextImageEntry* MakeSector(int index, engine::SceneObject* parent) {
  engine::SceneObject* object =
      ui::MakeObject("sector" + std::to_string(index), parent, {0.5f, 0.5f}, {0.0f, SECTOR_RADIUS}, {170.0f, 200.0f});
  engine::Image* icon =
      ui::MakeImage("sprite", object, {0.5f, 0.5f}, {0.0f, 40.0f}, {110.0f, 110.0f}, "", ui::colors::Paper);
  engine::TextLabel* value =
      ui::MakeLabel("labelValue", object, {0.5f, 0.5f}, {0.0f, -60.0f}, {170.0f, 70.0f}, "", 54.0f, ui::colors::Paper);
  auto* entry = object->AddComponent<TextImageEntry>();
  // The entry starts with no icon and no text; PopulateWheel fills both in and moves the label to
  // its sector.
  entry->SetParts(icon, value);
  return entry;
}

}  // namespace

// Builds two branches under the root, the fade group and the wheel group. They are separate so
// that the wheel can be fully visible while everything in the fade group is still at zero alpha.
// The sector labels and dividers are not made here but in Init.
WheelPanel* WheelPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* root = ui::MakePanelRoot("WheelPanel", parent);
  auto* panel = root->AddComponent<WheelPanel>();

  // Backdrop, headers, countdown and buttons: what fades in after the wheel has grown.
  panel->_fadeGroup = ui::MakeFadeGroup("fadeGroup", root);
  engine::SceneObject* fade = panel->_fadeGroup->Object();
  ui::MakeBackdrop("background", fade, ui::colors::Dim);

  panel->_panelHeaderSpins = ui::MakeObject("panelHeaderSpins", fade, {0.5f, 1.0f}, {0.0f, -230.0f}, {760.0f, 180.0f});
  ui::MakeImage("banner", panel->_panelHeaderSpins, {0.5f, 0.5f}, {}, {760.0f, 180.0f}, "panel", ui::colors::Grape);
  ui::MakeLabel("title", panel->_panelHeaderSpins, {0.5f, 0.5f}, {0.0f, 35.0f}, {700.0f, 80.0f}, "WHEEL OF REWARDS",
                60.0f, ui::colors::Paper);
  panel->_labelSpins = ui::MakeLabel("labelSpins", panel->_panelHeaderSpins, {0.5f, 0.5f}, {0.0f, -45.0f},
                                     {700.0f, 70.0f}, "0 spins", 52.0f, ui::colors::Paper);

  // Both headers occupy the same place, so the two state setters show one and hide the other.
  panel->_panelHeaderAd = ui::MakeObject("panelHeaderAd", fade, {0.5f, 1.0f}, {0.0f, -230.0f}, {760.0f, 180.0f});
  ui::MakeImage("banner", panel->_panelHeaderAd, {0.5f, 0.5f}, {}, {760.0f, 180.0f}, "panel", ui::colors::Coral);
  ui::MakeLabel("title", panel->_panelHeaderAd, {0.5f, 0.5f}, {}, {700.0f, 120.0f}, "LUCKY WHEEL!", 72.0f,
                ui::colors::Paper);
  panel->_panelHeaderAd->SetActive(false);

  // The time to the next free spin on a dark pill of its own: whatever shows through the dim
  // under it (the menu's play button), it stays readable.
  panel->_timerPill =
      ui::MakeImage("timerPill", fade, {0.5f, 0.0f}, {0.0f, 270.0f}, {820.0f, 96.0f}, "pill", ui::colors::Ink)
          ->Object();
  panel->_timerPill->SetActive(false);
  panel->_labelTimer =
      ui::MakeLabel("labelTimer", panel->_timerPill, {0.5f, 0.5f}, {}, {780.0f, 70.0f}, "", 44.0f, ui::colors::Paper);
  // The label and its pill have separate active flags. SetTimespanVisible switches them together,
  // as the text appears only when both are on.
  panel->_labelTimer->Object()->SetActive(false);

  // Exactly over the menu's play button (bottom-anchored, 640 x 200 at 430 from the bottom), so
  // on no screen shape does the dimmed play button peek out from behind it; the timer and the
  // note stack under it, above the banner's strip.
  panel->_buttonSpin =
      ui::MakeButton("buttonSpin", fade, {0.5f, 0.0f}, {0.0f, 430.0f}, {640.0f, 200.0f}, "", ui::colors::Grass);
  panel->_labelSpinButton = ui::MakeLabel("labelSpinButton", panel->_buttonSpin->Object(), {0.5f, 0.5f}, {},
                                          {560.0f, 160.0f}, "Press to spin", 64.0f, ui::colors::Paper);
  // The coin price and the video icon both sit on the right of the spin button, and
  // SetCustomSpinButtonIcon shows at most one of them.
  panel->_containerSpinCost =
      ui::MakeObject("containerSpinCost", panel->_buttonSpin->Object(), {0.5f, 0.5f}, {190.0f, 0.0f}, {200.0f, 120.0f});
  ui::MakeImage("coinIcon", panel->_containerSpinCost, {0.5f, 0.5f}, {-50.0f, 0.0f}, {80.0f, 80.0f}, "coin",
                ui::colors::Sun);
  panel->_labelSpinCost = ui::MakeLabel("labelSpinCost", panel->_containerSpinCost, {0.5f, 0.5f}, {40.0f, 0.0f},
                                        {110.0f, 90.0f}, "", 56.0f, ui::colors::Paper);
  panel->_containerSpinCost->SetActive(false);
  panel->_containerSpinAd =
      ui::MakeObject("containerSpinAd", panel->_buttonSpin->Object(), {0.5f, 0.5f}, {230.0f, 0.0f}, {110.0f, 110.0f});
  ui::MakeImage("videoIcon", panel->_containerSpinAd, {0.5f, 0.5f}, {}, {100.0f, 80.0f}, "video", ui::colors::Paper);
  panel->_containerSpinAd->SetActive(false);
  panel->_labelSpinNote =
      ui::MakeLabel("labelSpinNote", fade, {0.5f, 0.0f}, {0.0f, 186.0f}, {900.0f, 60.0f}, "", 44.0f, ui::colors::Paper);
  panel->_labelSpinNote->Object()->SetActive(false);

  // Top right corner of the interface's 1080-wide column (of the screen, upright): placed from its
  // middle, so that in a landscape window it stays beside the wheel, not at the far edge.
  panel->_buttonClose =
      ui::MakeCloseButton("buttonClose", fade, {0.5f, 1.0f}, {engine::Canvas::REFERENCE_WIDTH * 0.5f - 90.0f, -90.0f});

  // The wheel: it turns, its labels ride on it, the ring of lights and the pointer stay put.
  panel->_wheelGroup = ui::MakeObject("wheelGroup", root, {0.5f, 0.5f}, {0.0f, 60.0f}, {WHEEL_SIZE, WHEEL_SIZE})
                           ->AddComponent<engine::GroupOpacity>();
  engine::SceneObject* wheel = panel->_wheelGroup->Object();
  // Remembered because ShowFromPosition moves the wheel away and needs this place to bring it back
  // to.
  panel->_wheelHome = wheel->LocalPosition();
  ui::MakeImage("rim", wheel, {0.5f, 0.5f}, {}, {WHEEL_SIZE + 80.0f, WHEEL_SIZE + 80.0f}, "circle", ui::colors::Ink);
  panel->_rotatingSprite = ui::MakeImage("rotatingSprite", wheel, {0.5f, 0.5f}, {}, {WHEEL_SIZE, WHEEL_SIZE},
                                         panel->_12sectors, ui::colors::Paper);
  // The labels and dividers hang under this object, so a single rotation of it carries them all.
  // The lights have a root of their own that is not rotated.
  panel->_entriesRoot = ui::MakeObject("entriesRoot", wheel, {0.5f, 0.5f}, {}, {WHEEL_SIZE, WHEEL_SIZE});
  panel->_lightsRoot = ui::MakeObject("lightsRoot", wheel, {0.5f, 0.5f}, {}, {WHEEL_SIZE, WHEEL_SIZE});
  for (int k = 0; k < LIGHT_COUNT; ++k) {
    // Light 0 at the top, then round clockwise.
    const float angle = 90.0f - 360.0f * static_cast<float>(k) / LIGHT_COUNT;
    // The angle shrinks as k grows, which makes the order clockwise. A quarter of the way round
    // the angle is 0, giving the position (470, 0) on the right.
    const float r = angle * PI / 180.0f;
    engine::Image* light =
        ui::MakeImage("light" + std::to_string(k), panel->_lightsRoot, {0.5f, 0.5f},
                      {LIGHTS_RADIUS * std::cos(r), LIGHTS_RADIUS * std::sin(r)}, {44.0f, 44.0f}, "circle", LIGHT_OFF);
    panel->_lightImages.push_back(light);
  }
  // One state for each light image, in the same order; SetLight writes to both lists with one
  // index.
  panel->_lightStates.assign(LIGHT_COUNT, false);
  ui::MakeImage("hub", wheel, {0.5f, 0.5f}, {}, {150.0f, 150.0f}, "circle", ui::colors::Sun);
  // The pointer points down at the winning sector.
  ui::MakeImage("pointer", wheel, {0.5f, 0.5f}, {0.0f, WHEEL_SIZE / 2.0f + 20.0f}, {90.0f, 110.0f}, "pointer",
                ui::colors::Coral)
      ->Object()
      ->SetLocalRotation(180.0f);

  // Maps a reward to its icon. PopulateWheel hides the icon image of a reward that has no row
  // here.
  panel->_spritesDataset = {
      {RewardType::Coins, "icon_reward_coins"},
      {RewardType::BonusTime, "icon_reward_bonus_time"},
      {RewardType::Scissors, "icon_reward_scissors"},
      {RewardType::Bomb, "icon_reward_bomb"},
  };
  return panel;
}

void WheelPanel::Init() {
  // A second pass would attach the handlers again and add another set of labels and dividers.
  if (_initialised) {
    engine::Log::Warning("The wheel panel is initialised once; a second Init is ignored");
    return;
  }
  _initialised = true;
  _random.emplace(engine::RandomFactory::CreateFromCurrent());
  if (_buttonClose != nullptr) _buttonClose->Click.Add([this] { Hide(); }, this);
  // A tap only raises the event. The listener decides whether a spin may start and then calls
  // StartSpin.
  if (_buttonSpin != nullptr) _buttonSpin->Click.Add([this] { SpinButtonPress.Invoke(*this); }, this);
  IdleBlink();
  if (_entriesRoot != nullptr) {
    // The labels are made once and reused by every layout, so Init must run before a layout is
    // set. SECTOR_INSTANCES is the largest number of sectors that can be labelled.
    for (int i = 0; i < SECTOR_INSTANCES; ++i) {
      TextImageEntry* entry = MakeSector(i, _entriesRoot);
      entry->Object()->SetActive(false);
      _sectorInstances.push_back(entry);
    }
    // All labels start at the same spot above the centre. PopulateWheel rotates this point to find
    // each sector's place, so it must be read before any label is moved.
    _basePos = _sectorInstances.front()->Object()->LocalPosition();
    // The lines between the sectors, from the hub to the rim, turning with the labels.
    for (int i = 0; i < SECTOR_INSTANCES; ++i) {
      engine::Image* line = ui::MakeImage("divider" + std::to_string(i), _entriesRoot, {0.5f, 0.5f}, {},
                                          {10.0f, DIVIDER_LENGTH}, "rect", ui::colors::Slate);
      line->Object()->SetActive(false);
      _dividers.push_back(line->Object());
    }
  }
}

// Puts the panel into its daily form: spin counter header, countdown, plain spin button. Filling
// the wheel also turns it back to angle zero.
void WheelPanel::SetDailyState() {
  PopulateWheel(WheelPopulationData::Daily());
  if (_panelHeaderSpins != nullptr) _panelHeaderSpins->SetActive(true);
  SetTimespanVisible(true);
  if (_panelHeaderAd != nullptr) _panelHeaderAd->SetActive(false);
  // From here on Update refreshes the countdown every frame, and also hides it once the waiting
  // time is over.
  _updateTimer = true;
  SetSpinButtonText("Press to spin", engine::TextAlignment::MiddleCenter);
  SetCustomSpinButtonIcon(SpinButtonUniqueElements::None);
  SetButtonsVisible(true);
  SetSpinButtonEnabled(true);
  SetSpinNote("");
}

void WheelPanel::SetGameplayWheelSpinState() {
  PopulateWheel(WheelPopulationData::Gameplay());
  if (_panelHeaderAd != nullptr) _panelHeaderAd->SetActive(true);
  if (_panelHeaderSpins != nullptr) _panelHeaderSpins->SetActive(false);
  SetTimespanVisible(false);
  // This must be off in the gameplay form, or the next Update could bring the timer back that was
  // just hidden.
  _updateTimer = false;
  SetButtonsVisible(true);
  SetSpinButtonEnabled(true);
  SetSpinNote("");
  SetSpinButtonText("TAP TO STOP", engine::TextAlignment::MiddleCenter);
}

// Lays out n sectors evenly, entry 0 at the top and the rest counter-clockwise, reusing the labels
// made by Init. Everything is hidden first, so a smaller layout leaves no labels from a larger one
// behind.
void WheelPanel::PopulateWheel(const WheelPopulationData& data) {
  // Starting from zero keeps entry 0 under the pointer, whatever angle the last spin ended on.
  SetWheelRotation(0.0f);
  for (TextImageEntry* entry : _sectorInstances) entry->Object()->SetActive(false);
  for (engine::SceneObject* line : _dividers) line->SetActive(false);

  const int n = static_cast<int>(data.entries.size());
  float labelScale = 1.0f;
  // Any other count keeps the disc sprite already shown and the normal label size.
  if (n == 12) {
    if (_rotatingSprite != nullptr) _rotatingSprite->SetSprite(_12sectors);
  } else if (n == 6) {
    if (_rotatingSprite != nullptr) _rotatingSprite->SetSprite(_4sectors);
    labelScale = 1.2f;
  }
  if (n > static_cast<int>(_sectorInstances.size())) {
    engine::Log::ErrorF("The wheel has {0} sector labels; a layout of {1} shows only the first ones",
                        _sectorInstances.size(), n);
  }
  // Bounded by both the layout and the labels, so an oversized layout cannot run past the end of
  // the label list.
  for (int i = 0; i < n && i < static_cast<int>(_sectorInstances.size()); ++i) {
    const WheelPopulationData::EntryData& item = data.entries[i];
    TextImageEntry* entry = _sectorInstances[i];
    std::string icon;
    for (const SpriteEntry& sprite : _spritesDataset) {
      if (sprite.id == item.id) {
        icon = sprite.sprite;
        break;
      }
    }
    entry->SetSpriteAndText(icon, std::to_string(item.value));
    // Each kind of reward in its own colour, so a bomb never reads as a pile of coins.
    if (entry->SpriteImage() != nullptr) entry->SpriteImage()->SetColor(ui::RewardColor(item.id));
    // A reward with no icon in the dataset shows only its amount, not an empty image.
    if (entry->SpriteImage() != nullptr) entry->SpriteImage()->Object()->SetActive(!icon.empty());
    // With 12 entries each step is 30 degrees, so entry 3 sits at 90, which is the left side of
    // the wheel.
    const float angle = 360.0f / static_cast<float>(n) * static_cast<float>(i);
    engine::SceneObject* object = entry->Object();
    object->SetLocalPosition(RotatedAboutCentre(_basePos, angle));
    // Turning the label by the same angle as its position keeps its top pointing away from the
    // hub.
    object->SetLocalRotation(angle);
    ui::SetScale(object, labelScale);
    object->SetActive(true);
    if (i < static_cast<int>(_dividers.size())) {
      // Half a sector further on lies the border with the next entry: 15 degrees past the label
      // with 12 entries, 30 with 6.
      const float between = angle + 180.0f / static_cast<float>(n);
      _dividers[i]->SetLocalPosition(RotatedAboutCentre({0.0f, DIVIDER_CENTRE, 0.0f}, between));
      _dividers[i]->SetLocalRotation(between);
      _dividers[i]->SetActive(true);
    }
  }
  // Keeps a copy of the layout. Update takes the tick spacing from it and CurrentResult looks up
  // the reward in it.
  _populationData = data;
}

void WheelPanel::SetSpinButtonText(const std::string& text, engine::TextAlignment alignment) {
  if (_labelSpinButton == nullptr) return;
  _labelSpinButton->SetText(text);
  _labelSpinButton->SetAlignment(alignment);
}

void WheelPanel::SetCustomSpinButtonIcon(SpinButtonUniqueElements element) {
  // Each icon is compared with the requested one, so choosing one hides the other and None hides
  // both.
  if (_containerSpinCost != nullptr) _containerSpinCost->SetActive(element == SpinButtonUniqueElements::CoinPrice);
  if (_containerSpinAd != nullptr) _containerSpinAd->SetActive(element == SpinButtonUniqueElements::AdVideo);
}

void WheelPanel::SetSpinsPurchaseCost(int value) {
  if (_labelSpinCost != nullptr) _labelSpinCost->SetText(std::to_string(value));
}

void WheelPanel::SetSpinCounter(int spins) {
  if (_labelSpins != nullptr) _labelSpins->SetText(fmt::format("{0} {1}", spins, spins == 1 ? "spin" : "spins"));
}

void WheelPanel::SetSpinButtonEnabled(bool enabled) {
  // Kept apart from the lock used during a spin. ApplyButtonLooks combines the two, so unlocking
  // the buttons after a spin does not enable a spin button that was switched off here.
  _spinEnabled = enabled;
  ApplyButtonLooks();
}

void WheelPanel::SetSpinNote(const std::string& text) {
  if (_labelSpinNote == nullptr) return;
  _labelSpinNote->SetText(text);
  _labelSpinNote->Object()->SetActive(!text.empty());
}

void WheelPanel::SetTimespanVisible(bool visible) {
  if (_labelTimer != nullptr) _labelTimer->Object()->SetActive(visible);
  if (_timerPill != nullptr) _timerPill->SetActive(visible);
}

void WheelPanel::SetTimespan(engine::TimeSpan span) {
  if (_labelTimer == nullptr) return;
  _labelTimer->SetText(std::string("Next free spin in <color=") + TIMER_COLOR + ">" +
                       HoursMinutesSeconds(span.Ticks()) + "</color>");
}

// Sets the speed directly, with no run-up, no events and no reward. Update keeps turning the wheel
// until the speed is set back to zero.
void WheelPanel::SetSpinning(bool spinning) { _currentSpinSpeed = spinning ? SPIN_SPEED_MAX : 0.0f; }

void WheelPanel::StartSpin() {
  if (IsSpinInProgress()) {
    // A second spin on top of a running one would pay out twice.
    engine::Log::Warning("The wheel is already spinning; the new spin is ignored");
    return;
  }
  // No second tap is taken while the wheel turns and runs down: the buttons go grey at once.
  SetButtonsInteractable(false);
  Spin();
  StartLights(Lights::Running);
  // The tap is answered at once: the button gives under the finger while the lights start to run.
  if (_buttonSpin != nullptr) {
    engine::SceneObject& button = *_buttonSpin->Object();
    // A separate sequence from the spin itself, so the button's short squeeze, 0.22 seconds in
    // all, does not delay the wheel.
    engine::NewSequence(this)
        .Append(engine::Tweens::Scale(button, 0.9f, 0.07f))
        .Append(engine::Tweens::Scale(button, 1.0f, 0.15f).SetEase(engine::Ease::OutBack));
  }
}

// True for the whole timeline, including the pause after the wheel has stopped and before the
// reward is paid.
bool WheelPanel::IsSpinInProgress() const { return _spinSeq.IsActive(); }

// Builds the timeline: speed up, hold, slow down, stop, wait, pay out. The reward is not drawn in
// advance; it follows from where the wheel comes to rest, and so from the hold time and the frame
// steps.
void WheelPanel::Spin() {
  SpinStart.Invoke(*this);
  // The draw is in tenths of a second, so 15 holds full speed for 1.5 seconds. Without the
  // generator that Init creates, the hold is 1 second.
  const float hold = static_cast<float>(_random ? _random->Next(10, 20) : 10) / 10.0f;
  // The tweens reach the speed through these two functions and never touch the angle, which Update
  // alone advances during a spin.
  auto speed = [this] { return _currentSpinSpeed; };
  auto setSpeed = [this](float v) { _currentSpinSpeed = v; };
  engine::Tween speedUp = engine::TweenTo<float>(this, speed, setSpeed, SPIN_SPEED_MAX, SPIN_UP_TIME);
  engine::Tween slowDown =
      engine::TweenTo<float>(this, speed, setSpeed, 0.0f, SPIN_DOWN_TIME).SetEase(engine::Ease::OutQuad);
  _spinSeq = engine::NewSequence(this);
  _spinSeq.Append(speedUp)
      .AppendInterval(hold)
      .Append(slowDown)
      .AppendCallback([this] {
        // Sets an exact zero, so the wheel cannot creep into another sector during the wait before
        // the result is read.
        _currentSpinSpeed = 0.0f;
        SoundController::Instance().PlaySFX("wheel_spin_reward");
        StartLights(Lights::Win);
      })
      .AppendInterval(REWARD_WAIT_TIME)
      .AppendCallback([this] { FinishSpin(); });
}

void WheelPanel::FinishSpin() {
  std::optional<WheelPopulationData::EntryData> result = CurrentResult();
  if (!result) {
    engine::Log::Error("The wheel stopped without a layout; no reward");
    return;
  }
  engine::Log::Info(">>> " + result->ToString());
  // The buttons are unlocked before the event goes out, so a listener that locks or changes them
  // in its handler has the last word.
  SetButtonsInteractable(true);
  SpinEnd.Invoke(result->id, result->value);
}

// Gives the entry for the wheel's present angle, or nothing when no layout is set or the layout is
// empty. The check also keeps a sector count of zero away from ResultIndex.
std::optional<WheelPopulationData::EntryData> WheelPanel::CurrentResult() const {
  if (!_populationData || _populationData->entries.empty()) return std::nullopt;
  const int n = static_cast<int>(_populationData->entries.size());
  return _populationData->entries[WheelPopulationData::ResultIndex(_wheelAngle, n)];
}

void WheelPanel::SetWheelRotation(float degrees) {
  // The stored angle stays within one turn, and the disc and the labels receive the same value so
  // that they cannot drift apart.
  _wheelAngle = Normalised(degrees);
  if (_rotatingSprite != nullptr) _rotatingSprite->Object()->SetLocalRotation(_wheelAngle);
  if (_entriesRoot != nullptr) _entriesRoot->SetLocalRotation(_wheelAngle);
}

void WheelPanel::SetButtonsVisible(bool visible) {
  if (_buttonSpin != nullptr) _buttonSpin->Object()->SetActive(visible);
  if (_buttonClose != nullptr) _buttonClose->Object()->SetActive(visible);
}

void WheelPanel::SetButtonsInteractable(bool interactable) {
  // Covers both buttons: it is off while the panel opens and from the start of a spin until its
  // payout.
  _buttonsInteractable = interactable;
  ApplyButtonLooks();
}

void WheelPanel::ApplyButtonLooks() {
  // A button that would ignore a tap says so: its face turns an opaque grey (nothing behind the
  // panel shows through) and gets its own colour back when it takes taps again.
  auto look = [](engine::Button* button, bool enabled, std::optional<engine::Color>& kept) {
    if (button == nullptr) return;
    button->SetInteractable(enabled);
    auto* face = button->GetComponent<engine::Image>();
    if (face == nullptr) return;
    // The saved colour also marks the button as already grey. Without that test, disabling it
    // twice would save the grey as its own colour and the real one would be lost.
    if (!enabled && !kept) {
      kept = face->GetColor();
      face->SetColor(DISABLED_FACE);
    } else if (enabled && kept) {
      face->SetColor(*kept);
      kept.reset();
    }
  };
  // The spin button needs both flags, while the close button depends only on the shared lock.
  look(_buttonSpin, _buttonsInteractable && _spinEnabled, _spinFaceColor);
  look(_buttonClose, _buttonsInteractable, _closeFaceColor);
}

// Opens with the wheel growing out of a given world position, such as that of a button, while the
// rest of the panel stays invisible until the wheel is in place.
void WheelPanel::ShowFromPosition(engine::Vec3 worldPosition) {
  if (_wheelGroup == nullptr || _fadeGroup == nullptr) return;
  engine::SceneObject* wheel = _wheelGroup->Object();
  SetButtonsInteractable(false);
  _fadeGroup->SetAlpha(0.0f);
  _wheelGroup->SetAlpha(1.0f);
  // An earlier opening still under way must stop first, or two timelines would move the same wheel
  // and the older one would unlock the buttons too soon.
  _showSeq.Kill();
  engine::KillTweens(wheel);
  wheel->SetPosition(worldPosition);
  // Only x and y start from nothing; z stays at 1 throughout the growth.
  wheel->SetLocalScale({0.0f, 0.0f, 1.0f});

  // A small wobble, then into the middle at full size, then the backdrop.
  _showSeq = engine::NewSequence(this);
  // The wobble takes 0.65 seconds, the move and growth run together for 1 second, and the fade
  // adds 0.5. The buttons therefore unlock after 2.15 seconds.
  _showSeq.Append(engine::Tweens::Scale(*wheel, engine::Vec3{0.1f, 0.25f, 1.0f}, 0.1f))
      .Append(engine::Tweens::Scale(*wheel, engine::Vec3{0.25f, 0.1f, 1.0f}, 0.1f))
      .Append(engine::Tweens::Scale(*wheel, engine::Vec3{0.1f, 0.15f, 1.0f}, 0.1f))
      .Append(engine::Tweens::Scale(*wheel, engine::Vec3{0.15f, 0.1f, 1.0f}, 0.1f))
      .Append(engine::Tweens::Scale(*wheel, engine::Vec3{0.15f, 0.15f, 1.0f}, 0.25f).SetEase(engine::Ease::OutSine))
      .Append(engine::Tweens::LocalMove(*wheel, _wheelHome, 1.0f))
      .Join(engine::Tweens::Scale(*wheel, engine::Vec3{1.0f, 1.0f, 1.0f}, 1.0f))
      .Append(engine::Tweens::Fade(*_fadeGroup, 1.0f, 0.5f))
      .AppendCallback([this] { SetButtonsInteractable(true); });
}

void WheelPanel::IdleBlink() { StartLights(Lights::Idle); }

void WheelPanel::StartLights(Lights pattern) {
  // The old loop has to go first, or both would call StepLights and the new pattern would advance
  // too fast.
  _lightsSeq.Kill();
  _lights = pattern;
  _lightsStep = 0;
  // The first step is drawn at once, so the new pattern shows without waiting for an interval.
  StepLights();
  const float step =
      pattern == Lights::Idle ? IDLE_LIGHTS_STEP : (pattern == Lights::Running ? RUNNING_LIGHTS_STEP : WIN_LIGHTS_STEP);
  _lightsSeq = engine::NewSequence(this);
  // Loops without end; the pattern lasts until another StartLights replaces it or the panel is
  // destroyed.
  _lightsSeq.AppendInterval(step).AppendCallback([this] { StepLights(); }).SetLoops(-1);
}

void WheelPanel::StepLights() {
  const int count = static_cast<int>(_lightImages.size());
  switch (_lights) {
    case Lights::Idle:
      // Even and odd lights by turns.
      for (int k = 0; k < count; ++k) SetLight(k, (k + _lightsStep) % 2 == 0);
      // The step flips between 0 and 1: at 0 the even lights are on, at 1 the odd ones.
      _lightsStep = (_lightsStep + 1) % 2;
      break;
    case Lights::Running:
      // A head running round the ring with three lights behind it.
      for (int k = 0; k < count; ++k) {
        // Counts how many places light k trails the head, wrapping round the ring. With 12 lights
        // and the head at 1, light 11 gives -10, then 2, so it is part of the tail. Adding count
        // is needed because % keeps the minus sign.
        const int behind = ((_lightsStep - k) % count + count) % count;
        SetLight(k, behind <= RUNNING_LIGHTS_TAIL);
      }
      // The test avoids a remainder by zero when there are no lights.
      _lightsStep = count > 0 ? (_lightsStep + 1) % count : 0;
      break;
    case Lights::Win:
      // All together, on first.
      for (int k = 0; k < count; ++k) SetLight(k, _lightsStep == 0);
      _lightsStep = (_lightsStep + 1) % 2;
      break;
  }
}

// The index must be valid, as it is not checked here; StepLights passes only positions within the
// image list.
void WheelPanel::SetLight(int index, bool on) {
  _lightStates[index] = on;
  _lightImages[index]->SetColor(on ? LIGHT_ON : LIGHT_OFF);
}

bool WheelPanel::IsLightOn(int index) const {
  // An index outside the ring counts as off.
  return index >= 0 && index < static_cast<int>(_lightStates.size()) && _lightStates[index];
}

void WheelPanel::Update(float dt) {
  // The speed is in degrees per second, so this is the angle covered in this frame.
  const float turned = _currentSpinSpeed * dt;
  _distanceRotated += turned;
  // The wheel turns clockwise: its angle shrinks.
  if (turned != 0.0f) SetWheelRotation(_wheelAngle - turned);
  // Plays a tick each time the wheel has travelled more than one sector's width, which is 30
  // degrees with 12 entries. The distance restarts from zero, so a long frame gives one tick at
  // most.
  if (_populationData && !_populationData->entries.empty() &&
      _distanceRotated > 360.0f / static_cast<float>(_populationData->entries.size())) {
    _distanceRotated = 0.0f;
    SoundController::Instance().PlaySFX("wheel_spin_tick");
  }
  if (_updateTimer) UpdateCountdown();
}

void WheelPanel::UpdateCountdown() {
  const engine::DateTime now = engine::Clock::Instance().UtcNow();
  // The stored date is converted to UTC first, so that both sides of the subtraction use the same
  // clock.
  const engine::TimeSpan elapsed = now - Profile::DailyWheelSpinDate().ToUniversalTime();
  const bool visible = elapsed.TotalHours() <= FREE_SPIN_HOURS;
  SetTimespanVisible(visible);
  // The difference is negative while time remains. If the wait is 3 hours and 1 has passed, it is
  // minus 2 hours, shown as "02:00:00" because the formatter ignores the sign.
  if (visible) SetTimespan(elapsed - engine::TimeSpan::FromHours(FREE_SPIN_HOURS));
}

void WheelPanel::OnDestroy() {
  // The light, spin and growth timelines call back into this panel.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) tweens->Kill(this);
  Panel::OnDestroy();
}

}  // namespace game
