#pragma once
// The whole game as a player runs it: an engine context on a scratch data folder, the application
// built on it, frames through the real frame loop and touches through the real input queue. A
// "launch" builds both; closing and launching again on the same folder is a second start of the
// game with the files the first one left. The local services wait on the game's clock, as in a
// scripted run, so a test takes the same frames on any machine under any load.
#include <array>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/Chip.h"
#include "board/Table.h"
#include "flow/DefaultModeController.h"
#include "flow/GameApplication.h"
#include "flow/Main.h"
#include "flow/Transition.h"
#include "services/AdManager.h"
#include "spawning/BaseGameplayController.h"
#include "turns/TurnController.h"
#include "flow/TutorialController.h"
#include "platform/EngineContext.h"
#include "platform/core/JsonRead.h"
#include "platform/scene/Button.h"
#include "platform/scene/Camera.h"
#include "platform/scene/FixedStepClock.h"
#include "platform/scene/SceneObject.h"
#include "support/TempFolder.h"

namespace game::gametest {

inline engine::LocalServicesOptions FastServices() {
  engine::LocalServicesOptions options;
  options.ads.initDelaySeconds = 0.0;
  options.ads.loadDelaySeconds = 0.005;
  options.ads.countdownSeconds = 0.02;
  options.ads.cancelAfterSeconds = 0.01;
  options.consent.delaySeconds = 0.0;
  options.attribution.delaySeconds = 0.0;
  return options;
}

// A number chip of a saved game, and the values of the saved game's record that tests set.
struct SavedChip {
  int x, y, number;
};
struct SavedRecord {
  int score = 40;
  int earnedCoins = 0;
  int goalsReached = 0;  // times20reached
  bool reached15 = false;
};

class GameFixture : public ::testing::Test {
 protected:
  ~GameFixture() override { Close(); }

