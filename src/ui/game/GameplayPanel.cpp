#include "ui/game/GameplayPanel.h"

#include <algorithm>

#include <fmt/format.h>

#include "board/Chip.h"
#include "board/Table.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Current.h"
#include "platform/scene/Button.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Image.h"
#include "platform/scene/Input.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/time/Clock.h"
#include "platform/tween/Shortcuts.h"
#include "presentation/SoundController.h"
#include "services/AdManager.h"
#include "services/RemoteConfig.h"
#include "ui/game/ActionsPanel.h"
#include "ui/game/BestScoreTodayPanel.h"
#include "ui/rewards/ClaimRewardPanel.h"
#include "ui/widgets/CoinsPanel.h"
#include "platform/core/Development.h"
#include "ui/game/FeverMeterPanel.h"
#include "ui/rewards/GainedRewardPanel.h"
#include "ui/game/GameplayAbilityButtons.h"
#include "ui/game/GameplayMessagePanel.h"
#include "ui/game/GameplayRewardFlows.h"
#include "ui/rewards/RewardVideoPanel.h"
#include "ui/game/StarButton.h"
#include "ui/game/TimePanel.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {

constexpr const char* REWARD_VIDEO = AdManager::PLACEMENTS::REWARD_VIDEO;
// A bar across the whole width of the screen, however wide (a landscape window).
void StretchAcross(engine::Image* bar) {
  engine::RectTransform* rect = bar->Object()->GetRectTransform();
  const std::pair<engine::Vec2, engine::Vec2> anchors{rect->AnchorMin(), rect->AnchorMax()};
  const float height = rect->Size().y;
  const engine::Vec2 at = rect->AnchoredPosition();
  rect->SetAnchors({0.0f, anchors.first.y}, {1.0f, anchors.second.y});
  rect->SetSizeDelta({0.0f, height});
  rect->SetAnchoredPosition({0.0f, at.y});
}

// The top bar's buttons and the coin counter keep this far from the sides of the interface's
// 1080-wide column. They are placed from its middle, not from the screen's edges, so that in a
// landscape window (a wider canvas) they stay beside the board instead of at the far edges.
constexpr float TOP_BAR_MARGIN = 35.0f;
constexpr float COLUMN_HALF = engine::Canvas::REFERENCE_WIDTH * 0.5f;

// The board leaves about 150 px on either side; the side displays are drawn small enough to fit.
constexpr float SIDE_MARGIN_X = 76.0f;
constexpr float SIDE_SCALE = 0.58f;

bool RewardVideoReady() {
  AdManager* ads = engine::Current<AdManager>::TryGet();
  return ads != nullptr && ads->GetCanShowAndIsLoaded(REWARD_VIDEO);
}

// A caption over a value, for the score block.
engine::TextLabel* MakeScoreColumn(engine::SceneObject* parent, const char* name, const char* caption, engine::Vec2 at,
                                   float valueSize, engine::Color color) {
  engine::SceneObject* column = ui::MakeObject(std::string(name) + "Block", parent, {0.5f, 1.0f}, at, {300.0f, 110.0f});
  ui::MakeLabel("caption", column, {0.5f, 1.0f}, {0.0f, -18.0f}, {300.0f, 40.0f}, caption, 32.0f, ui::colors::Slate);
  return ui::MakeLabel(name, column, {0.5f, 0.0f}, {0.0f, 34.0f}, {300.0f, valueSize * 1.3f}, "0", valueSize, color);
}

}  // namespace

