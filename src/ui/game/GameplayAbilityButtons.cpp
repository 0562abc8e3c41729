/*
 * Takes the ability buttons from press to finished use: OnAbilityButtonClick checks, Pay charges,
 * StartUse runs the callback set through SetAbilityImplementation, and a flag per ability blocks
 * further presses until the use is over. The star has its own click callback and takes no payment
 * here. While an ability waits for its target, _aim selects the hint and Update keeps the preview
 * under the pointer. PrepareForNewGame unlocks abilities by games played and presents them one at
 * a time through a queue. Init ties the buttons to the profile and the board, and OnDestroy undoes
 * that.
 */
#include "ui/game/GameplayAbilityButtons.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "abilities/AbilityController.h"
#include "abilities/Bomb.h"
#include "abilities/CrossExplosion.h"
#include "board/GroupManager.h"
#include "board/Table.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/Input.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"
#include "services/RemoteConfig.h"
#include "ui/game/AbilityUnlockPanel.h"
#include "ui/game/AbilityWidgets.h"
#include "ui/game/GameplayAbilityPanel.h"
#include "ui/game/GameplayMessagePanel.h"
#include "ui/game/StarButton.h"

namespace game {

using namespace abilityui;

namespace {
// The row of buttons sits above the strip kept free for the ad banner.
constexpr float BUTTON_ROW_Y = 150.0f + 125.0f;
constexpr engine::Color TIMESTOP_COLOR{0.55f, 0.85f, 1.0f, 0.9f};
}  // namespace

// The four buttons are centred 260 units apart, from -390 to 390, around the middle of the bottom
// edge. The unlock dialog goes under dialogParent if there is one, otherwise under the same parent
// as the buttons; flight and preview effects are also placed under that parent rather than inside
// the button row.
GameplayAbilityButtons* GameplayAbilityButtons::Create(engine::SceneObject* parent, engine::SceneObject* dialogParent) {
  engine::SceneObject* root = MakeStretched("abilityButtons", parent);
  auto* corner = root->AddComponent<GameplayAbilityButtons>();
  // Along the bottom of the screen, under the board: star, bonus time, scissors, bomb.
  corner->_buttonStar = StarButton::Create(root, {0.5f, 0.0f}, {-390.0f, BUTTON_ROW_Y});
  corner->_buttonBonusTime =
      GameplayAbilityPanel::Create("buttonBonusTime", root, {0.5f, 0.0f}, {-130.0f, BUTTON_ROW_Y}, "hourglass", SKY);
  corner->_buttonScissors =
      GameplayAbilityPanel::Create("buttonScissors", root, {0.5f, 0.0f}, {130.0f, BUTTON_ROW_Y}, "scissors", GRASS);
  corner->_buttonBomb =
      GameplayAbilityPanel::Create("buttonBomb", root, {0.5f, 0.0f}, {390.0f, BUTTON_ROW_Y}, "bomb", CORAL);
  corner->_abilityUnlockPanel = AbilityUnlockPanel::Create(dialogParent != nullptr ? dialogParent : parent);
  corner->_effectParent = parent;
  return corner;
}

void GameplayAbilityButtons::Init(Table* table, std::function<void()> pause, std::function<void()> unpause,
                                  std::function<void(bool)> waitForInput) {
  _table = table;
  _pause = std::move(pause);
  _unpause = std::move(unpause);
  WaitForInput = std::move(waitForInput);
  canActivateBonusTime = canActivateScissors = canActivateBomb = true;
  // The table, the callbacks and the three flags above are taken afresh on each call, but the
  // subscriptions below are made once: a second set would make every press count twice.
  if (_initialised) return;
  _initialised = true;

  if (_buttonStar != nullptr) {
    _buttonStar->Click.Add(
        [this](StarButton* star) {
          // With a charge the cross explosion waits for its target: say what to tap.
          const bool charged = star != nullptr && star->Charges() > 0;
          // The charge was read before this call because the callback can change it; reading it
          // afterwards could miss the very charge that is being used.
          if (StarButtonClick) StarButtonClick();
          if (charged) StartAim(Aim::Star, STAR_AIM_HINT);
        },
        this);
  }

  // The handler is held by reference so that the subscription below lands on the profile's own
  // event and not on a copy.
  struct Wiring {
    Kind kind;
    Profile::ProfileIntHandler& change;
  };
  const Wiring wirings[] = {{Kind::BonusTime, Profile::BonusTimeFreeUsesChange()},
                            {Kind::Scissors, Profile::ScissorsFreeUsesChange()},
                            {Kind::Bomb, Profile::BombFreeUsesChange()}};
  for (const Wiring& wiring : wirings) {
    GameplayAbilityPanel* button = Button(wiring.kind);
    if (button == nullptr) continue;
    // Free uses reach the button through the profile's event, so Pay, Refund and the unlocks just
    // write the profile and leave the buttons alone.
    wiring.change.Add(
        [button](int value) {
          button->SetFreeUses(value);
          button->Emit();
        },
        this);
    // The event reports changes only, so the starting price, free uses and lock state have to be
    // set by hand.
    button->Init(Price(wiring.kind), FreeUses(wiring.kind));
    button->SetLocked(IsLocked(wiring.kind));
    const Kind kind = wiring.kind;
    button->Click.Add([this, kind](GameplayAbilityPanel*) { OnAbilityButtonClick(kind); }, this);
  }

  if (_table != nullptr) {
    // Remembers whose GroupManager was subscribed to, apart from _table, which a later Init may
    // replace. OnDestroy has to unsubscribe from this one.
    _groupsTable = _table;
    _table->GroupManager().GroupCountChange.Add([this](GroupManager*) { UpdateScissorsHighlight(); }, this);
    UpdateScissorsHighlight();
    // The board may be destroyed before this corner (a screen that outlives a board in a tool
    // or a test): forget it then, so nothing reaches into it afterwards.
    if (engine::Scene* scene = GetScene()) {
      // Kept so that OnDestroy removes the handler from the same scene it was added to.
      _tableGoneScene = scene;
      scene->ComponentDestroyed.Add(
          [this](engine::Component* component) {
            if (component == _groupsTable) _groupsTable = nullptr;
            if (component == _table) _table = nullptr;
          },
          this);
    }
  }
  if (_abilityUnlockPanel != nullptr) _abilityUnlockPanel->Init();
}

void GameplayAbilityButtons::SetAbilityImplementation(std::function<void()> starButtonClick,
                                                      AbilityUseHandler scissorsButtonClick,
                                                      BonusTimeHandler bonusTimeButtonClick,
                                                      AbilityUseHandler bombButtonClick) {
  StarButtonClick = std::move(starButtonClick);
  ScissorsButtonClick = std::move(scissorsButtonClick);
  BonusTimeButtonClick = std::move(bonusTimeButtonClick);
  BombButtonClick = std::move(bombButtonClick);
}

GameplayAbilityPanel* GameplayAbilityButtons::Button(Kind kind) const {
  switch (kind) {
    case Kind::BonusTime:
      return _buttonBonusTime;
    case Kind::Scissors:
      return _buttonScissors;
    case Kind::Bomb:
      return _buttonBomb;
  }
  return nullptr;
}

bool GameplayAbilityButtons::IsLocked(Kind kind) const {
  switch (kind) {
    case Kind::BonusTime:
      return Profile::BonusTimeLocked();
    case Kind::Scissors:
      return Profile::ScissorsLocked();
    case Kind::Bomb:
      return Profile::BombLocked();
  }
  // A value outside the enum counts as locked, so a press with it ends at the first check.
  return true;
}

int GameplayAbilityButtons::FreeUses(Kind kind) const {
  switch (kind) {
    case Kind::BonusTime:
      return Profile::BonusTimeFreeUses();
    case Kind::Scissors:
      return Profile::ScissorsFreeUses();
    case Kind::Bomb:
      return Profile::BombFreeUses();
  }
  return 0;
}

void GameplayAbilityButtons::SetFreeUses(Kind kind, int value) const {
  switch (kind) {
    case Kind::BonusTime:
      Profile::SetBonusTimeFreeUses(value);
      return;
    case Kind::Scissors:
      Profile::SetScissorsFreeUses(value);
      return;
    case Kind::Bomb:
      Profile::SetBombFreeUses(value);
      return;
  }
}

int GameplayAbilityButtons::Price(Kind kind) const {
  switch (kind) {
    case Kind::BonusTime:
      return RemoteConfig::CostOfBonusTimeAbility();
    case Kind::Scissors:
      return RemoteConfig::CostOfScissorsAbility();
    case Kind::Bomb:
      return RemoteConfig::CostOfBombAbility();
  }
  return 0;
}

// Returns the flag itself and not a copy, so that callers can write through it, as in
// CanActivate(kind) = false. The bomb case leaves the switch and shares the final return, which
// gives the function a reference to return on every path.
bool& GameplayAbilityButtons::CanActivate(Kind kind) {
  switch (kind) {
    case Kind::BonusTime:
      return canActivateBonusTime;
    case Kind::Scissors:
      return canActivateScissors;
    case Kind::Bomb:
      break;
  }
  return canActivateBomb;
}

bool GameplayAbilityButtons::HasImplementation(Kind kind) const {
  switch (kind) {
    case Kind::BonusTime:
      return static_cast<bool>(BonusTimeButtonClick);
    case Kind::Scissors:
      return static_cast<bool>(ScissorsButtonClick);
    case Kind::Bomb:
      return static_cast<bool>(BombButtonClick);
  }
  return false;
}

// Every reason to refuse is tested before Pay, so a refused press costs nothing. Only the locked
// case tells the player why; a use still running, a board without groups for the scissors and a
// bonus time already prepared return silently.
void GameplayAbilityButtons::OnAbilityButtonClick(Kind kind) {
  if (IsLocked(kind)) {
    if (ShowMessage) ShowMessage(LOCKED_MESSAGE, LOCKED_MESSAGE_TIME);
    return;
  }
  if (!CanActivate(kind)) return;
  if (kind == Kind::Scissors && (_table == nullptr || _table->GroupManager().groups.empty())) return;
  if (kind == Kind::BonusTime) {
    // One bonus time at a time: a second one bought while the first still holds the timer
    // would keep the timer stopped for the rest of the game.
    AbilityController* abilities = AbilityController::TryInstance();
    if (abilities != nullptr && abilities->BonusTime().IsPrepared()) return;
  }
  const int price = Price(kind);
  const int freeUses = FreeUses(kind);
  if (price < 0) {
    // A price below zero would pay the player for the use: such a value sells nothing for coins.
    engine::Log::ErrorF("Ability coin cost {0} is negative; only free uses are offered", price);
    if (freeUses <= 0) return;
  }
  // A free use stands in for the coins: with a price of 100 and 40 coins the press goes on if one
  // free use is left and ends here if none is. A price of zero passes with an empty purse.
  if (Coins::Value() < price && freeUses <= 0) return;
  if (!HasImplementation(kind)) {
    // Nothing would start: take nothing.
    engine::Log::Error("No ability implementation set for this button");
    return;
  }
  // The flag goes down before StartUse, which raises it again itself when no use record comes
  // back. Lowered afterwards, it would stay down with no handler left to raise it.
  CanActivate(kind) = false;
  const Payment paid = Pay(kind);
  StartUse(kind, paid);
}

// The order of the two files: the use or its price leaves the profile as the ability starts;
// the board it changed reaches the saved game when it has settled. A kill in between costs that
// one use (the board comes back as before it); the other order would give the use for nothing.
GameplayAbilityButtons::Payment GameplayAbilityButtons::Pay(Kind kind) {
  Payment paid;
  const int freeUses = FreeUses(kind);
  // Free uses are spent before coins. With 2 left the count drops to 1 and the coins stay
  // untouched; with none left, a price of 50 turns 120 coins into 70 and is noted in paid.coins. A
  // price of zero leaves the record empty, so a refund of it gives nothing.
  if (freeUses <= 0) {
    const int price = Price(kind);
    if (price > 0 && Coins::Value() >= price) {
      Coins::Add(-static_cast<std::int64_t>(price));
      paid.coins = price;
    }
  } else {
    SetFreeUses(kind, freeUses - 1);
    paid.freeUse = true;
  }
  return paid;
}

void GameplayAbilityButtons::Refund(Kind kind, const Payment& paid) {
  // One is added to the count as it stands now, not to the count before the payment, so free uses
  // gained or spent in the meantime are kept.
  if (paid.freeUse) SetFreeUses(kind, FreeUses(kind) + 1);
  if (paid.coins > 0) Coins::Add(paid.coins);
}

void GameplayAbilityButtons::StartUse(Kind kind, const Payment& paid) {
  if (kind == Kind::BonusTime) {
    // The callback runs now and hands back a second function, which starts the bonus time when the
    // flight lands. The refund travels with it because the game can end while the effect is still
    // in the air.
    std::function<void()> start = BonusTimeButtonClick();
    PlayTimestopFlight(std::move(start), [this, paid] { Refund(Kind::BonusTime, paid); });
    return;
  }
  Ability::UseDataPtr use = kind == Kind::Scissors ? ScissorsButtonClick() : BombButtonClick();
  if (use == nullptr) {
    CanActivate(kind) = true;
    return;
  }
  // The hint slot says what the ability does (and, for the bomb, what to tap).
  if (kind == Kind::Scissors) {
    StartAim(Aim::Scissors, SCISSORS_AIM_HINT);
  } else {
    AbilityController* abilities = AbilityController::TryInstance();
    StartAim(Aim::Bomb, BombAimHint(abilities != nullptr ? abilities->Bomb().RowsDelta() : 1));
  }
  // The record holds itself only through this handler; removing the handler lets it go.
  std::weak_ptr<Ability::UseData> weak = use;
  // The handler needs its own subscription id to remove itself, but Add returns the id only after
  // the handler has been made. Both sides share this cell, which is filled when Add returns.
  auto id = std::make_shared<engine::SubscriptionId>(0);
  *id = use->finished.Add(
      [this, kind, weak, id] {
        if (auto record = weak.lock()) record->finished.Remove(*id);
        CanActivate(kind) = true;
        // The aim is ended only if it still belongs to this ability; if another one has taken over
        // the hint meanwhile, its hint and preview stay.
        if ((kind == Kind::Scissors && _aim == Aim::Scissors) || (kind == Kind::Bomb && _aim == Aim::Bomb)) EndAim();
        if (kind == Kind::Bomb) engine::Log::Info(BOMB_AGAIN_LOG);
      },
      this);
}

std::string GameplayAbilityButtons::BombAimHint(int rowsDelta) {
  // The band reaches rowsDelta rows to each side of the tapped one: a delta of 1 gives 3 rows and
  // 2 gives 5. A negative delta counts as 0 and gives the single row.
  return fmt::format(BOMB_AIM_HINT, 2 * std::max(0, rowsDelta) + 1);
}

// Sets the aim and its hint, and builds the preview the first time the bomb or the star needs it;
// later aims reuse the same objects. The size given to the bars is only a start, since
// UpdatePreview places them over the cells.
void GameplayAbilityButtons::StartAim(Aim aim, const std::string& hint) {
  _aim = aim;
  if (ShowAimHint) ShowAimHint(hint);
  if ((aim == Aim::Bomb || aim == Aim::Star) && _preview == nullptr) {
    engine::SceneObject* parent = _effectParent != nullptr ? _effectParent : Object();
    _preview = MakeStretched("aimPreview", parent);
    const engine::Color fill{1.0f, 0.86f, 0.35f, 0.30f};
    _previewRows = MakeImage("rows", _preview, {0.0f, 0.0f}, {}, {10.0f, 10.0f}, "rect", fill)->Object();
    _previewColumn = MakeImage("column", _preview, {0.0f, 0.0f}, {}, {10.0f, 10.0f}, "rect", fill)->Object();
    for (engine::SceneObject* bar : {_previewRows, _previewColumn}) {
      // The bars lie over the board and must not catch the tap that is meant for it.
      bar->GetComponent<engine::Image>()->SetRaycastTarget(false);
    }
    _preview->SetLayerRecursively(engine::RenderLayer::UI);
  }
  // Called for the scissors too: they have no preview, and this call hides one left from an
  // earlier aim.
  UpdatePreview();
}

// An unlock that comes on the turn of an ad break is up with the break's panel over it: it keeps
// its moment (the player answers the break first, then it), but it is not seen through the
// break's dim: its parts stay clear until the break has gone, then it shows.
void GameplayAbilityButtons::VeilUnlockDialogUnderAnother() {
  if (_abilityUnlockPanel == nullptr) return;
  engine::SceneObject* dialog = _abilityUnlockPanel->Object();
  const bool veiled = dialog->ActiveSelf() && GameplayMessagePanel::DialogOver(dialog);
  // This runs every frame, so the alphas are written only when the state changes.
  if (veiled == _unlockVeiled) return;
  _unlockVeiled = veiled;
  // The alpha is set on the dialog's direct children and the dialog object stays active, so its
  // own shown state, which is tested above, is not disturbed.
  for (engine::SceneObject* part : dialog->Children()) {
    engine::GroupOpacity* group = part->GetGroupOpacity();
    if (group == nullptr) group = part->AddComponent<engine::GroupOpacity>();
    group->SetAlpha(veiled ? 0.0f : 1.0f);
  }
}

void GameplayAbilityButtons::EndAim() {
  _aim = Aim::None;
  if (ShowAimHint) ShowAimHint("");
  if (_preview != nullptr) _preview->SetActive(false);
}

void GameplayAbilityButtons::Update(float /*dt*/) {
  VeilUnlockDialogUnderAnother();
  // The scissors are not polled here; their aim ends through the finished handler set in StartUse.
  if (_aim != Aim::Bomb && _aim != Aim::Star) return;
  // The aim is over once the ability has its target (or the game that asked for it ended).
  AbilityController* abilities = AbilityController::TryInstance();
  // Without an AbilityController nothing can be waiting, so the aim ends in that case as well.
  const bool waiting = abilities != nullptr && (_aim == Aim::Bomb ? abilities->Bomb().IsWaitingForTarget()
                                                                  : abilities->CrossExplode().IsWaitingForTarget());
  if (!waiting) {
    EndAim();
    return;
  }
  UpdatePreview();
}

// Covers the cells from (firstX, firstY) to (lastX, lastY) with `image`, on the canvas.
void GameplayAbilityButtons::PlaceCells(engine::SceneObject* image, int firstX, int lastX, int firstY,
                                        int lastY) const {
  engine::Scene* scene = GetScene();
  engine::Camera* camera = scene != nullptr ? scene->MainCamera() : nullptr;
  if (camera == nullptr || _table == nullptr) return;
  // Grid positions are cell centres, so half a cell is added on each outer side. With a spacing of
  // 1 and centres from 0 to 6 the bar runs from -0.5 to 6.5 and is 7 wide, a full row of seven
  // cells.
  const float half = _table->NodeSpacing() * 0.5f;
  const engine::Vec3 low = _table->GridToWorldPosition(firstX, firstY);
  const engine::Vec3 high = _table->GridToWorldPosition(lastX, lastY);
  const engine::Vec2 a = camera->ScreenToCanvas(camera->WorldToScreen({low.x - half, low.y - half, 0.0f}));
  const engine::Vec2 b = camera->ScreenToCanvas(camera->WorldToScreen({high.x + half, high.y + half, 0.0f}));
  // The two canvas corners become a middle point and a size; the absolute values keep the size
  // positive even if an axis runs the other way on the canvas.
  image->GetRectTransform()->Place({0.0f, 0.0f}, {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f},
                                   {std::abs(b.x - a.x), std::abs(b.y - a.y)});
}

// Works out one target cell, then lays the bars over what that cell would hit: a band of rows for
// the bomb, a row and a column for the star. Being called each frame while aiming, it follows both
// the pointer and changes on the board.
void GameplayAbilityButtons::UpdatePreview() {
  if (_preview == nullptr) return;
  const bool aiming = (_aim == Aim::Bomb || _aim == Aim::Star) && _table != nullptr;
  if (_preview->ActiveSelf() != aiming) _preview->SetActive(aiming);
  if (!aiming) return;
  const int width = _table->Width;
  const int height = _table->Height;
  // The cell under the finger (the pointer); before the finger is on the board, the highest
  // row with a chip in the middle column, where a tap would count.
  Vector2Int cell{width / 2, 0};
  bool onBoard = false;
  engine::Scene* scene = GetScene();
  engine::Camera* camera = scene != nullptr ? scene->MainCamera() : nullptr;
  if (auto* input = engine::Current<engine::Input>::TryGet(); input != nullptr && camera != nullptr) {
    const engine::Vec3 world = camera->ScreenToWorld(input->PointerPosition());
    if (_table->IsInBounds(world.XY())) {
      cell = _table->WorldToGridPosition(world);
      onBoard = true;
    }
  }
  if (!onBoard) {
    // The search goes from the top row down and stops at the first match; if no row matches, the
    // cell stays in row 0.
    for (int y = height - 1; y >= 0; --y) {
      if (_table->IsOverRowWithChip(_table->GridToWorldPosition(0, y).XY())) {
        cell.y = y;
        break;
      }
    }
  }
  // A position on the very edge of the board can convert to a cell just outside it; on a board 7
  // wide, column 7 becomes 6.
  cell.x = std::clamp(cell.x, 0, width - 1);
  cell.y = std::clamp(cell.y, 0, height - 1);
  if (_aim == Aim::Bomb) {
    AbilityController* abilities = AbilityController::TryInstance();
    // The rows come from Bomb itself, with the board height as limit, instead of being worked out
    // here a second time. The fallback delta of 1 is the same one StartUse uses for the hint, so
    // the text and the preview agree.
    const Bomb::Band band = Bomb::BandAround(cell.y, abilities != nullptr ? abilities->Bomb().RowsDelta() : 1, height);
    PlaceCells(_previewRows, 0, width - 1, band.first, band.last);
    _previewColumn->SetActive(false);
  } else {
    PlaceCells(_previewRows, 0, width - 1, cell.y, cell.y);
    PlaceCells(_previewColumn, cell.x, cell.x, 0, height - 1);
    _previewColumn->SetActive(true);
  }
}

engine::SceneObject* GameplayAbilityButtons::MakeTimestopEffect(engine::SceneObject* parent) const {
  // A factory, if set, replaces the built-in hourglass and ring. It may return null, which
  // PlayTimestopFlight handles.
  if (_vfxTimestopEffect) return _vfxTimestopEffect(parent);
  engine::Image* image =
      MakeImage("vfxTimestopEffect", parent, {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 120.0f}, "hourglass", TIMESTOP_COLOR);
  MakeImage("ring", image->Object(), {0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 150.0f}, "ring", TIMESTOP_COLOR);
  return image->Object();
}

// Sends the effect from the bonus time button to the timer icon and decides on landing whether the
// bonus time starts or the price goes back. Exactly one of the two functions is meant for a given
// landing, and the button opens again after either.
void GameplayAbilityButtons::PlayTimestopFlight(std::function<void()> startBonusTime, std::function<void()> refund) {
  engine::SceneObject* parent = _effectParent != nullptr ? _effectParent : Object();
  engine::SceneObject* effect = MakeTimestopEffect(parent);
  auto finish = [this, effect, startBonusTime = std::move(startBonusTime), refund = std::move(refund)] {
    // The bonus time starts when the flight lands. A game that ended during the flight took the
    // prepared timer with it: then the use never happened, and its price is given back.
    AbilityController* abilities = AbilityController::TryInstance();
    // The refund needs a controller that says the bonus time is no longer prepared. With no
    // controller at all the start function runs, as there is nothing to tell that the game has
    // ended.
    if (abilities != nullptr && !abilities->BonusTime().IsPrepared()) {
      engine::Log::Warning("The game ended before the bonus time began; its price is given back");
      if (refund) refund();
    } else if (startBonusTime) {
      startBonusTime();
    }
    canActivateBonusTime = true;
    if (EmitFromHourglass) EmitFromHourglass();
    if (effect != nullptr) effect->GetScene()->Destroy(effect);
  };
  if (effect == nullptr) {
    // Without an effect the same ending runs after the same time, so the use lasts as long as it
    // would with the flight.
    engine::DelayedCall(TIMESTOP_FLIGHT_TIME, std::move(finish), this);
    return;
  }
  if (_buttonBonusTime != nullptr) effect->SetPosition(_buttonBonusTime->Object()->Position());
  SetScale(effect, 1.0f);
  engine::Sequence scale = engine::NewSequence(effect);
  // The effect grows for 0.6 seconds, holds for 1.1, swells for 0.2 and shrinks for 0.2, which is
  // 2.1 seconds in all. The landing hangs on the move below and not on this sequence.
  scale.Append(engine::Tweens::Scale(*effect, 1.6f, 0.6f).SetEase(engine::Ease::InOutSine));
  scale.AppendInterval(1.1f);
  scale.Append(engine::Tweens::Scale(*effect, 2.3f, 0.2f).SetEase(engine::Ease::InOutSine));
  scale.Append(engine::Tweens::Scale(*effect, 0.1f, 0.2f).SetEase(engine::Ease::InOutSine));
  // With no icon position to fly to, the effect stays where it is, but the move still takes its
  // time and calls the ending.
  const engine::Vec3 target = TimerIconPosition ? TimerIconPosition() : effect->Position();
  engine::Tweens::Move(*effect, target, TIMESTOP_FLIGHT_TIME)
      .SetEase(engine::Ease::InOutSine)
      .OnComplete(std::move(finish));
}

// Unlocks at most one ability per call: bonus time after 1 game, scissors after 2, the bomb after
// 3. Because each branch returns, a player with 5 games and everything locked gets the three over
// three calls. Clearing the lock is what keeps the free uses from being granted again.
void GameplayAbilityButtons::PrepareForNewGame() {
  const int gamesPlayed = Profile::GamesPlayed();
  if (gamesPlayed > 0 && Profile::BonusTimeLocked()) {
    Profile::SetBonusTimeLocked(false);
    // The addition stops at the integer limit, so a very large stored count does not wrap to a
    // negative one.
    Profile::SetBonusTimeFreeUses(engine::SaturatingAdd(Profile::BonusTimeFreeUses(), UNLOCK_FREE_USES));
    PlayBonusTimeUnlockAnimation();
    return;
  }
  if (gamesPlayed > 1 && Profile::ScissorsLocked()) {
    Profile::SetScissorsLocked(false);
    Profile::SetScissorsFreeUses(engine::SaturatingAdd(Profile::ScissorsFreeUses(), UNLOCK_FREE_USES));
    PlayScissorsUnlockAnimation();
    return;
  }
  if (gamesPlayed > 2 && Profile::BombLocked()) {
    Profile::SetBombLocked(false);
    Profile::SetBombFreeUses(engine::SaturatingAdd(Profile::BombFreeUses(), UNLOCK_FREE_USES));
    PlayBombUnlockAnimation();
  }
}

void GameplayAbilityButtons::PlayBonusTimeUnlockAnimation() {
  PlayAbilityUnlockAnimation(BONUS_TIME_TITLE, _buttonBonusTime, [this] {
    // Writes the count back onto the button, whose text was hidden when the presentation began.
    if (_buttonBonusTime != nullptr) _buttonBonusTime->SetFreeUses(Profile::BonusTimeFreeUses());
  });
}

void GameplayAbilityButtons::PlayScissorsUnlockAnimation() {
  PlayAbilityUnlockAnimation(SCISSORS_TITLE, _buttonScissors, [this] {
    if (_buttonScissors != nullptr) _buttonScissors->SetFreeUses(Profile::ScissorsFreeUses());
  });
}

void GameplayAbilityButtons::PlayBombUnlockAnimation() {
  PlayAbilityUnlockAnimation(BOMB_TITLE, _buttonBomb, [this] {
    if (_buttonBomb != nullptr) _buttonBomb->SetFreeUses(Profile::BombFreeUses());
  });
}

void GameplayAbilityButtons::PlayAbilityUnlockAnimation(const std::string& title, GameplayAbilityPanel* button,
                                                        std::function<void()> onComplete) {
  PendingUnlock unlock{title, button, std::move(onComplete)};
  if (_presenting) {
    // One dialog: the next presentation waits for this one's icon to be home.
    _pendingUnlocks.push_back(std::move(unlock));
    return;
  }
  StartUnlockPresentation(std::move(unlock));
}

// Runs one presentation from pause to unpause: the button's icon is moved onto the dialog, waits
// for the player's answer, and returns home after the dialog has hidden. The closure done is the
// single ending for both the full path and the one without a dialog or icon, and it starts the
// next queued unlock.
void GameplayAbilityButtons::StartUnlockPresentation(PendingUnlock unlock) {
  _presenting = true;
  if (_pause) _pause();
  GameplayAbilityPanel* button = unlock.button;
  AbilityUnlockPanel* dialog = _abilityUnlockPanel;
  std::function<void()> onComplete = std::move(unlock.onComplete);

  auto done = [this, button, onComplete] {
    if (onComplete) onComplete();
    if (button != nullptr) button->Emit();
    if (_unpause) _unpause();
    // Cleared before the queue is looked at; with nothing waiting, the next unlock must be able to
    // start at once instead of joining a queue that no one empties.
    _presenting = false;
    if (!_pendingUnlocks.empty()) {
      // Moved out before pop_front, which destroys the element in the queue.
      PendingUnlock next = std::move(_pendingUnlocks.front());
      _pendingUnlocks.pop_front();
      StartUnlockPresentation(std::move(next));
    }
  };

  engine::SceneObject* icon = button != nullptr ? button->AbilityIcon() : nullptr;
  if (dialog == nullptr || icon == nullptr) {
    // Nothing to present with: the unlock still completes.
    if (button != nullptr) button->SetLocked(false);
    if (WaitForInput) WaitForInput(true);
    done();
    return;
  }

  dialog->Display(unlock.title, button->AbilityIconSprite());
  button->SetLocked(false);
  button->HideText();  // the free uses show when the icon is home
  // A tween still running on the icon would pull it away from the place and scale set next.
  engine::TweenEngine::Instance().Kill(icon);
  if (engine::SceneObject* dialogIcon = dialog->AbilityIcon()) icon->SetPosition(dialogIcon->Position());
  SetScale(icon, UNLOCK_ICON_SCALE);

  auto subscription = std::make_shared<engine::SubscriptionId>(0);
  *subscription = dialog->GotItClick.Add(
      [this, dialog, icon, subscription, done](AbilityUnlockPanel*) {
        // The dialog is shared by all unlocks, so the handler leaves after one click; otherwise
        // the next answer would run this button's ending again.
        dialog->GotItClick.Remove(*subscription);
        dialog->Hide([this, icon, done](Panel&) {
          engine::Tweens::Scale(*icon, 1.0f, UNLOCK_SCALE_BACK_TIME).SetEase(engine::Ease::InSine);
          // The icon's home is the origin of its own parent, so it finds its way back wherever the
          // button stands. The end of this move, not of the scaling, completes the presentation.
          engine::Tweens::LocalMove(*icon, {0.0f, 0.0f, 0.0f}, UNLOCK_MOVE_BACK_TIME).OnComplete(done);
          if (WaitForInput) WaitForInput(true);
        });
      },
      this);
  dialog->Show();
}

void GameplayAbilityButtons::SetStarFillValue(float value) {
  if (_buttonStar != nullptr) _buttonStar->SetStarFillValue(value);
}

void GameplayAbilityButtons::SetStarsNumber(int value) {
  if (_buttonStar != nullptr) _buttonStar->SetStarsCharges(value);
}

void GameplayAbilityButtons::UpdateScissorsHighlight() {
  if (_buttonScissors == nullptr || _table == nullptr) return;
  // The highlight asks for two groups, while a press needs only one: with a single group the
  // scissors work but are not highlighted.
  _buttonScissors->SetHighlightVisible(_table->GroupManager().groups.size() > 1);
}

void GameplayAbilityButtons::OnDestroy() {
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) tweens->Kill(this);
  // The profile can be gone already when everything is torn down, so its events are touched only
  // while it is there.
  if (engine::Current<Profile>::TryGet() != nullptr) {
    Profile::BonusTimeFreeUsesChange().RemoveAll(this);
    Profile::ScissorsFreeUsesChange().RemoveAll(this);
    Profile::BombFreeUsesChange().RemoveAll(this);
  }
  // In a teardown the board goes in the same flush, still readable; one destroyed earlier has been
  // forgotten already.
  if (_groupsTable != nullptr) _groupsTable->GroupManager().GroupCountChange.RemoveAll(this);
  // The handler captures this object, and the scene goes on destroying other components after it.
  if (_tableGoneScene != nullptr) _tableGoneScene->ComponentDestroyed.RemoveAll(this);
}

}  // namespace game
