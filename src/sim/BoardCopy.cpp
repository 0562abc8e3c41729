#include "sim/BoardCopy.h"

#include <vector>

#include "board/Chip.h"
#include "board/GameSave.h"
#include "board/GroupManager.h"
#include "board/IChipsBank.h"
#include "board/MergeScoreData.h"
#include "board/Table.h"
#include "board/TableData.h"
#include "platform/core/Current.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/Camera.h"
#include "platform/scene/FixedStepClock.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenEngine.h"
#include "presentation/BoardScene.h"
#include "presentation/ChipsBank.h"
#include "spawning/BaseGameplayController.h"
#include "spawning/GameplayServices.h"

namespace game::sim {

namespace {

constexpr float STEP = engine::FixedStepClock::STEP;
// As the simulator drags in the game: the finger crosses a cell in this many frames.
constexpr int FRAMES_PER_DRAG_CELL = 6;
// A settling longer than this is cut short (a cascade of the whole board takes about 200).
constexpr int SETTLE_FRAME_LIMIT = 600;
constexpr int SETTLE_STEPS_A_FRAME = 1;
constexpr std::uint64_t COPY_SEED = 0xb0a4dc0b7ULL;

// The current instances a board plays with. The copy makes its own the current ones while it
// plays and gives the game's back afterwards.
struct Currents {
  engine::Scene* scene = nullptr;
  engine::Input* input = nullptr;
  engine::EventSystem* events = nullptr;
  engine::Runtime* runtime = nullptr;
  engine::TweenEngine* tweens = nullptr;
  engine::RandomFactory* random = nullptr;
  ChipsBank* bank = nullptr;
  IChipsBank* elementBank = nullptr;
  GameplayServiceHooks* hooks = nullptr;

  static Currents Now() {
    return {engine::Current<engine::Scene>::TryGet(),       engine::Current<engine::Input>::TryGet(),
            engine::Current<engine::EventSystem>::TryGet(), engine::Current<engine::Runtime>::TryGet(),
            engine::Current<engine::TweenEngine>::TryGet(), engine::Current<engine::RandomFactory>::TryGet(),
            engine::Current<ChipsBank>::TryGet(),           engine::Current<IChipsBank>::TryGet(),
            engine::Current<GameplayServiceHooks>::TryGet()};
  }
  void Install() const {
    engine::Current<engine::Scene>::Exchange(scene);
    engine::Current<engine::Input>::Exchange(input);
    engine::Current<engine::EventSystem>::Exchange(events);
    engine::Current<engine::Runtime>::Exchange(runtime);
    engine::Current<engine::TweenEngine>::Exchange(tweens);
    engine::Current<engine::RandomFactory>::Exchange(random);
    engine::Current<ChipsBank>::Exchange(bank);
    engine::Current<IChipsBank>::Exchange(elementBank);
    engine::Current<GameplayServiceHooks>::Exchange(hooks);
  }
};

// Makes the copy's instances current for its lifetime, and the game's (and the game's element
// ids) again at its end.
class InCopy {
 public:
  explicit InCopy(const Currents& copy) : _game(Currents::Now()), _ids(Table::GRID_ELEMENT_ID_COUNTER) {
    copy.Install();
  }
  ~InCopy() {
    _game.Install();
    Table::GRID_ELEMENT_ID_COUNTER = _ids;
  }
  InCopy(const InCopy&) = delete;
  InCopy& operator=(const InCopy&) = delete;

 private:
  Currents _game;
  int _ids;
};

GameSave Detached(GameSave save) {
  // The record shares the board's own data; the copy gets a copy of it.
  if (save.data) save.data = std::make_shared<TableData>(*save.data);
  return save;
}

}  // namespace

struct BoardCopy::World {
  // Built with the game's instances put aside and given back at the end (the members install
  // their own as they are made).
  struct Build {
    Currents game = Currents::Now();
    int ids = Table::GRID_ELEMENT_ID_COUNTER;
  } build;
  engine::ScopedCurrent<engine::RandomFactory> random{COPY_SEED};
  engine::ScopedCurrent<engine::TweenEngine> tweens;
  engine::Runtime runtime;
  engine::ScopedCurrent<ChipsBank> bank;
  engine::ScopedCurrent<GameplayServiceHooks> hooks;
  engine::Camera* camera = nullptr;
  Table* table = nullptr;
  std::unique_ptr<BaseGameplayController> controller;
  Currents mine;
  GameSave taken;
  std::vector<GameSave> kept;
  int start = -1;  // the kept board tries start from; -1 for the one taken
  long tries = 0;
  bool finished = false;
  Outcome* outcome = nullptr;  // the try under way

  World() {
    runtime.tweenHook = [this](float dt) { tweens->Update(dt); };
    tweens->SetUnwatched(true);
    bank->Load("default");
    hooks->addCoins = [](int) {};
    hooks->logNumberReach = [](int, int) {};
    hooks->logInfinityReach = [](int, int) {};
    hooks->playMergeSfx = [] {};
    hooks->playSfx = [](const std::string&) {};
    engine::Scene& scene = runtime.GetScene();
    engine::SceneObject* cameraObject = scene.CreateObject("Main Camera");
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(6.0f);
    cameraObject->SetPosition(engine::Vec3(2.75f, 3.85f, 0.0f));
    table = CreateBoard(scene, bank.Value());
    controller = std::make_unique<BaseGameplayController>(&bank.Value(), table, nullptr, [](int) { return 1; });
    table->SetGridElementProcessor(controller.get());
    table->Init();
    table->RecursiveCheckFinish.Add([this](Table*) { finished = true; });
    table->ChipNumberMerge.Add([](Chip*, int previous, int) { return MergeScoreData(previous, 1); });
    table->ChipNumberCombined.Add([this](Chip* chip, int) {
      if (outcome == nullptr || chip == nullptr) return;
      ++outcome->merges;
      outcome->madeSum += chip->number;
      outcome->highestMade = std::max(outcome->highestMade, chip->number);
    });
    table->SetupTable();
    mine = Currents::Now();
    build.game.Install();
    Table::GRID_ELEMENT_ID_COUNTER = build.ids;
  }

