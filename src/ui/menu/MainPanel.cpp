/*
 * Builds the main menu and turns taps into events for its owner or into direct actions. Play,
 * wheel, daily bonus and developer taps go out as events, while settings and feedback are handled
 * here. A level choice arrives through LevelSelectPanel's ButtonClick; its mode id is cut from the
 * button's name, announced through ModeSelect and used to restyle the play button. Update keeps
 * the two countdown pills current. Create only builds the objects, so Init has to follow before
 * the buttons respond.
 */
#include "ui/menu/MainPanel.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <cmath>

#include <fmt/format.h>

#include "persistence/Profile.h"
#include "platform/core/Current.h"
#include "platform/core/Errors.h"
#include "platform/scene/Button.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Image.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/time/Clock.h"
#include "platform/tween/Shortcuts.h"
#include "services/EventLogger.h"
#include "services/WebUtils.h"
#include "platform/core/Development.h"
#include "ui/widgets/CoinsPanel.h"
#include "ui/menu/LevelSelectPanel.h"
#include "ui/dialogs/RateUsPanel.h"
#include "ui/menu/SettingsPanel.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {

// Must match the prefix LevelSelectPanel puts before each mode id: "button_easy" without its first
// 7 characters gives "easy".
constexpr std::size_t MODE_PREFIX_LENGTH = 7;  // "button_"

// The corner controls are placed from the middle of the interface's 1080-wide column, not from
// the screen's edges: upright that is the same place, and in a landscape window (a wider canvas)
// they stay beside the menu's content instead of at the far edges.
constexpr float COLUMN_HALF = engine::Canvas::REFERENCE_WIDTH * 0.5f;

// The menu's backdrop for each level: 0 easy, 1 medium, 2 hard, 3 infinity.
constexpr engine::Color BACKGROUND_COLORS[] = {
    {0.86f, 0.96f, 0.90f, 1.0f},
    {1.0f, 0.95f, 0.83f, 1.0f},
    {1.0f, 0.88f, 0.88f, 1.0f},
    {0.91f, 0.88f, 1.0f, 1.0f},
};

// A round button with an icon on it (and room for a countdown pill under it).
engine::Button* MakeIconButton(const char* name, engine::SceneObject* parent, engine::Vec2 anchor,
                               engine::Vec2 position, const char* sprite, engine::Color color, const char* icon) {
  engine::Button* button = ui::MakeButton(name, parent, anchor, position, {170.0f, 170.0f}, "", color, sprite, 34.0f);
  if (*icon != '\0') {
    ui::MakeImage("icon", button->Object(), {0.5f, 0.5f}, {0.0f, 0.0f}, {80.0f, 80.0f}, icon, ui::colors::Paper);
  }
  return button;
}

// The pill is a child of the button and hangs from its bottom edge, so it moves and hides with it.
// The pill object goes back through `background`, because Update switches pill and text on and off
// together.
engine::TextLabel* MakeCountdown(const char* backgroundName, const char* labelName, engine::Button* button,
                                 engine::SceneObject** background) {
  engine::Image* pill = ui::MakeImage(backgroundName, button->Object(), {0.5f, 0.0f}, {0.0f, -30.0f}, {210.0f, 60.0f},
                                      "pill", ui::colors::Ink);
  *background = pill->Object();
  return ui::MakeLabel(labelName, pill->Object(), {0.5f, 0.5f}, {0.0f, 0.0f}, {210.0f, 60.0f}, "", 34.0f,
                       ui::colors::Paper);
}