GameplayPanel* GameplayPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object = ui::MakePanelRoot("GameplayPanel", parent);
  auto* panel = object->AddComponent<GameplayPanel>();
  // No backdrop: the board shows through, and taps between the bars reach it.

  // Top bar: pause on the left, coins on the right.
  engine::Image* topBar = ui::MakeImage("topBar", object, {0.5f, 1.0f}, {0.0f, -225.0f}, {1080.0f, 450.0f}, "rect",
                                        {1.0f, 1.0f, 1.0f, 0.92f});
  StretchAcross(topBar);
  // The two keep the same margin from their edges of the screen.
  panel->_buttonPause = ui::MakeButton("buttonPause", object, {0.5f, 1.0f},
                                       {-COLUMN_HALF + TOP_BAR_MARGIN + ui::THUMB_BUTTON * 0.5f, -90.0f},
                                       {ui::THUMB_BUTTON, ui::THUMB_BUTTON}, "", ui::colors::Sky, "circle");
  ui::MakeImage("barLeft", panel->_buttonPause->Object(), {0.5f, 0.5f}, {-15.0f, 0.0f}, {18.0f, 54.0f}, "pill",
                ui::colors::Paper);
  ui::MakeImage("barRight", panel->_buttonPause->Object(), {0.5f, 0.5f}, {15.0f, 0.0f}, {18.0f, 54.0f}, "pill",
                ui::colors::Paper);

  panel->_coinsPanel = CoinsPanel::Create(object, {0.0f, 0.0f}, "coinsPanel");
  const engine::Vec2 coinsSize = CoinsPanel::SIZE;
  panel->_coinsPanel->Object()->GetRectTransform()->Place(
      {0.5f, 1.0f}, {COLUMN_HALF - TOP_BAR_MARGIN - coinsSize.x * 0.5f, -90.0f}, coinsSize);

  // The score block: best on the left, the score in the middle, today's best on the right. The
  // score's box ends short of the coin counter (a long score is drawn smaller, never under it).
  panel->_labelScore = ui::MakeLabel("labelScore", object, {0.5f, 1.0f}, {0.0f, -95.0f}, {340.0f, 130.0f}, "0", 110.0f);
  panel->_labelBestScore =
      MakeScoreColumn(object, "labelBestScore", "Best", {-340.0f, -220.0f}, 48.0f, ui::colors::Ink);
  panel->_labelTodaysBestScoreValue =
      MakeScoreColumn(object, "labelTodaysBestScoreValue", "Today", {340.0f, -220.0f}, 48.0f, ui::colors::Ink);

  // The goal counter (standard levels) and the milestone target (infinity) share the middle.
  panel->_blockReachGoal = ui::MakeObject("blockReachGoal", object, {0.5f, 1.0f}, {0.0f, -215.0f}, {300.0f, 90.0f});
  panel->_imageTargetIcon = ui::MakeImage("imageTargetIcon", panel->_blockReachGoal, {0.5f, 0.5f}, {-60.0f, 0.0f},
                                          {80.0f, 80.0f}, "chip", ui::colors::Grape);
  ui::MakeLabel("label", panel->_imageTargetIcon->Object(), {0.5f, 0.5f}, {0.0f, 0.0f}, {80.0f, 80.0f}, "20", 40.0f,
                ui::colors::Paper);
  panel->_labelTimesGoalReached = ui::MakeLabel("labelTimesGoalReached", panel->_blockReachGoal, {0.5f, 0.5f},
                                                {60.0f, 0.0f}, {150.0f, 80.0f}, "x 0", 48.0f);
  panel->_blockReachMilestone =
      ui::MakeObject("blockReachMilestone", object, {0.5f, 1.0f}, {0.0f, -215.0f}, {300.0f, 90.0f});
  ui::MakeImage("milestoneIcon", panel->_blockReachMilestone, {0.5f, 0.5f}, {-70.0f, 0.0f}, {70.0f, 70.0f}, "star",
                ui::colors::Sun);
  engine::Image* milestoneChip = ui::MakeImage("milestoneChip", panel->_blockReachMilestone, {0.5f, 0.5f},
                                               {40.0f, 0.0f}, {110.0f, 80.0f}, "chip", ui::colors::Grape);
  panel->_labelMilestoneValue = ui::MakeLabel("labelMilestoneValue", milestoneChip->Object(), {0.5f, 0.5f},
                                              {0.0f, 0.0f}, {110.0f, 80.0f}, "", 44.0f, ui::colors::Paper);
  panel->_blockReachMilestone->SetActive(false);

  // Indicators.
  panel->_timePanel = TimePanel::Create(object);
  panel->_timePanel->Object()->SetActive(true);
  panel->_actionsPanel = ActionsPanel::Create(object);
  FeverMeterPanel::Create(object);

  // Bottom bar: the ability corner (the star button and the three abilities) on its backdrop;
  // the unlock dialog goes on the canvas, over the screen.
  // The bar reaches down to the screen's edge; its lowest 150 px are the ad banner's, so nothing
  // a player taps lies there.
  StretchAcross(ui::MakeImage("bottomBar", object, {0.5f, 0.0f}, {0.0f, 200.0f}, {1080.0f, 400.0f}, "rect",
                              {1.0f, 1.0f, 1.0f, 0.92f}));
  GameplayAbilityButtons* corner = GameplayAbilityButtons::Create(object, parent);
  panel->_abilityButtons = corner;
  panel->_abilityUnlockPanel = corner->GetAbilityUnlockPanel();
  panel->_buttonStar = corner->GetButtonStar();
  panel->_buttonBonusTime = corner->GetButtonBonusTime();
  panel->_buttonScissors = corner->GetButtonScissors();
  panel->_buttonBomb = corner->GetButtonBomb();
  corner->ShowMessage = [panel](const std::string& text, float seconds) {
    if (panel->_gameplayMessagePanel != nullptr) panel->_gameplayMessagePanel->ViewText(text, seconds);
  };
  corner->ShowAimHint = [panel](const std::string& text) {
    if (GameplayMessagePanel* slot = panel->_gameplayMessagePanel) {
      if (text.empty()) {
        slot->ClearMessage(GameplayMessagePanel::Channel::Aim);
      } else {
        slot->SetMessage(GameplayMessagePanel::Channel::Aim, text);
      }
    }
  };
  corner->TimerIconPosition = [panel] {
    return panel->_timePanel != nullptr ? panel->_timePanel->TimerIconPosition() : panel->Object()->Position();
  };
  corner->EmitFromHourglass = [panel] {
    if (panel->_timePanel != nullptr) panel->_timePanel->EmitFromHourglass();
  };

  // The gained-reward box and the timed reward-video button, in the margins on either side of
  // the board's upper rows (never over a cell).
  if (GainedRewardPanel* box = GainedRewardPanel::Create(object)) {
    ui::SetScale(box->Object(), SIDE_SCALE);
    panel->_gainedRewardPanel = box;
  }
  if (RewardVideoPanel* video = RewardVideoPanel::Create(object)) {
    ui::SetScale(video->Object(), SIDE_SCALE);
    panel->_panelRewardVideo = video;
  }
  panel->PlaceSideDisplays();

  // The one hint slot: every message of the screen, above the board.
  panel->_gameplayMessagePanel = GameplayMessagePanel::Create(object);
  panel->_flows = object->AddComponent<GameplayRewardFlows>();
  panel->_flows->ClaimGainedReward.Add(
      [panel, alive = panel->_alive](GameplayRewardFlows&) {
        if (*alive) panel->ClaimGainedReward.Invoke(*panel);
      },
      panel);
  panel->_bestScoreTodayPanel = BestScoreTodayPanel::Create(object);
  // The trophy's caption is said in the hint slot (one message at a time, never over the board).
  if (panel->_bestScoreTodayPanel->GetText() != nullptr) {
    panel->_bestScoreTodayPanel->GetText()->GetComponent<engine::TextLabel>()->SetEnabled(false);
  }
  return panel;
}

