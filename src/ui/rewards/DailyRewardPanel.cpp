/*
 * Shows a week of daily rewards, six day cards and three boxes for the last day, and lets the
 * player claim the current one. DailyBonusController holds the day and its availability; Update
 * polls it and UpdateView redraws from it. A tap on today's card or on a box credits the rewards
 * and marks the day claimed at once, and the flights, box openings and counting that follow are
 * only a show. _claiming blocks further taps and redraws by Update during that show, and
 * _shownBalance tracks what the counter has been told to reach.
 */
#include "ui/rewards/DailyRewardPanel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "persistence/Coins.h"
#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"
#include "presentation/IconsBank.h"
#include "presentation/SoundController.h"
#include "rewards/DailyBonusController.h"
#include "ui/rewards/RewardUtils.h"
#include "ui/widgets/CoinsPanel.h"
#include "ui/rewards/DailyRewardParts.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {

constexpr float PI = 3.14159265358979323846f;

// A reward the bank has no icon for gives an empty sprite name.
std::string RewardIcon(RewardType type) { return IconsBank::Instance().GetRewardSprite(type).value_or(""); }

std::string CoinsIcon(int id) { return IconsBank::Instance().GetCoinsSprite(id).value_or(""); }

// Puts a reward in the player's profile at once; the panel's own flights only show it arriving.
void Credit(const RewardTypeValue& reward) {
  if (reward.reward == RewardType::Coins) {
    if (reward.value > 0) Coins::Add(reward.value);
  } else {
    RewardUtils::ClaimReward(reward.reward, reward.value);
  }
}

}  // namespace

DailyRewardPanel* DailyRewardPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* root = ui::MakePanelRoot("DailyRewardPanel", parent);
  auto* panel = root->AddComponent<DailyRewardPanel>();
  ui::MakeBackdrop("background", root, ui::colors::Dim);
  engine::SceneObject* card = ui::MakeObject("card", root, {0.5f, 0.5f}, {0.0f, 40.0f}, {1000.0f, 1500.0f});
  {
    auto* image = card->AddComponent<engine::Image>();
    image->SetSprite("panel");
    image->SetColor(ui::colors::Sky);
    image->SetRaycastTarget(true);
  }
  ui::MakeLabel("title", card, {0.5f, 0.5f}, {0.0f, 655.0f}, {900.0f, 100.0f}, "DAILY BONUS", 80.0f, ui::colors::Paper);

  // Days one to six in two rows of three, the final day's boxes under them.
  panel->_containerGeneralRewards =
      ui::MakeObject("containerGeneralRewards", card, {0.5f, 0.5f}, {0.0f, 190.0f}, {960.0f, 760.0f});
  // Creation order has to be day order, since the position in the list Init gathers is read as the
  // day. For i = 4, day five, x is -310 + 310 * 1 = 0 and y is -190, the middle of the lower row.
  for (int i = 0; i < 6; ++i) {
    const float x = -310.0f + 310.0f * static_cast<float>(i % 3);
    const float y = i < 3 ? 190.0f : -190.0f;
    GeneralReward::Create("generalReward" + std::to_string(i), panel->_containerGeneralRewards, {x, y});
  }
  panel->_containerHiddenRewards =
      ui::MakeObject("containerHiddenRewards", card, {0.5f, 0.5f}, {0.0f, -370.0f}, {960.0f, 340.0f});
  ui::MakeLabel("labelFinalDay", panel->_containerHiddenRewards, {0.5f, 0.5f}, {0.0f, 150.0f}, {600.0f, 60.0f}, "Day 7",
                48.0f, ui::colors::Paper);
  for (int i = 0; i < 3; ++i) {
    HiddenReward::Create("hiddenReward" + std::to_string(i), panel->_containerHiddenRewards,
                         {-300.0f + 300.0f * static_cast<float>(i), -40.0f});
  }
  panel->_labelFooter =
      ui::MakeLabel("labelFooter", card, {0.5f, 0.5f}, {0.0f, -640.0f}, {900.0f, 80.0f}, "", 48.0f, ui::colors::Paper);
  panel->_buttonClaim =
      ui::MakeButton("buttonClaim", card, {0.5f, 0.5f}, {0.0f, -560.0f}, {400.0f, 120.0f}, "", ui::colors::Grass);
  panel->_buttonClaim->Object()->SetActive(false);
  panel->_buttonClose = ui::MakeCloseButton("buttonClose", card, {0.5f, 0.5f}, {440.0f, 690.0f});

  // The flights, above everything else in the panel.
  panel->_containerCoinVFX = ui::MakeObject("containerCoinVFX", root, {0.5f, 0.5f}, {}, {10.0f, 10.0f});
  // PlayCoinFlyAnimation treats every child of this container as a coin, so nothing else belongs
  // in it.
  for (int k = 0; k < COIN_IMAGES; ++k) {
    ui::MakeImage("coin" + std::to_string(k), panel->_containerCoinVFX, {0.5f, 0.5f}, {}, {70.0f, 70.0f}, "coin",
                  ui::colors::Sun)
        ->Object()
        ->SetActive(false);
  }
  panel->_containerAbilityVFX = ui::MakeObject("containerAbilityVFX", root, {0.5f, 0.5f}, {}, {160.0f, 160.0f});
  // The order matters: the glow is child 0 and the icon child 1, and PlayAbilityFlyAnimation finds
  // the icon by that index.
  ui::MakeImage("glow", panel->_containerAbilityVFX, {0.5f, 0.5f}, {}, {160.0f, 160.0f}, "circle", ui::colors::Sun);
  ui::MakeImage("icon", panel->_containerAbilityVFX, {0.5f, 0.5f}, {}, {120.0f, 120.0f}, "", ui::colors::Paper);
  panel->_containerAbilityVFX->SetActive(false);
  panel->_psAbilityVFX =
      ui::MakeEmitter("psAbilityVFX", panel->_containerAbilityVFX, {0.5f, 0.5f}, {}, ui::colors::Sun);
  return panel;
}