// A countdown of whole days as well ("5d 00:00:00") is longer than the pill was made for: the pill
// widens a little and the text shrinks to stay on one line inside it.
void FitCountdown(engine::TextLabel* label, engine::SceneObject* pill) {
  const std::size_t length = label->Text().size();
  // Eight characters is the plain "hh:mm:ss". "5d 00:00:00" has 11, which gives a width of 260 and
  // a font size of 34 * 9 / 11, about 27.8. The floor of 14 takes over from 22 characters on.
  const bool longer = length > 8;
  const float width = longer ? 260.0f : 210.0f;
  const float size = longer ? std::max(14.0f, 34.0f * 9.0f / static_cast<float>(length)) : 34.0f;
  // Update calls this whenever the text changes; texts of the same length keep their size, so the
  // layout is left alone.
  if (label->FontSize() == size) return;
  label->SetFontSize(size);
  pill->GetRectTransform()->SetSize({width, 60.0f});
  label->Object()->GetRectTransform()->SetSize({width, 60.0f});
}

// The "hh:mm:ss" of a time span: hours of the day, minutes and seconds, each two digits.
std::string HoursMinutesSeconds(engine::TimeSpan span) {
  // std::abs keeps minus signs out of the text should a part be negative. For 3725 seconds the
  // parts 1, 2 and 5 give "01:02:05".
  return fmt::format("{:02}:{:02}:{:02}", std::abs(span.Hours()), std::abs(span.Minutes()), std::abs(span.Seconds()));
}

}  // namespace