void GameplayPanel::Init(Table* table, std::function<void()> Pause, std::function<void()> Unpause,
                         std::function<void(bool)> waitForInput, engine::Event<int>& SetMaxActions,
                         engine::Event<int>& SetCurrentActions) {
  UnsubscribeTable();
  // 1. What the panel is given.
  _table = table;
  _pause = std::move(Pause);
  _unpause = std::move(Unpause);
  WaitForInput = std::move(waitForInput);
  auto* box = dynamic_cast<GainedRewardPanel*>(_gainedRewardPanel);
  if (box != nullptr) box->Init();
  // 2. The claim flow of the gained-reward box, as the remote configuration says.
  if (box != nullptr && !_initialised && engine::Current<RemoteConfig>::TryGet() != nullptr) {
    const std::string type = RemoteConfig::GainedRewardPanelType();
    if (type == "hidden") {
      box->ClaimButtonClick.Add([this](GainedRewardPanel&) { HiddenGainedRewardFlow(); }, this);
    } else if (type == "multiplier") {
      box->ClaimButtonClick.Add([this](GainedRewardPanel&) { MultiplierGainedRewardFlow(); }, this);
    }
  }
  // 3. The box and the video button only while a reward video can be shown.
  const bool videoReady = RewardVideoReady();
  if (_gainedRewardPanel != nullptr) _gainedRewardPanel->SetVisible(videoReady);
  if (_panelRewardVideo != nullptr) _panelRewardVideo->SetVisible(videoReady);
  if (auto* video = dynamic_cast<RewardVideoPanel*>(_panelRewardVideo)) {
    video->Init();
    if (!_initialised) video->RewardButtonClick.Add([this](RewardVideoPanel&) { RevealedRewardVideoFlow(); }, this);
  }

  if (!_initialised) {
    _initialised = true;
    // 4. Pause. The star button is the ability corner's.
    if (_buttonPause != nullptr) _buttonPause->Click.Add([this] { PauseButtonClick.Invoke(*this); }, this);
    // 6. The coin counter follows the balance.
    if (_coinsPanel != nullptr && engine::Current<Coins>::TryGet() != nullptr) _coinsPanel->Init();
  }

  // 4, 5 and 7. The star button, the three ability buttons (free uses, prices, locks, what a tap
  // sells) and the scissors' highlight following the board's groups: the ability corner.
  if (_abilityButtons != nullptr) _abilityButtons->Init(_table, _pause, _unpause, WaitForInput);
  // The board goes with the scene; stop listening to its action counts when it goes first.
  if (_table != nullptr) {
    if (engine::Scene* scene = GetScene()) {
      _tableGoneSubscription = scene->ComponentDestroyed.Add([this](engine::Component* component) {
        if (component == _table) {
          _table = nullptr;
          _maxActionsEvent = nullptr;
          _currentActionsEvent = nullptr;
          _maxActionsSubscription = _currentActionsSubscription = 0;
        }
      });
    }
  }
  // 8. The action counter follows the board's action counts.
  _maxActionsEvent = &SetMaxActions;
  _currentActionsEvent = &SetCurrentActions;
  _maxActionsSubscription = SetMaxActions.Add([this, alive = _alive](int max) {
    if (*alive && _actionsPanel != nullptr) _actionsPanel->SetActionCountMax(max);
  });
  _currentActionsSubscription = SetCurrentActions.Add([this, alive = _alive](int count) {
    if (*alive && _actionsPanel != nullptr) _actionsPanel->SetActionCountCurrent(count);
  });
}