  // Starts the game on the data folder (closing a running one first).
  void Launch(engine::LocalServicesOptions services = FastServices()) {
    Close();
    engine::EngineOptions options;
    options.dataDir = data.Path().string();
    options.seed = 7;
    options.clockUtc = clockUtc;
    options.fileWriter = fileWriter;
    options.servicesOnFrameClock = true;
    context = std::make_unique<engine::EngineContext>(std::move(options));
    GameApplicationOptions appOptions;
    appOptions.services = services;
    appOptions.loadMusic = false;
    app = std::make_unique<GameApplication>(*context, appOptions);
    app->GetCamera().SetScreenSize({540.0f, 960.0f});
  }
  void Close() {
    app.reset();
    context.reset();
  }

  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) context->Frame(engine::FixedStepClock::STEP);
  }
  // Frames until `done` holds, at most `maxFrames` of them.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void RunSeconds(float seconds) { Frame(static_cast<int>(seconds * 60.0f + 0.5f)); }

  Main& GetMain() { return app->GetMain(); }
  Table& GetTable() { return app->GetTable(); }
  DefaultModeController* Mode() { return app->Mode(); }
  TurnController* Turns() { return GetMain().GetTurnController(); }

  // Start-up done and the first screen up.
  // (The loading view goes away 0.5 s after its bar is full; it takes the touches until then.)
  bool StartUp() {
    const bool built = RunUntil([this] { return GetMain().IsGameBuilt() && Mode() != nullptr; });
    if (!built || !RunUntil([this] { return FindActive("Loading") == nullptr; }, 300)) return false;
    // From the second launch on the menu offers the rating dialog; this player closes it.
    if (FindActive("RateUsPanel") != nullptr) {
      Tap("buttonClose");
      RunUntil([this] { return FindActive("RateUsPanel") == nullptr; }, 120);
    }
    return true;
  }

  // --- touches ---
  engine::Vec2 Cell(float x, float y) { return app->CellToScreen(x, y); }
  void Press(float x, float y) {
    _pointer = Cell(x, y);
    context->Frames().GetInput().QueuePointerDown(_pointer);
    Frame();
  }
  void MoveTo(float x, float y, int frames = 6) {
    const engine::Vec2 from = _pointer;
    const engine::Vec2 to = Cell(x, y);
    for (int i = 1; i <= frames; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(frames);
      _pointer = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
      context->Frames().GetInput().QueuePointerMove(_pointer);
      Frame();
    }
  }
  void Release() {
    context->Frames().GetInput().QueuePointerUp(_pointer);
    Frame();
  }
  // Press on the first cell, move through the others, release.
  void Drag(const std::vector<std::pair<float, float>>& path) {
    Press(path.front().first, path.front().second);
    for (std::size_t i = 1; i < path.size(); ++i) MoveTo(path[i].first, path[i].second);
    Release();
  }
  // The board at rest: no selection, no settling, no tween on a chip.
  bool Settle(int maxFrames = 900) {
    return RunUntil(
        [this] {
          return !GetTable().RecursiveDropdownActive() && GetTable().SelectedElements().empty() &&
                 !GetTable().QueueRecursiveDropdownPending();
        },
        maxFrames);
  }
  // A number chip put on an empty board cell (as a new row would bring it).
  Chip* Put(int x, int y, int number) {
    ++Table::GRID_ELEMENT_ID_COUNTER;
    Chip* chip = Mode()->gameplayController->SpawnNumber(number);
    GetTable().Place(chip, {x, y});
    return chip;
  }
  int NumberAt(int x, int y) {
    GridElement* e = GetTable().Grid()(x, y, Table::CHIP_INDEX);
    return e != nullptr && e->IsChip() ? e->AsChip()->number : 0;
  }
  int ChipCount() {
    int count = 0;
    GetTable().ForEachGridElement([&count](GridElement*) { ++count; });
    return count;
  }

  // Taps the active button so named (a path "Panel/name" is allowed) through the input queue.
  bool Tap(const std::string& name) {
    engine::SceneObject* object = FindActive(name);
    if (object == nullptr) return false;
    const engine::Vec2 at = app->GetCamera().ScreenPointOf(*object);
    context->Frames().GetInput().QueueTap(at);
    Frame(3);
    return true;
  }
  engine::SceneObject* FindActive(const std::string& name) {
    engine::SceneObject* found = nullptr;
    std::function<void(engine::SceneObject*)> walk = [&](engine::SceneObject* o) {
      if (found != nullptr || !o->ActiveInHierarchy()) return;
      if (o->Name() == name) {
        found = o;
        return;
      }
      for (engine::SceneObject* c : o->Children()) walk(c);
    };
    for (engine::SceneObject* root : context->GetScene().Roots()) walk(root);
    return found;
  }

  // Frames until no full-screen ad is up or awaited and its overlay has gone.
  bool WaitForAds() {
    return RunUntil([this] {
      AdManager* ads = engine::Current<AdManager>::TryGet();
      return (ads == nullptr || (!ads->GetIsDisplayingFullScreenAd() && ads->activeAds.size() <= 1)) &&
             FindActive("LoadingPanel") == nullptr;
    });
  }

  // The new game's advertisement over, and the touch that starts the game again after it (the
  // game waits for a touch under a full-screen ad, as after a loss of focus).
  bool PastTheOpeningAd() {
    if (!WaitForAds()) return false;
    app->GetMain().WaitForInput(false);
    return true;
  }

  // --- the menu (through its buttons when the screens are built, else through the mode) ---
  void ChooseLevel(const std::string& id) {
    if (!Tap("button_" + id)) Mode()->SelectMode(id);
  }
  void PressPlay() {
    if (!Tap("buttonPlay")) Mode()->OnPlayButtonPress();
  }
  // Play, and frames until the fade has put the game up.
  bool PlayAndWait() {
    PressPlay();
    return RunUntil([this] { return Mode()->isUpdatingGameplay && !Transitioning(); }, 600);
  }
  // The question before a game in progress is thrown away (Restart or Menu on the pause screen,
  // a new level over the saved game): frames until it is up, then its confirm button.
  bool ConfirmDiscard() {
    if (!RunUntil([this] { return FindActive("QuitConfirmationPanel") != nullptr; }, 60)) return false;
    return Tap("confirmButton");
  }
  bool Transitioning();

  // --- the player's files ---
  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream out(data.Path() / name);
    out << text;
  }
  // A saved game of easy at turn 3 in the file's own form: number chips ({x, y, number}) with
  // ids 1, 2, ... in the order given, and the few values of its record a test sets.
  static engine::Json SavedGame(const std::vector<SavedChip>& chips, const SavedRecord& record = {}) {
    engine::Json list = engine::Json::array();
    int id = 0;
    for (const SavedChip& chip : chips) {
      list.push_back({{"id", ++id},
                      {"gridIndex", {{"x", chip.x}, {"y", chip.y}}},
                      {"chipType", "number"},
                      {"payload", "{\"number\":" + std::to_string(chip.number) + "}"}});
    }
    return {{"isValid", true},
            {"mode", "easy"},
            {"configId", "default"},
            {"currentTurn", 3},
            {"difficulty", 0},
            {"data",
             {{"availableStars", 0},
              {"averageNumber", 5},
              {"canShowTodaysBestScore", false},
              {"earnedCoins", record.earnedCoins},
              {"gainedNewHighScore", false},
              {"gainRewardProgress", 0.0},
              {"mode", "easy"},
              {"reached15AtLeastOnce", record.reached15},
              {"score", record.score},
              {"seasonalEventId", "none"},
              {"starCompleteValue", 0.0},
              {"targetMilestoneIndex", 0},
              {"times20reached", record.goalsReached},
              {"uniqueNumberMerged", engine::Json::array()}}},
            {"chipIdCounter", id},
            {"chips", list},
            {"groups", engine::Json::array()},
            {"secondsPlayed", 30.0}};
  }
  // That game as the saved one, for a launch to continue.
  void WriteSavedBoard(const std::vector<SavedChip>& chips, const SavedRecord& record = {}) {
    WriteFile("table_save.json", SavedGame(chips, record).dump(2));
  }
  // The analytics events written so far, by name.
  int CountEvents(const std::string& name) {
    WaitForWrites();  // the lines are appended on the writer's thread
    std::ifstream in(data.Path() / "analytics.jsonl");
    int count = 0;
    std::string line;
    while (std::getline(in, line)) {
      if (auto json = engine::ParseJson(line, nullptr); json && json->value("name", std::string()) == name) ++count;
    }
    return count;
  }
  // What is on disk once the game's writes asked for so far have landed (they go to the writer
  // thread at the end of each frame).
  void WaitForWrites() {
    if (context) context->Writer().Flush();
  }
  std::optional<engine::Json> ReadJson(const std::string& name) {
    WaitForWrites();
    std::ifstream in(data.Path() / name);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return engine::ParseJson(text, nullptr);
  }
  std::filesystem::file_time_type WriteTime(const std::string& name) {
    WaitForWrites();
    return std::filesystem::last_write_time(data.Path() / name);
  }
  bool FileExists(const std::string& name) {
    WaitForWrites();
    return std::filesystem::exists(data.Path() / name);
  }

  // Declared first: the game writes into this folder until it is gone.
  testsupport::TempFolder data{"merge-game"};
  std::optional<engine::DateTime> clockUtc = engine::DateTime::ParseIso("2026-06-01T12:00:00Z");
  engine::FileWriterOptions fileWriter;  // how the next launch's saves reach the disk
  std::unique_ptr<engine::EngineContext> context;
  std::unique_ptr<GameApplication> app;
  engine::Vec2 _pointer;
};

inline bool GameFixture::Transitioning() {
  Transition* transition = Transition::INST();
  return transition != nullptr && transition->IsRunning();
}

}  // namespace game::gametest
