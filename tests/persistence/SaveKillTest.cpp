// A game killed while it saves: whatever moment the kill comes, the file on disk is a whole,
// loadable save (the last one finished, or the one before it).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "SaveFixture.h"
#include "saving/GameSaveManager.h"
#include "persistence/Persistence.h"

using game::GameSave;
using game::GameSaveManager;
using savetest::SaveTest;

namespace {

// The record of save number n: its score is n and its size changes from save to save, so a
// torn write would show as a cut-off or mixed file.
GameSave NumberedRecord(int n) {
  GameSave save = savetest::PlayedRecord();
  save.data->score = n;
  save.currentTurn = n;
  save.chips.clear();
  for (int i = 0; i < n % 48; ++i) {
    game::ChipSave chip;
    chip.id = 100 + i;
    chip.gridIndex = {i / 8, i % 8};
    chip.chipType = "number";
    chip.payload = game::NumberChipSave{1 + i % 19}.ToPayload();
    save.chips.push_back(chip);
  }
  return save;
}

[[noreturn]] void SaveForever() {
  for (int n = 1;; ++n) GameSaveManager::Write(NumberedRecord(n));
}

}  // namespace

TEST_F(SaveTest, KilledWhileSavingLeavesAWholeFile) {
  constexpr int kKills = 250;
  ASSERT_TRUE(GameSaveManager::Write(NumberedRecord(0)));
  std::mt19937 random(2026);
  int lastScore = 0;
  int advanced = 0;
  int midWrite = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForever();
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    game::LoadResult<GameSave> loaded = game::Persistence::Load<GameSave>(GameSaveManager::TABLE_SAVE_FILE);
    ASSERT_TRUE(loaded.Ok()) << "after kill " << kill << ": " << loaded.error;
    ASSERT_TRUE(loaded.value->isValid);
    ASSERT_TRUE(loaded.value->data);
    const int score = loaded.value->data->score;
    // Each child starts again from save 1, so the file holds some child's whole save n.
    EXPECT_EQ(game::Persistence::ToJsonText(*loaded.value), game::Persistence::ToJsonText(NumberedRecord(score)));
    if (score != lastScore) ++advanced;
    lastScore = score;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
      if (entry.path() != SaveFile()) {
        ++midWrite;  // the kill came while a temporary file was being written
        break;
      }
    }
    // The game's own read at the next start: a game to continue, and no leftovers beside it.
    ASSERT_TRUE(GameSaveManager::Load().has_value());
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
      EXPECT_EQ(entry.path(), SaveFile()) << "left behind after kill " << kill;
    }
  }
  // Most kills came after at least one finished save, so the test saw many different files.
  EXPECT_GT(advanced, kKills / 4);
  EXPECT_GT(midWrite, 0);
  RecordProperty("kills", kKills);
  RecordProperty("killsDuringAWrite", midWrite);
  std::printf("%d kills, %d of them while a temporary file was being written\n", kKills, midWrite);
}
