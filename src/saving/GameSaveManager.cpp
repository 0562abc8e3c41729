#include "saving/GameSaveManager.h"

#include <algorithm>

#include "board/Table.h"
#include "difficulty/DifficultyController.h"
#include "difficulty/GameConfig.h"
#include "turns/ITimeProvider.h"
#include "turns/TurnController.h"
#include "persistence/Persistence.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace game {

namespace {

// A save cut short by a crash or a kill leaves its temporary file beside the good one.
void RemoveLeftoverTemporaryFiles() {
  if (const auto path = Persistence::FullPath(GameSaveManager::TABLE_SAVE_FILE)) {
    engine::RemoveLeftoverTemporaryFiles(path->parent_path());
  }
}

}  // namespace

bool GameSaveManager::Save(const GameConfig& config, Table& table, const TurnController& turnController,
                           const DifficultyController& difficultyController, const ITimeProvider& gameTimeProvider,
                           GameSave* written) {
  std::optional<GameSave> save = table.GetSaveData();
  if (!save) return false;  // the board said why; the previous file stays
  save->difficulty = static_cast<int>(difficultyController.CurrentDifficulty());
  save->mode = table.currentTableData ? table.currentTableData->mode : std::nullopt;
  save->configId = config.id;
  const Turn* turn = turnController.CurrentTurn();
  save->currentTurn = turn != nullptr ? turn->id : 0;
  save->secondsPlayed = gameTimeProvider.GetSeconds();
  if (!Write(*save)) return false;
  if (written != nullptr) *written = std::move(*save);
  return true;
}

bool GameSaveManager::SameBoard(const GameSave& a, const GameSave& b) {
  const auto sameChip = [](const ChipSave& x, const ChipSave& y) {
    return x.id == y.id && x.gridIndex.x == y.gridIndex.x && x.gridIndex.y == y.gridIndex.y &&
           x.chipType == y.chipType && x.payload == y.payload && x.badge == y.badge;
  };
  const auto sameGroup = [](const GroupSave& x, const GroupSave& y) {
    return std::equal(x.connectionSaves.begin(), x.connectionSaves.end(), y.connectionSaves.begin(),
                      y.connectionSaves.end(), [](const ConnectionSave& p, const ConnectionSave& q) {
                        return p.fromChip == q.fromChip && p.toChip == q.toChip;
                      });
  };
  return std::equal(a.chips.begin(), a.chips.end(), b.chips.begin(), b.chips.end(), sameChip) &&
         std::equal(a.groups.begin(), a.groups.end(), b.groups.begin(), b.groups.end(), sameGroup);
}

bool GameSaveManager::Write(const GameSave& save, std::string* error) {
  std::string failure;
  if (Persistence::SaveAsJSON(save, TABLE_SAVE_FILE, &failure)) return true;
  engine::Log::Error("The game could not be saved: " + failure);
  if (error) *error = failure;
  return false;
}

std::optional<GameSave> GameSaveManager::Load() {
  RemoveLeftoverTemporaryFiles();
  LoadResult<GameSave> result = Persistence::Load<GameSave>(TABLE_SAVE_FILE);
  switch (result.status) {
    case LoadStatus::Ok:
      return std::move(result.value);
    case LoadStatus::Missing:
      return std::nullopt;
    case LoadStatus::Unreadable:
      engine::Log::Error("The saved game cannot be read, there is no game to continue: " + result.error);
      // Out of the way of the next save, which would replace it unseen (a file the game may not
      // read, one over the size limit, something that is not a file at all).
      if (const auto path = Persistence::FullPath(TABLE_SAVE_FILE)) engine::SetAsideFile(*path, "unreadable");
      return std::nullopt;
    case LoadStatus::Invalid:
      break;
  }
  const auto path = Persistence::FullPath(TABLE_SAVE_FILE);
  if (!result.value) {
    engine::Log::Error("The saved game is broken, there is no game to continue: " + result.error);
    if (path) engine::SetAsideFile(*path, "corrupt");
    return std::nullopt;
  }
  for (const std::string& problem : result.problems) engine::Log::Error(problem);
  engine::Log::Error("The saved game had unusable members; continuing with the rest of it");
  // Keep the original for whoever looks into it, and put the salvaged record in its place so
  // that every later read of this run (and the next save) starts from the same record.
  if (path && engine::SetAsideFile(*path, "damaged")) Write(*result.value);
  return std::move(result.value);
}

void GameSaveManager::KeepCopy(std::string_view tag) {
  if (const auto path = Persistence::FullPath(TABLE_SAVE_FILE)) engine::KeepCopyOfFile(*path, tag);
}

bool GameSaveManager::MakeLatestSaveInvalid() {
  std::optional<GameSave> save = Load();
  if (!save) return true;
  bool written = true;
  if (save->isValid) {
    save->isValid = false;
    written = Write(*save);
  }
  // On disk before anything is paid for the ended game: a kill, or a payout written first,
  // must never leave the game continuable and paid (see GameOverController).
  Persistence::WaitForSaves();
  if (written && !Persistence::LastSaveFailed(TABLE_SAVE_FILE)) return true;
  // A full disk: the record cannot be rewritten, but a rename needs no free space.
  const auto path = Persistence::FullPath(TABLE_SAVE_FILE);
  if (path && engine::SetAsideFile(*path, "ended")) {
    engine::Log::Error("The ended game could not be marked as ended in its save; the save was set aside");
    return true;
  }
  engine::Log::Error(
      "The ended game could not be marked as ended in its save, nor set aside: it can still be continued");
  return false;
}

}  // namespace game
