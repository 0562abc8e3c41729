// The game's saves leave the frame: a settled move hands its save to the writer and the frames go
// on while the disk is busy, and a game killed right after a settled move leaves its last save or
// the one before it on disk, never a broken one.
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <cstring>
#include <iostream>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include "GameFixture.h"
#include "saving/GameSaveManager.h"
#include "persistence/Coins.h"
#include "persistence/Persistence.h"
#include "persistence/Profile.h"
#include "platform/core/Files.h"
#include "spawning/BaseGameplayController.h"

namespace game::gametest {

namespace {

// A disk that takes writes only when let: each write waits until released.
struct SlowDisk {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  int waiting = 0;  // writes started and held back

  engine::FileWriterOptions Options() {
    engine::FileWriterOptions options;
    options.replaceFile = [this](const std::filesystem::path& path, std::string_view text, std::string* error) {
      std::unique_lock<std::mutex> lock(mutex);
      ++waiting;
      changed.notify_all();
      changed.wait(lock, [this] { return !held; });
      --waiting;
      lock.unlock();
      return engine::AtomicWriteFile(path, text, error);
    };
    return options;
  }
  void Hold(bool value) {
    std::lock_guard<std::mutex> lock(mutex);
    held = value;
    changed.notify_all();
  }
  // Whether a write is held back, waiting a while for the writer to start one.
  bool WriteHeld() {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [this] { return waiting > 0; });
  }
};

}  // namespace

class SavesOffTheFrame : public GameFixture {
 protected:
  void StartGame() {
    WriteFile("profile_save.json", "{\"tutorialComplete\": true, \"coins\": 100}");
    WriteFile("remote_config.json", "{\"AD_BREAK_INTERVAL\": 0}");
    Launch();
    ASSERT_TRUE(StartUp());
    ChooseLevel("easy");
    ASSERT_TRUE(PlayAndWait());
    ASSERT_TRUE(Settle());
  }
  // Two equal chips side by side on an empty bottom row, merged by a drag, the board settled.
  void Merge(int number) {
    GetTable().ClearTable();
    for (int x : {0, 1}) {
      ++Table::GRID_ELEMENT_ID_COUNTER;
      GetTable().Place(Mode()->gameplayController->SpawnNumber(number), {x, 0});
    }
    Drag({{0, 0}, {1, 0}});
    Settle();
  }
  std::filesystem::path SavePath() { return data.Path() / GameSaveManager::TABLE_SAVE_FILE; }
  std::string OnDisk() {
    auto text = engine::ReadFile(SavePath());
    return text.value_or("");
  }
};

TEST_F(SavesOffTheFrame, ASettledMoveHandsItsSaveOverAndTheFramesGoOnWhileTheDiskIsBusy) {
  SlowDisk disk;
  fileWriter = disk.Options();
  StartGame();
  context->Writer().Flush();
  const std::string before = OnDisk();

  disk.Hold(true);
  const int score = GetTable().currentTableData->score;
  Merge(4);
  Frame(30);  // half a second more with the save still not on disk
  ASSERT_GT(GetTable().currentTableData->score, score);
  EXPECT_TRUE(disk.WriteHeld()) << "the writer has the save, held by the disk";
  EXPECT_EQ(OnDisk(), before);
  const std::optional<std::string> pending = context->Writer().PendingText(SavePath());
  ASSERT_TRUE(pending);
  // What the game reads meanwhile is the save it asked for, not the old file.
  const LoadResult<GameSave> seen = Persistence::Load<GameSave>(GameSaveManager::TABLE_SAVE_FILE);
  ASSERT_TRUE(seen.Ok()) << seen.error;
  EXPECT_EQ(seen.value->data->score, GetTable().currentTableData->score);

  // Pausing hands the saves over and the frames go on, the disk still busy ...
  ASSERT_TRUE(Tap("buttonPause"));
  Frame(10);
  EXPECT_TRUE(disk.WriteHeld());
  EXPECT_EQ(OnDisk(), before);
  // ... and once it lets go, the newest save is what lands.
  disk.Hold(false);
  context->Writer().Flush();
  EXPECT_FALSE(context->Writer().Busy());
  const auto saved = engine::ParseJson(OnDisk(), nullptr);
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)["data"]["score"].get<int>(), GetTable().currentTableData->score);
}