void GameplayPanel::SetAbilityImplementation(std::function<void()> starButtonClick,
                                             AbilityUseHandler scissorsButtonClick,
                                             BonusTimeHandler bonusTimeButtonClick, AbilityUseHandler bombButtonClick) {
  if (_abilityButtons == nullptr) return;
  _abilityButtons->SetAbilityImplementation(std::move(starButtonClick), std::move(scissorsButtonClick),
                                            std::move(bonusTimeButtonClick), std::move(bombButtonClick));
}

// --- values ---

void GameplayPanel::SetWaitingHintVisible(bool visible) {
  if (_gameplayMessagePanel == nullptr) return;
  const std::string& now = _gameplayMessagePanel->Message(GameplayMessagePanel::Channel::Waiting);
  if (visible == now.empty()) {
    _gameplayMessagePanel->SetMessage(GameplayMessagePanel::Channel::Waiting, visible ? WAITING_HINT : "");
  }
}

void GameplayPanel::PreparePanel(int bestScore, int todaysBestScore, int timesGoalReached, int score) {
  if (_labelBestScore != nullptr) _labelBestScore->SetText(fmt::format("{0}", bestScore));
  if (_labelTodaysBestScoreValue != nullptr) _labelTodaysBestScoreValue->SetText(fmt::format("{0}", todaysBestScore));
  SetTimesGoalReachedValue(timesGoalReached);
  SetCurrentScore(score);
  SetStarFillValue(0.0f);
  SetStarsNumber(0);
}

void GameplayPanel::SetCurrentScore(int value) {
  if (_labelScore != nullptr) _labelScore->SetText(fmt::format("{0}", value));
}

void GameplayPanel::SetHighScore(int value) {
  if (_labelBestScore != nullptr) _labelBestScore->SetText(fmt::format("{0}", value));
}