  ~World() {
    // Torn down among its own instances; the members then give back what was current before.
    mine.Install();
    tweens->KillAll();
    table->ClearTable();
    table->SetGridElementProcessor(nullptr);
    runtime.GetScene().Clear();
    runtime.tweenHook = nullptr;
    controller.reset();
    build.game.Install();
  }

  engine::Vec2 Screen(float x, float y) const {
    const float spacing = table->NodeSpacing();
    return camera->WorldToScreen(engine::Vec3(x * spacing, y * spacing, 0.0f));
  }

  void Frame() { runtime.Frame(STEP); }

  void Load(const GameSave& save) {
    // Whatever the last try left under way (a row about to come once no pair was left) stops.
    table->StopPlay();
    tweens->KillAll();
    table->ClearTable();
    table->LoadGame(Detached(save));
  }

  BoardView View() const {
    const auto& grid = table->Grid();
    BoardView view;
    view.width = grid.Width();
    view.height = grid.Height();
    view.cells.resize(static_cast<std::size_t>(view.width * view.height));
    const auto& groups = table->GroupManager().groups;
    for (int x = 0; x < view.width; ++x) {
      for (int y = 0; y < view.height; ++y) {
        const GridElement* e = grid(x, y, Table::CHIP_INDEX);
        CellView& cell = view.cells[static_cast<std::size_t>(x * view.height + y)];
        if (e == nullptr) continue;
        if (e->IsChip()) {
          cell.kind = CellView::Kind::Number;
          cell.number = e->AsChip()->number;
        } else if (e->IsStar()) {
          cell.kind = CellView::Kind::Star;
        } else {
          cell.kind = CellView::Kind::Special;
        }
        for (const auto& group : groups) cell.grouped = cell.grouped || group->Contains(e);
      }
    }
    return view;
  }

  Outcome Play(const Move& move) {
    InCopy in(mine);
    Load(start < 0 ? taken : kept[static_cast<std::size_t>(start)]);
    const BoardView before = View();
    Outcome result;
    outcome = &result;
    finished = false;
    engine::Input& input = runtime.GetInput();
    engine::Vec2 at{static_cast<float>(move.fromX), static_cast<float>(move.fromY)};
    input.QueuePointerMove(Screen(at.x, at.y));
    input.QueuePointerDown(Screen(at.x, at.y));
    Frame();
    for (const auto& [x, y] : move.path) {
      const engine::Vec2 to{static_cast<float>(x), static_cast<float>(y)};
      for (int i = 1; i <= FRAMES_PER_DRAG_CELL; ++i) {
        const float t = static_cast<float>(i) / FRAMES_PER_DRAG_CELL;
        input.QueuePointerMove(Screen(at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t));
        Frame();
      }
      at = to;
    }
    // The column a chip leaves settles during the drag; while the chip is still held, what
    // counts is the settling after the release (a merge on entry has let go of it already).
    if (!table->SelectedElements().empty()) finished = false;
    input.QueuePointerUp(Screen(at.x, at.y));
    Frame();
    // The settling runs on its tweens' completions alone: it may take long frames.
    int frames = 0;
    while (!(finished && !table->RecursiveDropdownActive()) && frames < SETTLE_FRAME_LIMIT) {
      runtime.Frame(STEP * SETTLE_STEPS_A_FRAME);
      frames += SETTLE_STEPS_A_FRAME;
    }
    result.settled = finished;
    outcome = nullptr;
    ++tries;
    result.after = View();
    result.moved = !(result.after.cells.size() == before.cells.size() &&
                     std::equal(result.after.cells.begin(), result.after.cells.end(), before.cells.begin(),
                                [](const CellView& a, const CellView& b) {
                                  return a.kind == b.kind && a.number == b.number && a.grouped == b.grouped;
                                }));
    return result;
  }
};

BoardCopy::BoardCopy() : _world(std::make_unique<World>()) {}
BoardCopy::~BoardCopy() = default;

void BoardCopy::Take(const Table& live, int maxChipNumber) {
  std::optional<GameSave> save = live.GetSaveData();
  Take(save ? *save : GameSave{}, maxChipNumber);
  Table& table = *_world->table;
  table.Width = live.Width;
  table.Height = live.Height;
  table.mergeNumbersUnconditional = live.mergeNumbersUnconditional;
  table.enableDropdownOnXOffset = live.enableDropdownOnXOffset;
  table.enableCornerSnap = live.enableCornerSnap;
  table.SetNodeSpacing(live.NodeSpacing());
}

void BoardCopy::Take(const GameSave& save, int maxChipNumber) {
  _world->kept.clear();
  _world->start = -1;
  _world->taken = Detached(save);
  _world->controller->MaxChipNumber = maxChipNumber;
}

Outcome BoardCopy::Try(const Move& move) { return _world->Play(move); }

int BoardCopy::Keep() {
  // The copy still shows the board the last try left.
  InCopy in(_world->mine);
  std::optional<GameSave> save = _world->table->GetSaveData();
  _world->kept.push_back(save ? Detached(std::move(*save)) : GameSave{});
  return static_cast<int>(_world->kept.size()) - 1;
}

void BoardCopy::StartFrom(int kept) {
  _world->start = kept >= 0 && kept < static_cast<int>(_world->kept.size()) ? kept : -1;
}

long BoardCopy::Tries() const { return _world->tries; }

}  // namespace game::sim