MainPanel* MainPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object = ui::MakePanelRoot("MainPanel", parent);
  auto* panel = object->AddComponent<MainPanel>();

  engine::SceneObject* backgrounds = ui::MakeStretched("backgrounds", object);
  for (int i = 0; i < 4; ++i) {
    engine::Image* background = ui::MakeBackdrop("background" + std::to_string(i), backgrounds, BACKGROUND_COLORS[i]);
    // Starts on the easy backdrop, matching the entry LevelSelectPanel::Init selects first.
    background->Object()->SetActive(i == 0);
    panel->_backgrounds.push_back(background->Object());
  }

  // The game's logo: two chips about to merge, and the name.
  ui::MakeLogo(object, {0.5f, 1.0f}, {0.0f, -440.0f}, ui::colors::Ink);

  // Top bar: coins on the left, settings and feedback on the right.
  panel->_coinPanel = CoinsPanel::Create(object, {0.0f, 0.0f}, "coinPanel");
  // Replaces the placement given to Create with one measured from the middle of the column: with a
  // half width of 540 the centre lies at x -350.
  panel->_coinPanel->Object()->GetRectTransform()->Place({0.5f, 1.0f}, {-COLUMN_HALF + 190.0f, -90.0f},
                                                         CoinsPanel::SIZE);
  panel->_settingsButton = MakeIconButton("settingsButton", object, {0.5f, 1.0f}, {COLUMN_HALF - 100.0f, -95.0f},
                                          "circle", ui::colors::Slate, "cog");
  // MakeIconButton builds every button 170 wide, so the corner buttons are resized afterwards. The
  // icon has a fixed size of its own and stays 80 by 80.
  panel->_settingsButton->Object()->GetRectTransform()->SetSize({ui::THUMB_BUTTON, ui::THUMB_BUTTON});
  panel->_buttonFeedback = MakeIconButton("buttonFeedback", object, {0.5f, 1.0f}, {COLUMN_HALF - 250.0f, -95.0f},
                                          "circle", ui::colors::Sky, "mail");
  panel->_buttonFeedback->Object()->GetRectTransform()->SetSize({ui::THUMB_BUTTON, ui::THUMB_BUTTON});
  panel->_buttonDev = MakeIconButton("buttonDev", object, {0.5f, 0.0f}, {-COLUMN_HALF + 70.0f, 70.0f}, "circle",
                                     ui::colors::Slate, "wrench");
  panel->_buttonDev->Object()->GetRectTransform()->SetSize({90.0f, 90.0f});
  // The button exists either way, so Init can connect it without asking for the switch.
  panel->_buttonDev->Object()->SetActive(engine::DevelopmentSwitchOn());

  panel->_cornerIconImage = ui::MakeImage("cornerIconImage", object, {0.5f, 1.0f}, {-COLUMN_HALF + 110.0f, -230.0f},
                                          {140.0f, 140.0f}, "", ui::colors::Paper);
  panel->_cornerIconImage->Object()->SetActive(false);
  panel->_eventBanner =
      ui::MakeImage("eventBanner", object, {0.5f, 1.0f}, {0.0f, -660.0f}, {900.0f, 160.0f}, "", ui::colors::Paper);
  panel->_eventBanner->Object()->SetActive(false);

  // The wheel and the daily bonus on either side, with their countdowns.
  panel->_buttonWheel = MakeIconButton("buttonWheel", object, {0.5f, 0.5f}, {-COLUMN_HALF + 150.0f, 380.0f}, "circle",
                                       ui::colors::Grape, "icon_wheel");
  panel->_labelFreeSpinTimer =
      MakeCountdown("dailySpinLabelBG", "labelFreeSpinTimer", panel->_buttonWheel, &panel->_dailySpinLabelBG);
  panel->_buttonDailyBonus = MakeIconButton("buttonDailyBonus", object, {0.5f, 0.5f}, {COLUMN_HALF - 150.0f, 380.0f},
                                            "badge", ui::colors::Coral, "gift");
  panel->_labelDailBonusTimer =
      MakeCountdown("dailyBonusLabelBG", "labelDailBonusTimer", panel->_buttonDailyBonus, &panel->_dailyBonusLabelBG);
  // Stays hidden until Update learns that no bonus is waiting.
  panel->_dailyBonusLabelBG->SetActive(false);

  panel->_levelSelectPanel = LevelSelectPanel::Create(object);

  // Play, with the price tag of the selected level at its corner.
  panel->_buttonPlay = ui::MakeButton("buttonPlay", object, {0.5f, 0.0f}, {0.0f, 430.0f}, {640.0f, 200.0f}, "Play",
                                      ui::colors::Grass, panel->_playButtonSprite, 84.0f);
  panel->_labelPlay = ui::ButtonLabel(panel->_buttonPlay);
  // The tag sits just above the button's right end, never over its face.
  panel->_gameCostPanel =
      ui::MakeObject("gameCostPanel", panel->_buttonPlay->Object(), {1.0f, 1.0f}, {-100.0f, 52.0f}, {190.0f, 80.0f});
  {
    auto* tag = panel->_gameCostPanel->AddComponent<engine::Image>();
    tag->SetSprite("pill");
    tag->SetColor(ui::colors::Coral);
    tag->SetRaycastTarget(false);
    ui::MakeImage("coinIcon", panel->_gameCostPanel, {0.0f, 0.5f}, {38.0f, 0.0f}, {52.0f, 52.0f}, "coin",
                  ui::colors::Sun);
    panel->_gameCostValue = ui::MakeLabel("gameCostValue", panel->_gameCostPanel, {0.5f, 0.5f}, {20.0f, 0.0f},
                                          {130.0f, 80.0f}, "", 44.0f, ui::colors::Paper);
  }
  // Appears once SetGameCost receives a price above zero.
  panel->_gameCostPanel->SetActive(false);

  // Dialogs of the menu, above everything in it.
  panel->_settingsPanel = SettingsPanel::Create(object);
  panel->_rateUsPanel = RateUsPanel::Create(object);
  return panel;
}

