#pragma once
// The player profile: everything kept between games, in "profile_save.json". Loaded on first
// use; every change made through a property is written to disk at once.
//
// Game code uses the static API (Profile::BombFreeUses(), Profile::SetHighScore(...)), which
// works on the current Profile instance (engine::Current<Profile>); the application, or a test,
// owns that instance.
//
// Keeping the player's progress safe: each save replaces the file atomically and then refreshes
// a copy, "profile_save.json.bak". A profile that exists but cannot be used (not JSON, a member
// of the wrong type, unreadable) is moved aside as "profile_save.json.corrupt-<UTC time>" with an
// error line, and the copy takes its place; when the copy is no good either, the members of the
// broken file that could be read are kept; only when nothing is readable does a fresh profile
// start.
#include <optional>
#include <string>

#include "persistence/ProfileSave.h"
#include "platform/core/Event.h"
#include "platform/time/DateTime.h"

namespace game {

class Profile final {
 public:
  static constexpr const char* FILE_PATH = "profile_save.json";
  static constexpr const char* BACKUP_PATH = "profile_save.json.bak";

  using ProfileSave = game::ProfileSave;
  // A delegate taking an int.
  using ProfileIntHandler = engine::Event<int>;

  Profile() = default;
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  // The current instance (loaded on first use).
  static Profile& Instance();

  // The loaded record. Changes made here directly are written by the next Save().
  static ProfileSave& CurrentSave();
  // Writes CurrentSave to the file (on the file writer when there is one). False when the write
  // failed (logged).
  static bool Save();

  static ProfileIntHandler& BonusTimeFreeUsesChange() { return Instance()._bonusTimeFreeUsesChange; }
  static ProfileIntHandler& ScissorsFreeUsesChange() { return Instance()._scissorsFreeUsesChange; }
  static ProfileIntHandler& BombFreeUsesChange() { return Instance()._bombFreeUsesChange; }

  // Properties: each write stores the field and saves the file.
  static int GamesPlayed() { return CurrentSave().gamesPlayed; }
  static void SetGamesPlayed(int value);
  static bool BonusTimeLocked() { return CurrentSave().bonusTimeLocked; }
  static void SetBonusTimeLocked(bool value);
  // The free-use writes raise their change event (even for an unchanged value) before saving.
  static int BonusTimeFreeUses() { return CurrentSave().bonusTimeUseCount; }
  static void SetBonusTimeFreeUses(int value);
  static bool ScissorsLocked() { return CurrentSave().scissorsLocked; }
  static void SetScissorsLocked(bool value);
  static int ScissorsFreeUses() { return CurrentSave().scissorsUseCount; }
  static void SetScissorsFreeUses(int value);
  static bool BombLocked() { return CurrentSave().bombLocked; }
  static void SetBombLocked(bool value);
  static int BombFreeUses() { return CurrentSave().bombUseCount; }
  static void SetBombFreeUses(int value);
  static engine::DateTime GetTimestampOfLastRewardVideo() { return CurrentSave().timestampOfLastRewardVideo; }
  static void SetGetTimestampOfLastRewardVideo(engine::DateTime value);
  static int HighScore() { return CurrentSave().highScore; }
  static void SetHighScore(int value);
  static int BestScore() { return CurrentSave().bestScore; }
  static void SetBestScore(int value);
  static engine::DateTime BestScoreDate() { return CurrentSave().bestScoreDate; }
  static void SetBestScoreDate(engine::DateTime value);
  static int WheelSpins() { return CurrentSave().wheelSpins; }
  static void SetWheelSpins(int value);
  static bool DailyWheelSpinAdded() { return CurrentSave().dailyWheelSpinClaimed; }
  static void SetDailyWheelSpinAdded(bool value);
  // The two period dates are cut to a whole second (kind kept) before they are stored.
  static engine::DateTime DailyWheelSpinDate() { return CurrentSave().dailyWheelSpinDate; }
  static void SetDailyWheelSpinDate(engine::DateTime value);
  static int DailyRewardIndex() { return CurrentSave().dailyRewardIndex; }
  static void SetDailyRewardIndex(int value);
  static engine::DateTime DailyRewardClaimDate() { return CurrentSave().dailyRewardClaimDate; }
  static void SetDailyRewardClaimDate(engine::DateTime value);

  // Whether this instance has read (or created) its file yet.
  bool IsLoaded() const { return _currentSave.has_value(); }

 private:
  ProfileSave& Loaded();
  void Load();
  // Takes the backup (or what could be read of the broken file) after the file failed to load.
  ProfileSave Recover(const std::optional<ProfileSave>& salvaged);
  bool Write();

  std::optional<ProfileSave> _currentSave;
  std::optional<std::string> _lastWrittenText;  // what the file holds, after our last write
  bool _backupFailureReported = false;          // (written at once; the writer reports its own)
  ProfileIntHandler _bonusTimeFreeUsesChange;
  ProfileIntHandler _scissorsFreeUsesChange;
  ProfileIntHandler _bombFreeUsesChange;
};

}  // namespace game