void GameplayPanel::SetTodaysBestScore(int value) {
  if (_labelTodaysBestScoreValue != nullptr) _labelTodaysBestScoreValue->SetText(fmt::format("{0}", value));
}

void GameplayPanel::SetTimesGoalReachedValue(int value) {
  if (_labelTimesGoalReached != nullptr) _labelTimesGoalReached->SetText(fmt::format("x {0}", value));
}

void GameplayPanel::NewTodaysBestScoreReached() {
  if (_bestScoreTodayPanel != nullptr) _bestScoreTodayPanel->Show();
  // Its words go in the hint slot with the screen's other messages, for as long as the trophy shows.
  if (_gameplayMessagePanel != nullptr) _gameplayMessagePanel->ViewText(BEST_SCORE_TODAY, BestScoreTodayPanel::HIDE_AT);
}

void GameplayPanel::SetCoinsValue(int value) {
  if (_coinsPanel != nullptr) _coinsPanel->SetValue(value);
}

engine::TextLabel* GameplayPanel::CoinsLabel() const {
  return _coinsPanel != nullptr ? _coinsPanel->GetValueLabel() : nullptr;
}

void GameplayPanel::SetStarFillValue(float value) {
  if (_abilityButtons != nullptr) _abilityButtons->SetStarFillValue(value);
}

float GameplayPanel::StarFill() const { return _buttonStar != nullptr ? _buttonStar->Fill() : 0.0f; }

void GameplayPanel::SetStarsNumber(int value) {
  if (_abilityButtons != nullptr) _abilityButtons->SetStarsNumber(value);
}

int GameplayPanel::StarsNumber() const { return _buttonStar != nullptr ? _buttonStar->Charges() : 0; }

engine::SceneObject* GameplayPanel::MakeStarTrail(engine::SceneObject* parent) {
  engine::Image* star = ui::MakeImage("vfxStarTrailEffect", parent, {0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f},
                                      "star", ui::colors::Sun);
  return star->Object();
}

void GameplayPanel::SetStarFillWithEffect(engine::Vec3 position, float value) {
  engine::SceneObject* effect = MakeStarTrail(Object());
  if (effect == nullptr) {
    SetStarFillValue(value);
    return;
  }
  effect->SetPosition(position);
  effect->SetLayerRecursively(engine::RenderLayer::UI);
  const engine::Vec3 target = _buttonStar != nullptr ? _buttonStar->Object()->Position() : Object()->Position();

  engine::Sequence flight = engine::NewSequence(effect);
  flight.Insert(0.0f,
                engine::Tweens::LocalRotate(*effect, 720.0f, 1.0f).SetRelative().SetEase(engine::Ease::InOutSine));
  flight.Insert(0.0f, engine::Tweens::Move(*effect, target, 0.8f).SetEase(engine::Ease::InOutSine));
  flight.Insert(0.6f, engine::Tweens::Scale(*effect, 0.75f, 0.2f).SetEase(engine::Ease::InSine));
  flight.Insert(1.1f, engine::Tweens::Scale(*effect, 1.8f, 0.1f).SetEase(engine::Ease::OutBack));
  flight.InsertCallback(STAR_FLIGHT_END, [this, effect, value] {
    SoundController::Instance().PlaySFX("merge_stars_finish");
    if (_buttonStar != nullptr) _buttonStar->Emit();
    SetStarFillValue(value);
    engine::Scene::Get().Destroy(effect);
  });
}

void GameplayPanel::SetReachMilestoneUIVisisble(bool visible) {
  if (_blockReachMilestone != nullptr) _blockReachMilestone->SetActive(visible);
}

void GameplayPanel::SetReachGoalUIVisible(bool visible) {
  if (_blockReachGoal != nullptr) _blockReachGoal->SetActive(visible);
}

void GameplayPanel::SetMilestoneLabelValue(const std::string& text) {
  if (_labelMilestoneValue != nullptr) _labelMilestoneValue->SetText(text);
}

void GameplayPanel::SetTargetImageIcon(const std::string& sprite) {
  if (_imageTargetIcon != nullptr) _imageTargetIcon->SetSprite(sprite);
}