void MainPanel::Init() {
  if (_rateUsPanel != nullptr) _rateUsPanel->Init();
  if (_levelSelectPanel != nullptr) {
    // Has to come before the panel's own Init, which raises ButtonClick for the easy entry;
    // subscribing later would miss that first selection. For the same reason, a listener that
    // needs the first ModeSelect must be added before this Init runs.
    _selectSubscription = _levelSelectPanel->ButtonClick.Add(
        [this](engine::Button& button) { SelectStartingGameModeButtonClick(button); }, this);
    _levelSelectPanel->Init();
  }
  if (_buttonPlay != nullptr) _buttonPlay->Click.Add([this] { PlayButtonPress.Invoke(*this); }, this);
  if (_settingsPanel != nullptr) _settingsPanel->Init();
  if (_settingsButton != nullptr && _settingsPanel != nullptr) {
    _settingsButton->Click.Add([this] { _settingsPanel->Show(); }, this);
  }
  // The counter shows the balance and follows it.
  if (_coinPanel != nullptr) _coinPanel->Init();
  const ProfileSave& profile = Profile::CurrentSave();
  // Asks for a rating from the second launch on, once the tutorial is done and as long as none was
  // given.
  if (profile.appLaunchCount > 1 && !profile.ratingWasGiven && profile.tutorialComplete && _rateUsPanel != nullptr) {
    _rateUsPanel->Show();
  }
  if (_buttonWheel != nullptr) _buttonWheel->Click.Add([this] { WheelButtonPress.Invoke(*this); }, this);
  if (_buttonDailyBonus != nullptr) _buttonDailyBonus->Click.Add([this] { DailyButtonPress.Invoke(*this); }, this);
  if (_buttonFeedback != nullptr) _buttonFeedback->Click.Add([] { WebUtils::SendContactUs(); }, this);
  if (_buttonDev != nullptr) _buttonDev->Click.Add([this] { DevButtonPress.Invoke(*this); }, this);
}

void MainPanel::Show(PanelHandler onComplete) {
  EventLogger::Log(EventLogger::Events::MAIN_MENU_OPEN);
  Panel::Show(std::move(onComplete));
}

void MainPanel::SelectStartingGameModeButtonClick(engine::Button& button) {
  const std::string& name = button.Object()->Name();
  // The length test protects substr, which throws when the start lies past the end. A name of 7
  // characters or fewer gives an empty id and ends in the exception below.
  const std::string modeId = name.size() > MODE_PREFIX_LENGTH ? name.substr(MODE_PREFIX_LENGTH) : std::string();
  // Listeners hear of the mode before the play button changes its look.
  ModeSelect.Invoke(modeId);
  std::string sprite;
  std::string text;
  engine::Color color = ui::colors::Grass;
  if (modeId == "continue") {
    sprite = _continueButtonSprite;
    text = "Continue";
    color = ui::colors::Sky;
  } else if (modeId == "easy" || modeId == "medium" || modeId == "hard" || modeId == "infinity") {
    sprite = _playButtonSprite;
    text = "Play";
  } else {
    throw engine::NotImplementedError("unexpected value " + modeId);
  }
  if (_buttonPlay != nullptr) {
    if (auto* image = _buttonPlay->GetComponent<engine::Image>()) {
      image->SetSprite(sprite);
      image->SetColor(color);
    }
  }
  if (_labelPlay != nullptr) _labelPlay->SetText(text);
}

// The entry is offered first and then selected as if tapped, so ModeSelect reports "continue".
// Once selected, the entry hides itself and the play button carries the "Continue" caption
// instead.
void MainPanel::SetContinueButtonVisibleAndSelected() {
  if (_levelSelectPanel == nullptr) return;
  _levelSelectPanel->SetContinueButtonVisible(true);
  _levelSelectPanel->ForceSelectButton(0);
}

// Falls back to the easy entry through the same path as a tap, so ModeSelect reports "easy" and
// the play button reads "Play" again.
void MainPanel::SetContinueButtonHiddenAndDeselect() {
  if (_levelSelectPanel == nullptr) return;
  _levelSelectPanel->SetContinueButtonVisible(false);
  _levelSelectPanel->ForceSelectButton(1);
}

// A price of 50 reads "-50". For zero or less the text is still written, but the tag is hidden.
void MainPanel::SetGameCost(int value) {
  if (_gameCostPanel != nullptr) _gameCostPanel->SetActive(value > 0);
  if (_gameCostValue != nullptr) _gameCostValue->SetText(fmt::format("-{0}", value));
}

// One backdrop at most is active; an index outside the list switches them all off.
void MainPanel::ActivateBackground(int index) {
  for (std::size_t i = 0; i < _backgrounds.size(); ++i) {
    if (_backgrounds[i] != nullptr) _backgrounds[i]->SetActive(static_cast<int>(i) == index);
  }
}

void MainPanel::DropCoins(int /*value*/, std::function<void()> onComplete) {
  if (onComplete) onComplete();
}

