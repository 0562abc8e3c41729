/*
 * Builds a complete game inside the test process, then gives tests the means to play it. The
 * constructor works upwards through the dependencies: remote configuration and ads first, then the
 * board and abilities, then the screens, and last the mode that links them. It ends with a started
 * game whose board has been emptied. The helpers change the table directly or queue pointer input,
 * and what they queue takes effect only as frames run.
 */
#include "rewards/RewardsFixture.h"

#include <fstream>

#include "board/Chip.h"
#include "board/TableData.h"
#include "flow/Transition.h"
#include "abilities/TargetSelectMode.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Input.h"
#include "platform/scene/Scene.h"
#include "presentation/BoardScene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenEngine.h"
#include "ui/ClaimRewardPanel.h"
#include "ui/CoinsPanel.h"
#include "ui/CongratulationsPanel.h"
#include "ui/ContinueGamePanel.h"
#include "ui/FreeCoinsPanel.h"
#include "ui/GainedRewardPanel.h"
#include "ui/GameOverPanel.h"
#include "ui/GameplayPanel.h"
#include "ui/GameplayRewardFlows.h"
#include "ui/RewardVideoPanel.h"

namespace game::rewardstest {

namespace {

// The remote configuration's completions, delivered once a frame as the application does.
class RemoteConfigTicker final : public engine::Component {
 protected:
  void Update(float) override { RemoteConfig::Update(); }
};

engine::LocalConsentOptions FastConsent() {
  engine::LocalConsentOptions options;
  options.delaySeconds = 0.0;
  return options;
}

// Called from the initializer list, so the file is on disk before the service that gets the folder
// is constructed. The temporary stream closes at the end of its statement, which flushes the text
// before the return. Empty JSON writes no file.
std::filesystem::path WriteRemote(const std::filesystem::path& folder, const std::string& json) {
  if (!json.empty()) std::ofstream(folder / "remote_config.json") << json;
  return folder;
}

}  // namespace

RewardsFixture::RewardsFixture(engine::AdBehaviour ads, const std::string& remoteConfigJson)
    : remoteService(WriteRemote(data.Path(), remoteConfigJson), 0.0, context.ServiceJobs()),
      remote(remoteService),
      network(FastAds(ads), nullptr, context.ServiceJobs()),
      consent(FastConsent(), context.ServiceJobs()),
      logger(network) {
  engine::Camera* camera = Scene().MainCamera();
  // Framed as the game frames it, so the board lies clear of the gameplay screen's bars.
  camera->SetOrthographicSize(8.14f);
  camera->Object()->SetPosition({2.75f, 4.03f, 0.0f});
  // Has to exist before the fetch below, whose result arrives through this per-frame update.
  Scene().CreateObject("RemoteConfigTicker")->AddComponent<RemoteConfigTicker>();
  if (!remoteConfigJson.empty()) {
    RemoteConfig::FetchDataAsync();
    // A test that passes JSON must set this panel type to something other than "hidden"; otherwise
    // the wait runs its full 3 seconds and the expectation fails.
    EXPECT_TRUE(RunUntilDone([] { return RemoteConfig::GainedRewardPanelType() != "hidden"; }, 3.0f));
  }

  adManager = Scene().CreateObject("AdManager")->AddComponent<AdManager>(network, consent);
  bool started = false;
  // Completion is reported through the callback, so frames run until the flag is set, and only
  // then are ads switched on.
  adManager->Init(AdvertisementConfig::BuiltIn(), [&started] { started = true; });
  EXPECT_TRUE(RunUntilDone([&started] { return started; }));
  adManager->SetShowAds(true);

  EXPECT_TRUE(bank->Load("default"));
  hooks->addCoins = [](int coins) { Coins::Add(coins); };
  table = CreateBoard(Scene(), bank.Value());
  table->Init();
  targetMode = TargetSelectMode::Create(canvas);
  targetMode->Init(table);
  abilities = std::make_unique<AbilityController>(table, targetMode, &turnController);

  Transition::Create(canvas);
  coinsPanel = CoinsPanel::Create(canvas, {300.0f, 850.0f});
  coinsPanel->Init();
  claimPanel = ClaimRewardPanel::Create(canvas);
  claimPanel->Init();
  continuePanel = ContinueGamePanel::Create(canvas);
  continuePanel->Init();
  gameOverPanel = GameOverPanel::Create(canvas);
  gameOverPanel->Init();
  freeCoinsPanel = FreeCoinsPanel::Create(canvas);
  freeCoinsPanel->Init();
  congratulationsPanel = CongratulationsPanel::Create(canvas);
  congratulationsPanel->Init();
  // The gameplay screen as the game builds it: its gained-reward box and reward-video button, the
  // 10 s check of a video, and the claim flows it runs on the claim window above.
  gameplayPanel = GameplayPanel::Create(canvas);
  gameplayPanel->Init(
      table, [] {}, [] {}, [this](bool wait) { waits.push_back(wait); }, table->UpdateMaxActionCount,
      table->UpdateCurrentActionCount);
  gameplayPanel->Show();
  gainedPanel = dynamic_cast<GainedRewardPanel*>(gameplayPanel->GetGainedRewardPanel());
  rewardVideoPanel = dynamic_cast<RewardVideoPanel*>(gameplayPanel->GetPanelRewardVideo());
  flows = gameplayPanel->GetFlows();

  // The mode as the application links it; a returning player, so it opens on the menu's choice.
  Profile::CurrentSave().tutorialComplete = true;
  // Goes into the same list as the gameplay panel's wait callback above, so a test sees requests
  // from both in the order they came.
  mode.WaitForInput = [this](bool wait) { waits.push_back(wait); };
  mode.Link(table);
  mode.Link(&turnController);
  mode.Link(&difficulty.Value());
  mode.Link(abilities.get());
  mode.Link(gameplayPanel);
  mode.Link(coinsPanel);
  mode.Link(gameOverPanel);
  mode.Link(freeCoinsPanel);
  mode.Link(continuePanel);
  mode.Link(claimPanel);
  mode.Link(congratulationsPanel);
  mode.Activate();
  // Borrowed pointers: the mode keeps ownership, so they must not be deleted or used once it lets
  // these objects go.
  controller = mode.gameplayController.get();
  gameOver = mode.gameOverController.get();
  inGame = mode.inGameRewards.get();
  // A game of easy, its opening rows taken away: each test lays out the board it needs.
  mode.StartNewGame(mode.gameStartSettings);
  // The opening rows must finish dropping before the table is cleared.
  RunUntil([this] { return !table->RecursiveDropdownActive(); }, 5.0f);
  table->ClearTable();
  table->inputEnabled = true;
  // Drops the requests made during setup, so a test finds only those it caused.
  waits.clear();
}

// This body runs before any member is destroyed, so the mode is deactivated and the scene cleared
// while the ad network, consent and configuration services still exist.
RewardsFixture::~RewardsFixture() {
  mode.Deactivate();
  Scene().Clear();
  abilities.reset();
}

bool RewardsFixture::WaitForRewardedVideo() {
  return RunUntilDone([] { return AdManager::Instance().GetCanShowAndIsLoaded(AdManager::PLACEMENTS::REWARD_VIDEO); });
}

// A failed assertion returns from this function only; the calling test carries on.
void RewardsFixture::Tap(const engine::SceneObject* object) {
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(object->ActiveInHierarchy()) << object->Path();
  context.Frames().GetInput().QueueTap(Scene().MainCamera()->ScreenPointOf(*object));
  RunFrames(3);
}

void RewardsFixture::Drag(int fromX, int fromY, int toX, int toY) {
  engine::Camera* camera = Scene().MainCamera();
  engine::Input& input = context.Frames().GetInput();
  const engine::Vec3 from = table->GridToWorldPosition(fromX, fromY);
  const engine::Vec3 to = table->GridToWorldPosition(toX, toY);
  input.QueuePointerDown(camera->WorldToScreen(from));
  RunFrames(1);
  constexpr int STEPS = 10;
  for (int i = 1; i <= STEPS; ++i) {
    // The cast avoids integer division, which would give 0 until the last step. Step 5 is t = 0.5,
    // halfway, and step 10 is t = 1, exactly on the target before the release.
    const float t = static_cast<float>(i) / STEPS;
    input.QueuePointerMove(camera->WorldToScreen({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0.0f}));
    RunFrames(1);
  }
  input.QueuePointerUp(camera->WorldToScreen(to));
  RunFrames(1);
}

Chip* RewardsFixture::PutChip(int x, int y, int number) {
  ++Table::GRID_ELEMENT_ID_COUNTER;
  Chip* chip = controller->SpawnNumber(number);
  table->Place(chip, {x, y});
  return chip;
}

// An element that is not a Chip also gives 0, as the cast then yields null.
int RewardsFixture::NumberAt(int x, int y) const {
  auto* chip = dynamic_cast<Chip*>(At(x, y));
  return chip != nullptr ? chip->number : 0;
}

int RewardsFixture::ChipCount() const {
  int count = 0;
  table->ForEachGridElement([&count](GridElement*) { ++count; });
  return count;
}

// Row 0 gets two 1s, row 1 two 2s, and so on up. The end of the turn is only queued, so the caller
// must run frames to see the loss.
void RewardsFixture::FillColumnAndLose() {
  for (int y = 0; y < table->Height; ++y) {
    PutChip(0, y, y + 1);
    PutChip(1, y, y + 1);
  }
  table->QueueEndOfTurn(true);
}

void RewardsFixture::LoseAgain() {
  // Counting up from 20 keeps the fillers different from each other and above the 1 to 8 of the
  // first loss: with rows 6 and 7 empty, they get 20 and 21.
  int next = 20;
  for (int y = 0; y < table->Height; ++y) {
    if (At(0, y) == nullptr) PutChip(0, y, next++);
  }
  table->QueueEndOfTurn(true);
}

bool RewardsFixture::Settle(float limit) {
  const double end = Now() + limit;
  while (Now() < end) {
    // One frame runs before the first check, so a turn queued just before the call is not mistaken
    // for a board already at rest.
    RunFrames(1);
    if (table->inputEnabled && !table->RecursiveDropdownActive()) return true;
  }
  return false;
}

}  // namespace game::rewardstest