// A store of many stored settings from an earlier version: start-up moves three of them into the
// profile and switches the ads and the sound on, and the store, rewritten whole at every write,
// is written once for each frame that changed it (two), not once for each change.
TEST_F(SavesOffTheFrame, StartUpWritesAStoreOfManySettingsOnceAFrame) {
  std::string text = "{\"coins\": 250, \"best_score\": 1200, \"tutorial_complete\": 1";
  for (int i = 0; i < 20000; ++i) text += ", \"old_key_" + std::to_string(i) + "\": " + std::to_string(i);
  WriteFile("settings.json", text + "}");
  std::atomic<int> settingsWrites{0};
  fileWriter.replaceFile = [&](const std::filesystem::path& path, std::string_view contents, std::string* error) {
    if (path.filename() == "settings.json") ++settingsWrites;
    return engine::AtomicWriteFile(path, contents, error);
  };
  Launch();
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(Coins::Value(), 250);
  EXPECT_EQ(Profile::HighScore(), 1200);
  const std::optional<engine::Json> stored = ReadJson("settings.json");
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->contains("coins"));
  EXPECT_FALSE(stored->contains("tutorial_complete"));
  EXPECT_EQ((*stored)["show_ads"], 1);
  EXPECT_EQ((*stored)["old_key_19999"], 19999);
  EXPECT_LE(settingsWrites.load(), 2);
}

// Each child plays a few merges and tells the parent each save text its writer starts to put on
// disk; right after a move has settled (its saves handed over, the earlier ones on disk) the
// parent kills it at a random moment. The disk then holds the last save started or the one
// before it, whole.
TEST_F(SavesOffTheFrame, AKillRightAfterASettledMoveLeavesTheLastSaveOrTheOneBefore) {
  constexpr int kKills = 12;
  std::mt19937 random(15);
  int newest = 0, previous = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const int moves = 2 + static_cast<int>(random() % 3);
    int messages[2], go[2];
    ASSERT_EQ(::pipe(messages), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::filesystem::remove_all(data.Path());
    std::filesystem::create_directories(data.Path());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(messages[0]);
      ::close(go[1]);
      std::mutex pipeMutex;
      // One message: a kind ('W' a save started, 'M' a move settled) and a text.
      auto send = [&](char kind, std::string_view text) {
        std::lock_guard<std::mutex> lock(pipeMutex);
        const std::uint32_t size = static_cast<std::uint32_t>(text.size());
        std::string message(1, kind);
        message.append(reinterpret_cast<const char*>(&size), sizeof(size));
        message.append(text);
        if (::write(messages[1], message.data(), message.size()) != static_cast<ssize_t>(message.size())) ::_exit(1);
      };
      fileWriter.replaceFile = [&](const std::filesystem::path& path, std::string_view text, std::string* error) {
        if (path.filename() == GameSaveManager::TABLE_SAVE_FILE) send('W', text);
        return engine::AtomicWriteFile(path, text, error);
      };
      StartGame();
      for (int move = 1;; ++move) {
        context->Writer().Flush();  // what was saved before this move is on disk
        Merge(2 + move % 10);
        send('M', "");
        char next = 0;
        if (::read(go[0], &next, 1) != 1) ::_exit(0);
      }
    }
    ::close(messages[1]);
    ::close(go[0]);
    std::vector<std::string> started;
    // The next whole message's kind, or 0 at the end of the pipe (a message cut by the kill is
    // dropped: its save had not been started).
    auto readMessage = [&]() -> char {
      char head[5];
      std::size_t got = 0;
      while (got < sizeof(head)) {
        const ssize_t n = ::read(messages[0], head + got, sizeof(head) - got);
        if (n <= 0) return 0;
        got += static_cast<std::size_t>(n);
      }
      std::uint32_t size = 0;
      std::memcpy(&size, head + 1, sizeof(size));
      std::string text(size, '\0');
      got = 0;
      while (got < size) {
        const ssize_t n = ::read(messages[0], text.data() + got, size - got);
        if (n <= 0) return 0;
        got += static_cast<std::size_t>(n);
      }
      if (head[0] == 'W') started.push_back(std::move(text));
      return head[0];
    };
    for (int move = 1; move <= moves;) {
      const char kind = readMessage();
      ASSERT_NE(kind, 0) << "the child stopped early";
      if (kind != 'M') continue;
      if (move < moves && ::write(go[1], "g", 1) != 1) FAIL();
      ++move;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    ::kill(child, SIGKILL);
    while (readMessage() != 0) {}
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(messages[0]);
    ::close(go[1]);

    ASSERT_FALSE(started.empty()) << "the first move's save was flushed before the second";
    const std::string onDisk = OnDisk();
    const auto parsed = engine::ParseJson(onDisk, nullptr);
    ASSERT_TRUE(parsed && (*parsed)["isValid"] == true) << "after kill " << kill << " the save is broken";
    const std::string& last = started.back();
    const std::string before = started.size() >= 2 ? started[started.size() - 2] : std::string();
    EXPECT_TRUE(onDisk == last || onDisk == before) << "after kill " << kill << ": neither of the last two saves";
    newest += onDisk == last;
    previous += onDisk == before;
  }
  // Not a requirement, a note on how the kills fell.
  std::cout << "kills that found the last save: " << newest << ", the one before: " << previous << "\n";
}

}  // namespace game::gametest