void MainPanel::SetEventBanner(const std::string& sprite) {
  if (_eventBanner == nullptr) return;
  // An empty name hides the banner and leaves its last sprite in place.
  if (sprite.empty()) {
    _eventBanner->Object()->SetActive(false);
    return;
  }
  _eventBanner->SetSprite(sprite);
  _eventBanner->Object()->SetActive(true);
}

void MainPanel::SetCornerIcon(const std::string& sprite) {
  if (_cornerIconImage == nullptr) return;
  engine::SceneObject* icon = _cornerIconImage->Object();
  _cornerIconImage->SetSprite(sprite);
  icon->SetActive(!sprite.empty());
  // An earlier pop may still be running; it has to end before the scale returns to 0, or two
  // tweens would drive the same scale. OutBack then overshoots full size a little and settles at
  // 1.
  engine::KillTweens(icon);
  ui::SetScale(icon, 0.0f);
  engine::Tweens::Scale(*icon, 1.0f, CORNER_ICON_POP_TIME).SetEase(engine::Ease::OutBack);
}

std::string MainPanel::PlayButtonText() const { return _labelPlay != nullptr ? _labelPlay->Text() : std::string(); }

// Takes the seconds since the last spin and formats what remains. With FREE_SPIN_HOURS at 3 and
// 3725 seconds gone, 10800 - 3725 = 7075 seconds are left, shown as "01:57:55".
std::string MainPanel::FreeSpinCountdownText(double secondsSinceSpin) {
  const engine::TimeSpan left = engine::TimeSpan::FromSeconds(FREE_SPIN_HOURS * 3600.0 - secondsSinceSpin);
  return HoursMinutesSeconds(left);
}

void MainPanel::Update(float /*dt*/) {
  // The free spin comes back three hours after the last one.
  if (_labelFreeSpinTimer != nullptr && engine::Current<Profile>::TryGet() != nullptr) {
    const engine::TimeSpan since = engine::Clock::Instance().UtcNow() - Profile::DailyWheelSpinDate();
    const double seconds = since.TotalSeconds();
    // The limit itself still counts, so the pill can reach "00:00:00" before it goes.
    const bool counting = seconds <= FREE_SPIN_HOURS * 3600.0;
    // Update runs continually while the text changes about once a second, so state and text are
    // compared first and written only when they differ.
    if (_dailySpinLabelBG != nullptr && _dailySpinLabelBG->ActiveSelf() != counting)
      _dailySpinLabelBG->SetActive(counting);
    if (counting) {
      std::string text = FreeSpinCountdownText(seconds);
      if (text != _labelFreeSpinTimer->Text()) _labelFreeSpinTimer->SetText(std::move(text));
    }
  }
  // The daily bonus shows when the next one comes, unless one is waiting.
  const bool available = !isDailyBonusAvailable || isDailyBonusAvailable();
  // The pill must be the opposite of `available`; when the two are equal, it is in the wrong state
  // and gets switched.
  if (_dailyBonusLabelBG != nullptr && _dailyBonusLabelBG->ActiveSelf() == available)
    _dailyBonusLabelBG->SetActive(!available);
  if (!available && _labelDailBonusTimer != nullptr && timeUntilNextBonusText) {
    std::string text = timeUntilNextBonusText();
    if (text != _labelDailBonusTimer->Text()) {
      _labelDailBonusTimer->SetText(std::move(text));
      // Comes after SetText, because FitCountdown measures the text already in the label.
      if (_dailyBonusLabelBG != nullptr) FitCountdown(_labelDailBonusTimer, _dailyBonusLabelBG);
    }
  }
}

void MainPanel::OnDestroy() {
  // Stops the corner icon's pop before the panel goes, so no tween is left working on its object.
  // The tween engine is looked up with TryGet because it may already be gone.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet(); tweens != nullptr && _cornerIconImage != nullptr) {
    tweens->Kill(_cornerIconImage->Object());
  }
  Panel::OnDestroy();
}

}  // namespace game
