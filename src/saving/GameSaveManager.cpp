#include "saving/GameSaveManager.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <system_error>

#include <unistd.h>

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

// A save cut short by a crash or a kill leaves its temporary file ("table_save.json.tmp-<pid>-<n>")
// beside the good one. Those of processes that are gone (or of an earlier run that had our pid)
// are removed; a living process's file may be a write in progress and stays.
void RemoveLeftoverTemporaryFiles() {
  const auto path = Persistence::FullPath(GameSaveManager::TABLE_SAVE_FILE);
  if (!path) return;
  const std::string prefix = std::string(GameSaveManager::TABLE_SAVE_FILE) + ".tmp-";
  std::error_code ec;
  std::filesystem::directory_iterator it(path->parent_path(), ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0) continue;
    pid_t pid = 0;
    bool digits = true;
    for (std::size_t i = 0; i < dash; ++i) {
      if (rest[i] < '0' || rest[i] > '9' || pid > 100000000) {
        digits = false;
        break;
      }
      pid = pid * 10 + (rest[i] - '0');
    }
    if (!digits || pid <= 0) continue;
    const bool gone = pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
    if (!gone) continue;
    std::error_code removeError;
    std::filesystem::remove(it->path(), removeError);
  }
}

}  // namespace

bool GameSaveManager::Save(const GameConfig& config, Table& table, const TurnController& turnController,
                           const DifficultyController& difficultyController, const ITimeProvider& gameTimeProvider) {
  std::optional<GameSave> save = table.GetSaveData();
  if (!save) return false;  // the board said why; the previous file stays
  save->difficulty = static_cast<int>(difficultyController.CurrentDifficulty());
  save->mode = table.currentTableData ? table.currentTableData->mode : std::nullopt;
  save->configId = config.id;
  const Turn* turn = turnController.CurrentTurn();
  save->currentTurn = turn != nullptr ? turn->id : 0;
  save->secondsPlayed = gameTimeProvider.GetSeconds();
  return Write(*save);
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

void GameSaveManager::MakeLatestSaveInvalid() {
  std::optional<GameSave> save = Load();
  if (!save) return;
  save->isValid = false;
  Write(*save);
}

}  // namespace game