void GameplayPanel::MoveChipFromBoardToLabel(Chip* chip, std::function<void()> onComplete) {
  if (chip == nullptr || _labelTimesGoalReached == nullptr) {
    if (onComplete) onComplete();
    return;
  }
  engine::SceneObject* object = chip->Object();
  engine::SceneObject* label = _labelTimesGoalReached->Object();
  // 1. Above the interface while it flies.
  object->SetLayerRecursively(engine::RenderLayer::UI);
  SoundController::Instance().PlaySFX("collect_targetNumberStart");
  // 2. A beat, then into the label.
  engine::Sequence flight = engine::NewSequence(object);
  flight.Append(engine::Tweens::Scale(*object, engine::Vec3{2.0f, 2.0f, 2.0f}, 0.25f).SetRelative());
  flight.Append(engine::Tweens::Scale(*object, engine::Vec3{-2.0f, -2.0f, -2.0f}, 0.25f).SetRelative());
  flight.AppendCallback([] { SoundController::Instance().PlaySFX("quick_transition"); });
  // Straight at the counter: an ease that overshoots would swing it back over the ability bar first.
  flight.Append(engine::Tweens::Move(*object, label->Position(), 1.0f).SetEase(engine::Ease::InOutCubic));
  flight.AppendCallback([object, label, onComplete] {
    if (onComplete) onComplete();
    // 3. The label takes the hit.
    SoundController::Instance().PlaySFX("collect_targetNumber");
    engine::KillTweens(label);
    label->SetLocalRotation(0.0f);
    engine::Tweens::PunchRotation(*label, 45.0f, 1.0f, 10, 1.0f)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([object, label] {
          if (!object->IsDestroyed()) object->SetLayerRecursively(engine::RenderLayer::DEFAULT);
          label->SetLocalRotation(0.0f);
        });
  });
}

// --- the gained-reward box ---

void GameplayPanel::SetGainedProgressValue(float value, std::function<void()> onComplete) {
  if (_gainedRewardPanel == nullptr) {
    if (onComplete) onComplete();
    return;
  }
  _gainedRewardPanel->SetProgress(value, std::move(onComplete));
}

void GameplayPanel::PlayGainedRewardUnlockAnimation(std::function<void()> onComplete) {
  if (_gainedRewardPanel == nullptr) {
    if (onComplete) onComplete();
    return;
  }
  _gainedRewardPanel->PlayUnlockAnimation(std::move(onComplete));
}

void GameplayPanel::PlayGainedRewardLockedAnimation() {
  if (_gainedRewardPanel != nullptr) _gainedRewardPanel->SetAvailable(false);
}

void GameplayPanel::ForceSetGainedRewardAvailable(bool available) {
  if (_gainedRewardPanel != nullptr) _gainedRewardPanel->SetAvailable(available);
}

void GameplayPanel::ResetGainedProgress() {
  if (_gainedRewardPanel == nullptr) return;
  _gainedRewardPanel->SetAvailable(false);
  _gainedRewardPanel->SetProgress(0.0f, nullptr);
}

// --- the ability corner ---

void GameplayPanel::PrepareForNewGame() {
  if (_abilityButtons != nullptr) _abilityButtons->PrepareForNewGame();
}

void GameplayPanel::PlayBonusTimeUnlockAnimation() {
  if (_abilityButtons != nullptr) _abilityButtons->PlayBonusTimeUnlockAnimation();
}

void GameplayPanel::PlayScissorsUnlockAnimation() {
  if (_abilityButtons != nullptr) _abilityButtons->PlayScissorsUnlockAnimation();
}

void GameplayPanel::PlayBombUnlockAnimation() {
  if (_abilityButtons != nullptr) _abilityButtons->PlayBombUnlockAnimation();
}

// --- the claim flows ---

bool GameplayPanel::AttachFlows() {
  if (_flows == nullptr) return false;
  ClaimRewardPanel* claim = _panelClaimReward;
  if (claim == nullptr) {
    if (engine::Scene* scene = GetScene()) claim = scene->FindFirst<ClaimRewardPanel>(true);
  }
  _flows->Attach(_table, claim, _coinsPanel, WaitForInput, [this] { _lookingForVideo = true; });
  return true;
}