// Gathers the cards and boxes that UpdateView and the tap handlers work on, so until it has run
// they have nothing to show. A null coinsPanel is allowed; the claim and its timing then go on
// without a counter.
void DailyRewardPanel::Init(CoinsPanel* coinsPanel) {
  if (_initialised) {
    engine::Log::Warning("The daily reward panel is initialised once; a second Init is ignored");
    return;
  }
  _initialised = true;
  _coinsPanel = coinsPanel;
  if (_buttonClose != nullptr) _buttonClose->Click.Add([this] { Hide(); }, this);
  if (_containerGeneralRewards != nullptr)
    _generalRewards = _containerGeneralRewards->GetComponentsInChildren<GeneralReward>(true);
  if (_containerHiddenRewards != nullptr)
    _hiddenRewards = _containerHiddenRewards->GetComponentsInChildren<HiddenReward>(true);
  for (GeneralReward* card : _generalRewards) {
    card->Init();
    card->Select.Add([this](GeneralReward& selected) { OnCardSelect(selected); }, this);
  }
  for (HiddenReward* box : _hiddenRewards) {
    box->RewardClick.Add([this](HiddenReward& clicked) { OnBoxClick(clicked); }, this);
    box->Init();
  }
}

// Days count from 0 here: with index 2 and a bonus available, cards 0 and 1 carry the checkmark,
// card 2 is lit and the later ones are plain. The boxes are always put back to closed, so this
// must not run while they are opening.
void DailyRewardPanel::UpdateView() {
  const int index = DailyBonusController::CurrentIndex();
  const bool available = DailyBonusController::IsDailyBonusAvailable();
  const auto& days = DailyBonusController::GetAll();
  for (std::size_t i = 0; i < _generalRewards.size(); ++i) {
    GeneralReward* card = _generalRewards[i];
    const int day = static_cast<int>(i);
    card->SetCheckmarkVisible(day < index);
    // Only today's card is lit, and only while it can be claimed; a card keeps its turning light
    // as long as that holds.
    const bool lit = day == index && available;
    if (card->IsHighlightVisible() != lit) card->SetHighlightVisible(lit);
    // A card past the end of the reward table keeps its texts but has already got its checkmark
    // and light.
    if (i >= days.size()) continue;
    const std::vector<RewardTypeValue>& rewards = days[i];
    const std::string header = fmt::format("Day {0}", day + 1);
    if (rewards.size() == 1) {
      const RewardTypeValue& only = rewards[0];
      const std::string icon = only.reward == RewardType::Coins ? CoinsIcon(day + 1) : RewardIcon(only.reward);
      card->SetSingleReward(header, icon, only.value);
    } else if (rewards.size() == 2) {
      card->SetDoubleReward(header, CoinsIcon(0), rewards[0].value, RewardIcon(rewards[1].reward), rewards[1].value);
    } else {
      engine::Log::ErrorF("Day {0} has {1} rewards; a day card shows one or two", day + 1, rewards.size());
    }
  }
  const bool finalOpen = IsFinalDayOpen();
  for (HiddenReward* box : _hiddenRewards) {
    box->SetRewardVideoImageVisible(false);
    box->SetRevealed(false);
    box->SetHighlightVisible(finalOpen);
  }
}

