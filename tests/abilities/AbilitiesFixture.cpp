/*
 * Sets up a playable board for ability tests: engine context, camera, canvas, table, controller,
 * target selection, turn timer and ability buttons, joined by handlers that count what happened.
 * The constructor does the wiring, and the driver's tick advances turns and abilities together.
 * Tests then place chips, send taps through the camera and the input queue, and read the counters,
 * messages and logged events. The destructor undoes the raw-pointer links in a set order.
 */
#include "AbilitiesFixture.h"

#include <fstream>

#include "board/GroupManager.h"
#include "platform/scene/Button.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "presentation/BoardScene.h"
#include "support/BoardScene.h"
#include "ui/GameplayAbilityPanel.h"
#include "ui/StarButton.h"

namespace game::abilitiestest {

engine::EngineOptions AbilitiesFixture::Options(const testsupport::TempFolder& folder) {
  engine::EngineOptions options;
  options.dataDir = folder.Path().string();
  // A fixed seed makes the engine's random choices repeat from run to run.
  options.seed = 7;
  options.servicesOnFrameClock = true;
  return options;
}

// The context is built from data, so data has to be declared before context in the class; members
// are initialised in declaration order, whatever order is written here.
AbilitiesFixture::AbilitiesFixture(int width, int height, const std::string& remoteConfigText)
    : context(Options(data)) {
  if (!remoteConfigText.empty()) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the following lines run. An empty text writes no file at all.
    std::ofstream(data.Path() / engine::LocalRemoteConfigService::FILE_NAME) << remoteConfigText;
  }
  EXPECT_TRUE(bank->Load("default"));
  testsupport::SilenceGameplayHooks(hooks.Value());

  engine::Scene& scene = context.GetScene();
  engine::SceneObject* cameraObject = scene.CreateObject("Main Camera");
  camera = cameraObject->AddComponent<engine::Camera>();
  camera->SetOrthographicSize(6.0f);
  cameraObject->SetPosition(engine::Vec3(2.75f, 3.85f, 0.0f));
  canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();

  table = CreateBoard(scene, bank.Value());
  controller = std::make_unique<BaseGameplayController>(&bank.Value(), table, nullptr, [](int) { return 1; });
  pools = std::make_unique<testing::ControllerPools>(*controller);
  table->SetGridElementProcessor(controller.get());
  table->Width = width;
  table->Height = height;
  table->Init();
  table->SetupTable();
  table->inputEnabled = true;

  targetMode = TargetSelectMode::Create(canvas);
  targetMode->Init(table);
  abilities = std::make_unique<AbilityController>(table, targetMode, &turns);
  DifficultyController::SetTurnTime(60.0f);
  turns.PrepareToStartFromTurnOne();

  driver = scene.CreateObject("driver")->AddComponent<FrameDriver>();
  driver->tick = [this](float dt) {
    turns.Tick(dt);
    abilities->Tick(dt);
  };

  buttons = GameplayAbilityButtons::Create(canvas, canvas);
  buttons->ShowMessage = [this](const std::string& text, float seconds) {
    messages.push_back(text + " / " + std::to_string(seconds));
  };
  buttons->TimerIconPosition = [] { return engine::Vec3(2.75f, 9.0f, 0.0f); };
  buttons->EmitFromHourglass = [this] { ++hourglassBursts; };
  buttons->Init(
      table, [this] { ++pauses; }, [this] { ++unpauses; }, [](bool) {});

  // The default mode's four ability handlers.
  AbilityController* a = abilities.get();
  Table* t = table;
  // Cross explode, scissors and bomb each count a resolve and start DropdownAndMerge from their
  // callback. Bonus time does neither: it prepares at once and returns a function that logs the
  // use and activates it with 15 when called.
  buttons->SetAbilityImplementation(
      [this, a, t] {
        a->CrossExplode().Activate([this, t] {
          // The check keeps the count from going below zero: 1 becomes 0, and 0 stays 0.
          if (t->currentTableData->availableStars > 0) --t->currentTableData->availableStars;
          buttons->SetStarsNumber(t->currentTableData->availableStars);
          ++resolves;
          t->DropdownAndMerge(MergeSource::Auto);
        });
      },
      [this, a, t] {
        // The use data is returned to the caller and also captured by the callback. Shared
        // ownership keeps it alive for both, so finished can still be raised after this handler
        // has returned.
        auto use = std::make_shared<Ability::UseData>();
        a->Scissors().Activate([this, use, t] {
          EventLogger::Log("use_scissors");
          use->finished.Invoke();
          ++resolves;
          t->DropdownAndMerge(MergeSource::Auto);
        });
        return use;
      },
      [a] {
        a->BonusTime().Prepare();
        return std::function<void()>([a] {
          EventLogger::Log("use_bonus_time");
          a->BonusTime().Activate(15.0f);
        });
      },
      [this, a, t] {
        auto use = std::make_shared<Ability::UseData>();
        a->Bomb().Activate(1, [this, use, t] {
          EventLogger::Log("use_bomb");
          ++resolves;
          t->DropdownAndMerge(MergeSource::Auto);
          // Bomb raises finished after DropdownAndMerge has been called, scissors before it, so
          // listeners run at different points of the two.
          use->finished.Invoke();
        });
        return use;
      });
  Frames(1);
}