void GameplayPanel::HiddenGainedRewardFlow() {
  if (AttachFlows()) _flows->OnHiddenGainedRewardClick();
}
void GameplayPanel::MultiplierGainedRewardFlow() {
  if (AttachFlows()) _flows->OnMultiplierGainedRewardClick();
}
void GameplayPanel::RevealedRewardVideoFlow() {
  if (AttachFlows()) _flows->OnRewardVideoButtonClick();
}

double GameplayPanel::RewardVideoTimeLeft() const {
  if (engine::Current<Profile>::TryGet() == nullptr) return REWARD_VIDEO_INTERVAL_SECONDS;
  const engine::TimeSpan since = engine::Clock::Instance().UtcNow() - Profile::GetTimestampOfLastRewardVideo();
  return REWARD_VIDEO_INTERVAL_SECONDS - since.TotalSeconds();
}

GameplayPanel::BoardFrame GameplayPanel::FrameBoard(engine::Vec2 canvasSize) {
  // The board: 6.6 by 8.8 world units (6 x 8 cells 1.1 apart).
  constexpr float BOARD_WIDTH = 6.6f, BOARD_HEIGHT = 8.8f;
  constexpr float STANDARD_PIXELS_PER_UNIT = 1920.0f / (2.0f * 8.14f);
  const float column = std::min(canvasSize.x, engine::Canvas::REFERENCE_WIDTH);
  const float bandBottom = BOTTOM_BAR_HEIGHT + BOARD_GAP;
  const float bandTop = canvasSize.y - TOP_BAR_HEIGHT - DISPLAY_ROW_HEIGHT - BOARD_GAP;
  const float k = std::min((column - 2.0f * BOARD_SIDE_MARGIN) / BOARD_WIDTH, (bandTop - bandBottom) / BOARD_HEIGHT);
  BoardFrame frame;
  if (canvasSize.y <= engine::Canvas::REFERENCE_HEIGHT + 0.5f) return frame;  // 9:16, landscape
  frame.grown = true;
  // Worth growing only when the board gains a little (a 9:18 screen or taller).
  if (k >= STANDARD_PIXELS_PER_UNIT * 1.03f) {
    frame.pixelsPerUnit = k;
    frame.centreY = (bandBottom + bandTop) * 0.5f;
    frame.displaysAbove = true;
    return frame;
  }
  frame.pixelsPerUnit = STANDARD_PIXELS_PER_UNIT;
  frame.centreY = bandBottom + BOARD_HEIGHT * 0.5f * STANDARD_PIXELS_PER_UNIT;
  frame.displaysAbove = bandBottom + BOARD_HEIGHT * STANDARD_PIXELS_PER_UNIT <= bandTop;
  return frame;
}

void GameplayPanel::PlaceSideDisplays() {
  engine::RectTransform* root = Object()->GetRectTransform();
  const float height = root != nullptr ? root->Size().y : engine::Canvas::REFERENCE_HEIGHT;
  if (height == _placedForHeight) return;
  _placedForHeight = height;
  const BoardFrame frame = FrameBoard(root != nullptr ? root->Size() : engine::Vec2{1080.0f, 1920.0f});
  // Beside the board's upper rows, or in the row between the top bar and a grown board.
  const float y = frame.displaysAbove ? -(TOP_BAR_HEIGHT + DISPLAY_ROW_HEIGHT * 0.5f) : -620.0f;
  const float x = COLUMN_HALF - SIDE_MARGIN_X;
  if (auto* box = dynamic_cast<GainedRewardPanel*>(_gainedRewardPanel)) {
    engine::RectTransform* rect = box->Object()->GetRectTransform();
    rect->Place({0.5f, 1.0f}, {-x, y}, rect->Size());
  }
  if (auto* video = dynamic_cast<RewardVideoPanel*>(_panelRewardVideo)) {
    engine::RectTransform* rect = video->Object()->GetRectTransform();
    rect->Place({0.5f, 1.0f}, {x, y}, rect->Size());
  }
}