// With seven days the final index is 6. The size becomes an int before the subtraction, so an
// empty table gives -1 and not a huge unsigned number.
bool DailyRewardPanel::IsFinalDayOpen() const {
  return DailyBonusController::CurrentIndex() == static_cast<int>(DailyBonusController::GetAll().size()) - 1 &&
         DailyBonusController::IsDailyBonusAvailable();
}

// _isAvailableCache limits the redraw to the moment a bonus becomes available.
// CreditAndMarkClaimed refreshes it after a claim, so that the next bonus is noticed again.
void DailyRewardPanel::Update(float /*dt*/) {
  if (DailyBonusController::IsDailyBonusAvailable()) {
    // A claim under way finishes first; the view is brought up to date after it.
    if (!_isAvailableCache && !_claiming) {
      _isAvailableCache = true;
      if (_labelFooter != nullptr) _labelFooter->SetText("Tap bonus to claim it");
      UpdateView();
    }
  } else if (_labelFooter != nullptr) {
    _labelFooter->SetText("Next bonus in: " + DailyBonusController::GetTimeUntilNextBonusText());
  }
}

// Taps on any card but today's, or during a claim, are dropped. _claiming goes up before the
// rewards are credited and comes down only after the checkmark has played, so a second tap cannot
// start another claim meanwhile.
void DailyRewardPanel::OnCardSelect(GeneralReward& card) {
  const auto found = std::find(_generalRewards.begin(), _generalRewards.end(), &card);
  if (found == _generalRewards.end() || _claiming) return;
  const int day = static_cast<int>(found - _generalRewards.begin());
  if (day != DailyBonusController::CurrentIndex() || !DailyBonusController::IsDailyBonusAvailable()) return;
  _claiming = true;
  if (_buttonClose != nullptr) _buttonClose->Object()->SetActive(false);
  GeneralReward* selected = &card;
  const std::vector<RewardTypeValue> rewards = DailyBonusController::GetCurrentReward();
  CreditAndMarkClaimed(rewards);
  GrantInTurn(rewards, 0, card.Object()->Position(), [this, selected] {
    selected->SetHighlightVisible(false);
    selected->PlayCheckmarkVisibleAnimation([this] {
      if (_buttonClose != nullptr) _buttonClose->Object()->SetActive(true);
      _claiming = false;
      UpdateView();
      Hide();
    });
  });
}

// With a balance of 100 and a reward of 50 coins, the stored balance becomes 150 at once while the
// counter and _shownBalance are set back to 100, the value PlayCount starts from. The old balance
// therefore has to be read before the crediting loop.
void DailyRewardPanel::CreditAndMarkClaimed(const std::vector<RewardTypeValue>& rewards) {
  // The rewards are the player's before the day is marked claimed and before any of the show;
  // the counter goes on showing the balance before them until their coins are counted onto it.
  const int balanceBefore = Coins::Value();
  for (const RewardTypeValue& reward : rewards) Credit(reward);
  DailyBonusController::ClaimCurrentReward();
  _isAvailableCache = DailyBonusController::IsDailyBonusAvailable();
  if (_coinsPanel != nullptr) _coinsPanel->SetValue(balanceBefore);
  _shownBalance = balanceBefore;
}

// Each flight's completion calls this again with the next index, and the step past the end runs
// onComplete; an empty list gets there directly. The flights must not overlap, because they reuse
// one set of coin images and one ability group. The list is passed by value since the callbacks
// outlive the caller.
void DailyRewardPanel::GrantInTurn(std::vector<RewardTypeValue> rewards, std::size_t index, engine::Vec3 from,
                                   std::function<void()> onComplete) {
  if (index >= rewards.size()) {
    if (onComplete) onComplete();
    return;
  }
  const RewardTypeValue reward = rewards[index];
  auto next = [this, rewards, index, from, onComplete] { GrantInTurn(rewards, index + 1, from, onComplete); };
  if (reward.reward == RewardType::Coins) {
    PlayCoinFlyAnimation(from, reward.value, next);
  } else {
    PlayAbilityFlyAnimation(RewardIcon(reward.reward), from, next);
  }
}