AbilitiesFixture::~AbilitiesFixture() {
  // The table was given a raw pointer to the controller, so that link is cut first. The scene is
  // cleared while the ability controller is still alive, because the button handlers and the
  // driver's tick reach it by pointer; only then is it released. The other members follow in
  // reverse order of declaration.
  table->SetGridElementProcessor(nullptr);
  context.GetScene().Clear();
  abilities.reset();
}

Chip* AbilitiesFixture::PutChip(int x, int y, int number) {
  ++Table::GRID_ELEMENT_ID_COUNTER;
  Chip* chip = controller->SpawnNumber(number);
  table->Place(chip, {x, y});
  return chip;
}

// Rows are listed from the top, while y counts from the bottom: with three rows the first lands on
// y = 3 - 1 - 0 = 2 and the last on y = 0. A value of 0 or less places no chip.
void AbilitiesFixture::Layout(const std::vector<std::vector<int>>& rowsFromTop) {
  const int rows = static_cast<int>(rowsFromTop.size());
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < static_cast<int>(rowsFromTop[i].size()); ++j) {
      if (rowsFromTop[i][j] > 0) PutChip(j, rows - 1 - i, rowsFromTop[i][j]);
    }
  }
}

int AbilitiesFixture::ChipCount() const {
  int count = 0;
  table->ForEachGridElement([&count](GridElement*) { ++count; });
  return count;
}

ElementsGroup* AbilitiesFixture::MakeGroup(const std::vector<Vector2Int>& cells) {
  ConnectionTemplate connector = bank->ConnectionTemplate();
  // A bank without a connection template gets a bare object as connector, so groups can still be
  // built.
  if (!connector) connector = [] { return engine::Scene::Get().CreateObject("connector"); };
  ElementsGroup& group = table->GroupManager().AddGroup(std::make_unique<ElementsGroup>(connector));
  // Cells are linked as a chain, each to the next: three cells give two connections. Writing i + 1
  // < size() keeps an empty list from wrapping round, and a list of one cell or none gives a group
  // with no connections. The table's group manager owns the group; the returned pointer only
  // refers to it.
  for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
    table->GroupManager().Connect(group, At(cells[i].x, cells[i].y), At(cells[i + 1].x, cells[i + 1].y));
  }
  return &group;
}

void AbilitiesFixture::TapScreen(engine::Vec2 screen) {
  // The tap is only queued here, so frames are run for it to be handled before the caller goes on.
  context.Frames().GetInput().QueueTap(screen);
  Frames(2);
}

void AbilitiesFixture::TapWorld(engine::Vec2 world) { TapScreen(camera->WorldToScreen({world.x, world.y, 0.0f})); }

void AbilitiesFixture::TapCell(int x, int y) { TapWorld(table->GridToWorldPosition(x, y).XY()); }

void AbilitiesFixture::TapButton(GameplayAbilityButtons::Kind kind) {
  GameplayAbilityPanel* button = buttons->Button(kind);
  TapScreen(camera->ScreenPointOf(*button->GetClickArea()->Object()));
}

void AbilitiesFixture::TapStar() { TapScreen(camera->ScreenPointOf(*buttons->GetButtonStar()->Object())); }

void AbilitiesFixture::Frames(int count) { context.RunFrames(count); }

void AbilitiesFixture::RunSeconds(float seconds) { context.RunSeconds(seconds); }

// The limit is counted at 60 frames a second, so 2 seconds allow 120 checks. The state is checked
// before each frame, so a board already at rest returns without running one.
bool AbilitiesFixture::Settle(float limitSeconds) {
  const int frames = static_cast<int>(limitSeconds * 60.0f);
  for (int i = 0; i < frames; ++i) {
    const bool busy = table->RecursiveDropdownActive() || targetMode->IsFadingOut() ||
                      abilities->Scissors().IsActive() || !table->inputEnabled;
    if (!busy) return true;
    Frames(1);
  }
  return false;
}

void AbilitiesFixture::ExpectBoardSound() {
  // ASSERT_TRUE leaves only this function: the invariants are not checked on a board still in
  // motion, but the calling test goes on.
  ASSERT_TRUE(Settle()) << "the board did not settle";
  EXPECT_TRUE(testing::BoardInvariantsHold(*table, pools.get()));
}

// Runs at least one frame even if the condition already holds, and at most 180, updating the
// remote config after each one before asking again.
bool AbilitiesFixture::WaitForRemote(const std::function<bool()>& done) {
  for (int frame = 0; frame < 180; ++frame) {
    context.RunFrames(1);
    RemoteConfig::Update();
    if (done()) return true;
  }
  return done();
}

// Names come back in the order the ad network lists them, with repeats kept.
std::vector<std::string> AbilitiesFixture::LoggedEvents() const {
  std::vector<std::string> names;
  for (const auto& e : adNetwork.LoggedEvents()) names.push_back(e.name);
  return names;
}

int AbilitiesFixture::CountLogged(const std::string& name) const {
  int count = 0;
  for (const auto& e : adNetwork.LoggedEvents()) count += e.name == name ? 1 : 0;
  return count;
}

}  // namespace game::abilitiestest