void GameplayPanel::Update(float /*dt*/) {
  PlaceSideDisplays();
  // 1. The reward-video button: ready once the wait is (all but) over.
  const double timeLeft = RewardVideoTimeLeft();
  if (_panelRewardVideo != nullptr) {
    _panelRewardVideo->SetAvailable(timeLeft <= 1.0);
    _panelRewardVideo->SetTimespan(engine::TimeSpan::FromSeconds(timeLeft));
  }
  // 2. Until a video is there, look for one every frame: the box and the video button come up
  //    with the board, or the frame the first video has loaded (a query of the ad manager's
  //    table, nothing more).
  if (_lookingForVideo && RewardVideoReady()) {
    _lookingForVideo = false;
    if (_panelRewardVideo != nullptr) _panelRewardVideo->SetVisible(true);
    if (_gainedRewardPanel != nullptr) _gainedRewardPanel->SetVisible(true);
  }
  // 3. Developer keys (the studio's builds only; F6 is the theme key and nothing else).
  if (auto* input = engine::Current<engine::Input>::TryGet();
      input != nullptr && (input->GetKeyDown(engine::Key::T) || input->GetKeyDown(engine::Key::F5)) &&
      engine::DevelopmentSwitchOn()) {
    if (input->GetKeyDown(engine::Key::T) && engine::Current<Profile>::TryGet() != nullptr) {
      Profile::SetGetTimestampOfLastRewardVideo(engine::DateTime::MinValue());
    }
    if (input->GetKeyDown(engine::Key::F5)) SetStarFillValue(1.0f);
  }
  // 4. The hint slot keeps above the board's top row, wherever the camera puts it.
  if (_gameplayMessagePanel != nullptr) _gameplayMessagePanel->PlaceAbove(BoardTopOnCanvas());
}

float GameplayPanel::BoardTopOnCanvas() const {
  engine::Scene* scene = GetScene();
  engine::Camera* camera = scene != nullptr ? scene->MainCamera() : nullptr;
  if (camera == nullptr) return -1.0f;
  if (_table == nullptr) {
    // No board yet (a screen built alone): where the framing puts one.
    engine::RectTransform* root = Object()->GetRectTransform();
    const engine::Vec2 size = root != nullptr ? root->Size() : camera->CanvasSize();
    const BoardFrame frame = FrameBoard(size);
    constexpr float STANDARD_PIXELS_PER_UNIT = 1920.0f / (2.0f * 8.14f);
    constexpr float HALF_HEIGHT = 4.4f + BOARD_FRAME;  // from the board's centre, world units
    if (frame.grown) return frame.centreY + HALF_HEIGHT * frame.pixelsPerUnit;
    // The 9:16 framing: the board's centre 0.18 units under the view's.
    return size.y * 0.5f + (HALF_HEIGHT - 0.18f) * STANDARD_PIXELS_PER_UNIT;
  }
  // The top row's upper edge and the frame around the board.
  const engine::Vec3 topRow = _table->GridToWorldPosition(0, _table->Height - 1);
  const float edge = topRow.y + _table->NodeSpacing() * 0.5f + BOARD_FRAME;
  return camera->ScreenToCanvas(camera->WorldToScreen({topRow.x, edge, 0.0f})).y;
}

void GameplayPanel::UnsubscribeTable() {
  if (_maxActionsEvent != nullptr && _maxActionsSubscription != 0) _maxActionsEvent->Remove(_maxActionsSubscription);
  if (_currentActionsEvent != nullptr && _currentActionsSubscription != 0) {
    _currentActionsEvent->Remove(_currentActionsSubscription);
  }
  if (_tableGoneSubscription != 0) {
    if (engine::Scene* scene = GetScene()) scene->ComponentDestroyed.Remove(_tableGoneSubscription);
  }
  _maxActionsSubscription = _currentActionsSubscription = _tableGoneSubscription = 0;
  _maxActionsEvent = nullptr;
  _currentActionsEvent = nullptr;
}

void GameplayPanel::OnDestroy() {
  // The board and its events may already be gone in a teardown: leave their handlers in place,
  // silenced, rather than reach into them.
  *_alive = false;
  if (_tableGoneSubscription != 0) {
    if (engine::Scene* scene = GetScene()) scene->ComponentDestroyed.Remove(_tableGoneSubscription);
    _tableGoneSubscription = 0;
  }
  Panel::OnDestroy();
}

}  // namespace game