// Whichever box is tapped, the whole final reward is credited and the boxes open one after
// another, so the argument is not used.
void DailyRewardPanel::OnBoxClick(HiddenReward& /*box*/) {
  if (_claiming || !IsFinalDayOpen()) return;
  _claiming = true;
  if (_buttonClose != nullptr) _buttonClose->Object()->SetActive(false);
  const std::vector<RewardTypeValue> items = DailyBonusController::GetFinalReward();
  CreditAndMarkClaimed(items);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i < _hiddenRewards.size()) {
      HiddenReward* box = _hiddenRewards[i];
      // Coins are gold wherever they show; the abilities are white on the purple box.
      const bool coins = items[i].reward == RewardType::Coins;
      box->SetRevealValues(RewardIcon(items[i].reward), items[i].value, coins ? ui::colors::Sun : ui::colors::Paper);
      box->SetInteractable(false);
      OpenBox(box, items[i], BOX_STAGGER * static_cast<float>(i));
    } else {
      // More rewards than boxes: the player still gets every one of them.
      engine::Log::WarningF("The final day has no box for its reward {0}; it is shown on the counter only", i + 1);
    }
  }
  // Hiding is timed and does not wait for the boxes. A box with coins finishes counting 2.3 s
  // after its own stagger (0.3 to shrink, 1.0 of waiting, 1.0 of counting), so
  // FINAL_DAY_HIDE_DELAY has to cover that for the last box.
  engine::DelayedCall(
      FINAL_DAY_HIDE_DELAY,
      [this] {
        Hide([this](Panel&) {
          if (_buttonClose != nullptr) _buttonClose->Object()->SetActive(true);
          _claiming = false;
          UpdateView();
        });
      },
      this);
}

// Shrinks the box, swaps its content while its scale is 0 so the change is not seen, and grows it
// again. For a delay of 0.5 s the swap comes at 0.8, the coin count starts at 1.8 and the box
// takes taps again at 1.4.
void DailyRewardPanel::OpenBox(HiddenReward* box, const RewardTypeValue& item, float delay) {
  engine::SceneObject& object = *box->Object();
  engine::Sequence sequence = engine::NewSequence(this);
  sequence.AppendInterval(delay)
      .Append(engine::Tweens::Scale(object, 0.0f, 0.3f).SetEase(engine::Ease::InSine))
      .AppendCallback([this, box, item] {
        SoundController::Instance().PlaySFX("merge_stars_finish");
        box->SetHighlightVisible(false);
        box->SetRevealed(true);
        box->Emit();
        if (item.reward != RewardType::Coins) return;
        // The coins (credited at the claim) are counted onto the counter.
        const int amount = item.value;
        engine::DelayedCall(
            1.0f,
            [this, amount] {
              SoundController::Instance().PlaySFX("collect_coin_long");
              PlayCount(amount);
            },
            this);
      })
      .Append(engine::Tweens::Scale(object, 1.0f, 0.6f).SetEase(engine::Ease::OutSine))
      .AppendCallback([box] { box->SetInteractable(true); });
}

// Every image flies whatever the amount; coins only sets how far PlayCount goes. The Insert times
// are absolute on one timeline, and the burst ends at 0.5 s, before the first coin leaves at 0.8,
// so a coin's two moves never overlap.
void DailyRewardPanel::PlayCoinFlyAnimation(engine::Vec3 from, int coins, std::function<void()> onComplete) {
  SoundController::Instance().PlaySFX("collect_coin");
  engine::Sequence timeline = engine::NewSequence(this);
  if (_containerCoinVFX != nullptr) {
    _containerCoinVFX->SetPosition(from);
    engine::Random random = engine::RandomFactory::CreateFromCurrent();
    const std::vector<engine::SceneObject*>& images = _containerCoinVFX->Children();
    const int count = static_cast<int>(images.size());
    for (int k = 0; k < count; ++k) {
      engine::SceneObject* coin = images[k];
      // A tween left from an earlier flight would fight the position and scale set below.
      engine::KillTweens(coin);
      coin->SetLocalPosition({0.0f, 0.0f, 0.0f});
      ui::SetScale(coin, 0.0f);
      coin->SetActive(true);
      const float r = static_cast<float>(random.Next(20, 100)) / 100.0f;
      const float angle = 2.0f * PI * static_cast<float>(k) / static_cast<float>(count);
      const engine::Vec3 burst = from + engine::Vec3{r * std::sin(angle), r * std::cos(angle), 0.0f};
      timeline.Insert(0.0f, engine::Tweens::Scale(*coin, 1.0f, 0.3f));
      timeline.Insert(0.0f, engine::Tweens::Move(*coin, burst, 0.5f).SetEase(engine::Ease::InOutCirc));
      // Later coins fly faster, so that they land close together though they leave 0.1 s apart.
      // With 10 images, coin 0 leaves at 0.8 s and takes 1.0, landing at 1.8; coin 5 leaves at 1.3
      // and takes 0.6, landing at 1.9.
      const float flight = 1.0f - 0.8f * static_cast<float>(k) / static_cast<float>(count);
      const engine::Vec3 target = _coinsPanel != nullptr ? _coinsPanel->CoinIconPosition() : from;
      timeline.Insert(
          0.8f + 0.1f * static_cast<float>(k),
          engine::Tweens::Move(*coin, target, flight).SetEase(engine::Ease::InOutSine).OnComplete([this, coin] {
            coin->SetActive(false);
            if (_coinsPanel != nullptr) _coinsPanel->PlayCoinEffect();
          }));
    }
  }
  // The count (of coins credited at the claim) starts as the coins come in.
  timeline.InsertCallback(1.6f, [this, coins] { PlayCount(coins); });
  // Added even without a coin container, so GrantInTurn still moves on. COIN_FLIGHT_TIME must lie
  // past the last landing, since a following coin reward resets the same images.
  timeline.InsertCallback(COIN_FLIGHT_TIME, [onComplete] {
    if (onComplete) onComplete();
  });
}

