#include "persistence/Profile.h"

#include "persistence/Persistence.h"
#include "platform/core/Current.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace game {

using engine::Log;

namespace {

engine::DateTime WholeSecond(engine::DateTime value) {
  return value.AddTicks(-(value.Ticks() % engine::TimeSpan::TicksPerSecond));
}

// A parser's message may quote a whole hostile token; the log gets the start of it.
std::string Shortened(const std::string& text) {
  constexpr std::size_t kLimit = 300;
  return text.size() <= kLimit ? text : text.substr(0, kLimit) + "...";
}

void LogLoadFailure(const char* localPath, const LoadResult<ProfileSave>& result) {
  if (result.problems.empty()) {
    Log::ErrorF("Cannot load the profile {}: {}", localPath, Shortened(result.error));
    return;
  }
  Log::ErrorF("Cannot load the profile {}: {} unusable member(s)", localPath, result.problems.size());
  for (const std::string& problem : result.problems) Log::Error(Shortened(problem));
}

}  // namespace

Profile& Profile::Instance() {
  Profile& profile = engine::Current<Profile>::Get();
  profile.Loaded();
  return profile;
}

ProfileSave& Profile::CurrentSave() { return *Instance()._currentSave; }

bool Profile::Save() { return Instance().Write(); }

ProfileSave& Profile::Loaded() {
  if (!_currentSave) {
    Load();
    // Values no play can produce (hand-edited, or from a broken copy) would show as -500 coins
    // or wrap round when the game adds to them.
    const std::vector<std::string> changes = _currentSave->KeepInRange();
    for (const std::string& change : changes) Log::Error(change);
    if (!changes.empty()) Write();
  }
  return *_currentSave;
}

void Profile::Load() {
  LoadResult<ProfileSave> main = Persistence::Load<ProfileSave>(FILE_PATH);
  if (main.Ok()) {
    _currentSave = std::move(*main.value);
    // Keep the copy in step with a file known to be good (flushed: this runs once per start).
    Persistence::SaveText(Persistence::ToJsonText(*_currentSave), BACKUP_PATH);
    return;
  }

  if (main.status == LoadStatus::Missing) {
    LoadResult<ProfileSave> backup = Persistence::Load<ProfileSave>(BACKUP_PATH);
    if (backup.Ok()) {
      // Only the copy is left (the file was removed, or the game stopped while replacing a
      // broken one): the player's progress is in it.
      Log::WarningF("The profile {} is missing; restored it from {}", FILE_PATH, BACKUP_PATH);
      _currentSave = std::move(*backup.value);
    } else {
      if (backup.status != LoadStatus::Missing) {
        // A copy without its profile, and broken too: keep it aside, say so, start afresh.
        LogLoadFailure(BACKUP_PATH, backup);
        if (const auto path = Persistence::FullPath(BACKUP_PATH)) engine::SetAsideFile(*path, "corrupt");
      }
      // First launch.
      _currentSave = ProfileSave{};
      _currentSave->timestampOfLastRewardVideo = engine::DateTime::MinValue();
    }
    Write();
    return;
  }

  LogLoadFailure(FILE_PATH, main);
  if (const auto path = Persistence::FullPath(FILE_PATH)) {
    // Keep the broken file for whoever wants to look at it; never overwrite it.
    engine::SetAsideFile(*path, "corrupt");
  }
  _currentSave = Recover(main.value);
  Write();
}

ProfileSave Profile::Recover(const std::optional<ProfileSave>& salvaged) {
  LoadResult<ProfileSave> backup = Persistence::Load<ProfileSave>(BACKUP_PATH);
  if (backup.Ok()) {
    Log::ErrorF("Restored the profile from its copy {}", BACKUP_PATH);
    return std::move(*backup.value);
  }
  if (backup.status != LoadStatus::Missing) LogLoadFailure(BACKUP_PATH, backup);
  if (salvaged) {
    Log::ErrorF("No usable copy of the profile; kept the readable members of {}", FILE_PATH);
    return *salvaged;
  }
  Log::ErrorF("No readable profile is left; starting a fresh one");
  return ProfileSave{};
}

bool Profile::Write() {
  std::string text = Persistence::ToJsonText(*_currentSave);
  // Writes that change nothing (a coin counter stepping through the same value frame after
  // frame) need no trip to the disk: the file already holds exactly this text.
  if (_lastWrittenText && *_lastWrittenText == text) return true;
  if (!Persistence::SaveText(text, FILE_PATH)) {
    _lastWrittenText.reset();
    return false;
  }
  std::string backupError;
  if (Persistence::SaveCopy(text, BACKUP_PATH, &backupError)) {
    _backupFailureReported = false;
  } else if (!_backupFailureReported) {
    // Once, not at every change: the profile itself is safe, only its spare copy is stale.
    _backupFailureReported = true;
    Log::Error(backupError);
  }
  _lastWrittenText = std::move(text);
  return true;
}

void Profile::SetGamesPlayed(int value) {
  CurrentSave().gamesPlayed = value;
  Save();
}

void Profile::SetBonusTimeLocked(bool value) {
  CurrentSave().bonusTimeLocked = value;
  Save();
}

void Profile::SetBonusTimeFreeUses(int value) {
  CurrentSave().bonusTimeUseCount = value;
  BonusTimeFreeUsesChange().Invoke(value);
  Save();
}

void Profile::SetScissorsLocked(bool value) {
  CurrentSave().scissorsLocked = value;
  Save();
}

void Profile::SetScissorsFreeUses(int value) {
  CurrentSave().scissorsUseCount = value;
  ScissorsFreeUsesChange().Invoke(value);
  Save();
}

void Profile::SetBombLocked(bool value) {
  CurrentSave().bombLocked = value;
  Save();
}

void Profile::SetBombFreeUses(int value) {
  CurrentSave().bombUseCount = value;
  BombFreeUsesChange().Invoke(value);
  Save();
}

void Profile::SetGetTimestampOfLastRewardVideo(engine::DateTime value) {
  CurrentSave().timestampOfLastRewardVideo = value;
  Save();
}

void Profile::SetHighScore(int value) {
  CurrentSave().highScore = value;
  Save();
}

void Profile::SetBestScore(int value) {
  CurrentSave().bestScore = value;
  Save();
}

void Profile::SetBestScoreDate(engine::DateTime value) {
  CurrentSave().bestScoreDate = value;
  Save();
}

void Profile::SetWheelSpins(int value) {
  CurrentSave().wheelSpins = value;
  Save();
}

void Profile::SetDailyWheelSpinAdded(bool value) {
  CurrentSave().dailyWheelSpinClaimed = value;
  Save();
}

void Profile::SetDailyWheelSpinDate(engine::DateTime value) {
  CurrentSave().dailyWheelSpinDate = WholeSecond(value);
  Save();
}

void Profile::SetDailyRewardIndex(int value) {
  CurrentSave().dailyRewardIndex = value;
  Save();
}

void Profile::SetDailyRewardClaimDate(engine::DateTime value) {
  CurrentSave().dailyRewardClaimDate = WholeSecond(value);
  Save();
}

}  // namespace game