// _shownBalance moves to the end value at once, before the tween has run, so a count started
// meanwhile for another box continues from there and not from a half-counted number.
void DailyRewardPanel::PlayCount(int coins) {
  const int from = _shownBalance;
  _shownBalance = CoinsPanel::CountedValue(from, coins, 1.0);
  auto progress = std::make_shared<float>(0.0f);
  engine::TweenTo<float>(
      this, [progress] { return *progress; },
      [this, from, coins, progress](float p) {
        *progress = p;
        if (_coinsPanel != nullptr) _coinsPanel->SetValue(CoinsPanel::CountedValue(from, coins, p));
      },
      1.0f, 1.0f)
      .OnComplete([this] {
        // The stored balance has the last word, whatever the counted steps came to.
        if (_coinsPanel != nullptr) {
          _coinsPanel->SetValue(Coins::Value());
          _coinsPanel->EmitFromTextValue();
        }
      });
}

// The group stays at from: it grows to double size by 0.4 s, turns once from 1.2 to 1.6 and
// shrinks away from 1.4 to 1.8, so ABILITY_FLIGHT_TIME should not be shorter than that.
void DailyRewardPanel::PlayAbilityFlyAnimation(const std::string& icon, engine::Vec3 from,
                                               std::function<void()> onComplete) {
  engine::Sequence timeline = engine::NewSequence(this);
  if (_containerAbilityVFX != nullptr) {
    engine::SceneObject& group = *_containerAbilityVFX;
    engine::KillTweens(&group);
    group.SetPosition(from);
    group.SetLocalRotation(0.0f);
    ui::SetScale(&group, 0.0f);
    if (engine::SceneObject* iconObject = group.Child(1)) {
      if (auto* image = iconObject->GetComponent<engine::Image>()) image->SetSprite(icon);
    }
    // Activated only after the scale is 0 and the icon is set, so neither the old icon nor a
    // full-size group flashes up.
    group.SetActive(true);
    timeline.Append(engine::Tweens::Scale(group, 2.0f, 0.4f).SetEase(engine::Ease::OutBack));
    timeline.InsertCallback(0.0f, [this] {
      if (_psAbilityVFX != nullptr) _psAbilityVFX->Emit(ABILITY_PARTICLES);
      SoundController::Instance().PlaySFX("gained_reward_emit");
    });
    timeline.Insert(1.2f, engine::Tweens::LocalRotate(group, 360.0f, 0.4f).SetRelative());
    timeline.Insert(1.4f, engine::Tweens::Scale(group, 0.0f, 0.4f));
  }
  // Stands outside the check above so that onComplete runs, and the claim can finish, even without
  // the group.
  timeline.InsertCallback(ABILITY_FLIGHT_TIME, [this, onComplete] {
    if (_containerAbilityVFX != nullptr) _containerAbilityVFX->SetActive(false);
    if (onComplete) onComplete();
  });
}

// The sequences, counts and delayed calls run under the panel's id and capture it, so they are
// stopped before it goes. The rewards are already credited by then; only the show is cut short.
void DailyRewardPanel::OnDestroy() {
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) tweens->Kill(this);
  Panel::OnDestroy();
}

}  // namespace game
