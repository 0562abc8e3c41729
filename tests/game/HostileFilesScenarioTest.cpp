// The player's data folder as faults and tampering leave it: something that is not a file in a
// file's place, values no play can produce, leftovers of killed writes, files the game cannot
// use. Each start goes on, says what it found, and keeps what the player had.
#include <sys/stat.h>
#include <sys/types.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "GameFixture.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/TextLabel.h"
#include "services/RemoteConfig.h"
#include "ui/game/GameScreens.h"
#include "ui/menu/LevelSelectPanel.h"
#include "ui/menu/MainPanel.h"
#include "support/Widgets.h"

namespace game::gametest {

namespace {

// Frees a reader stuck in open() on a named pipe: the pipe is opened for writing (which only
// succeeds while someone waits to read) and closed at once, so the reader sees an empty file.
// If it ever has to, the game blocked on the pipe.
class PipeWatchdog final {
 public:
  explicit PipeWatchdog(std::filesystem::path pipe) : _pipe(std::move(pipe)), _thread([this] { Watch(); }) {}
  ~PipeWatchdog() { Stop(); }
  // Stops watching; true when the game never waited on the pipe.
  bool Stop() {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    return !_released;
  }

 private:
  // Waits for Stop for 3 s; after that, frees a reader stuck on the pipe each time one opens it
  // until Stop (a reader blocked in open() cannot be woken any other way).
  void Watch() {
    std::unique_lock<std::mutex> lock(_mutex);
    if (_wake.wait_for(lock, std::chrono::seconds(3), [this] { return _stop; })) return;
    while (!_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return _stop; })) {
      const int fd = ::open(_pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        _released = true;
        ::close(fd);
      }
    }
  }
  std::filesystem::path _pipe;
  std::mutex _mutex;
  std::condition_variable _wake;
  bool _stop = false;
  std::atomic<bool> _released{false};
  std::thread _thread;
};

const char* const RETURNING_PLAYER = R"({"tutorialComplete": true, "coins": 100})";

// Files of the folder whose names start with `prefix`.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  return found;
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

class HostileFilesScenario : public GameFixture {};

TEST_F(HostileFilesScenario, ANamedPipeInPlaceOfAnyDataFileIsRefusedAndTheGameStarts) {
  for (const std::string name :
       {"profile_save.json", "table_save.json", "settings.json", "retention.json", "remote_config.json",
        "attribution_device_id", "profile_save.json.bak", "analytics.jsonl"}) {
    SCOPED_TRACE(name);
    std::filesystem::remove_all(data.Path());
    std::filesystem::create_directories(data.Path());
    // A returning player, so the menu (which looks for a saved game) comes up.
    if (name == "settings.json") {
      WriteFile("profile_save.json", RETURNING_PLAYER);
    } else {
      WriteFile("settings.json", R"({"tutorial_complete": 1})");
    }
    const std::filesystem::path pipe = data.Path() / name;
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    PipeWatchdog watchdog(pipe);
    engine::LogCapture log;
    Launch();
    ASSERT_TRUE(StartUp());
    RunSeconds(2.0f);
    Close();  // the services' threads too: the remote configuration is read on one of them
    EXPECT_TRUE(watchdog.Stop()) << "the game waited on the pipe";
    EXPECT_TRUE(log.ContainsSubstring("named pipe")) << "no line says what was refused";
  }
}

TEST_F(HostileFilesScenario, ProfileValuesNoPlayCanProduceAreBroughtIntoRange) {
  WriteFile("profile_save.json",
            R"({"tutorialComplete": true, "coins": -500, "appLaunchCount": 2147483647,
                "bonusTimeUseCount": 2147483647, "scissorsUseCount": -3, "wheelSpins": 2147483647,
                "gamesPlayed": 2147483647, "highScore": -1})");
  engine::LogCapture log;
  Launch();
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(Coins::Value(), 0);
  EXPECT_TRUE(log.ContainsSubstring("coins of -500 is out of range"));
  const engine::Json saved = ReadJson("profile_save.json").value_or(engine::Json());
  EXPECT_EQ(saved.value("coins", -1), 0);
  EXPECT_EQ(saved.value("appLaunchCount", -1), ProfileSave::MAX_COUNTER);
  EXPECT_EQ(saved.value("bonusTimeUseCount", -1), ProfileSave::MAX_COUNTER);
  EXPECT_EQ(saved.value("scissorsUseCount", -1), 0);
  EXPECT_LE(saved.value("wheelSpins", -1) - ProfileSave::MAX_COUNTER, 1);  // and today's free spin
  EXPECT_GE(saved.value("wheelSpins", -1), ProfileSave::MAX_COUNTER);
  EXPECT_EQ(saved.value("highScore", -1), 0);

  // What grows from there grows without wrapping round, and the next start finds nothing to mend.
  Profile::SetBonusTimeFreeUses(engine::SaturatingAdd(Profile::BonusTimeFreeUses(), 2147483647));
  EXPECT_EQ(Profile::BonusTimeFreeUses(), 2147483647);
  Close();
  log.Clear();
  WriteFile("profile_save.json", R"({"tutorialComplete": true, "appLaunchCount": 999999999})");
  Launch();
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(Profile::CurrentSave().appLaunchCount, ProfileSave::MAX_COUNTER);
  Close();
  Launch();
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(Profile::CurrentSave().appLaunchCount, ProfileSave::MAX_COUNTER);
  EXPECT_FALSE(log.ContainsSubstring("out of range"));
}

TEST_F(HostileFilesScenario, ALevelPriceAboveTheBalanceIsRefusedAndNothingIsCharged) {
  WriteFile("profile_save.json", R"({"tutorialComplete": true, "coins": 777})");
  WriteFile("remote_config.json", R"({"cost_of_infinity_mode": 1000})");
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(RunUntil([] { return RemoteConfig::GetCostOfInfinityMode() == 1000; }));
  ASSERT_NE(app->Screens(), nullptr);
  LevelSelectPanel* levels = app->Screens()->levelSelect;
  ASSERT_NE(levels, nullptr);
  Coins::SetValue(777);  // a coin change, as any would: the entries follow the balance
  // The entry cannot be tapped, as the other levels the player cannot pay for.
  EXPECT_FALSE(levels->GetButtonInfinity()->Interactable());
  EXPECT_TRUE(Tap("button_infinity"));
  EXPECT_NE(Mode()->gameStartSettings.startMode.value_or(""), "infinity");

  // Chosen anyway (the price went up after the choice): Play is refused and charges nothing.
  engine::LogCapture log;
  Mode()->SelectMode("infinity");
  PressPlay();
  RunSeconds(3.0f);
  EXPECT_FALSE(Mode()->isUpdatingGameplay);
  EXPECT_EQ(Coins::Value(), 777);
  EXPECT_TRUE(log.ContainsSubstring("Not enough coins for the infinity level: it costs 1000, the balance is 777"));
  EXPECT_EQ(ReadJson("profile_save.json").value_or(engine::Json()).value("coins", -1), 777);
}

TEST_F(HostileFilesScenario, LeftoversOfKilledWritesAreRemovedAtStart) {
  WriteFile("profile_save.json", RETURNING_PLAYER);
  // A process id that cannot exist, and one that always does (init): only the first is gone.
  const std::vector<std::string> gone = {
      "profile_save.json.tmp-999999999-0", "profile_save.json.bak.tmp-999999999-1", "settings.json.tmp-999999999-2",
      "retention.json.tmp-999999999-3",    "attribution_device_id.tmp-999999999-4", "table_save.json.tmp-999999999-5"};
  for (const std::string& name : gone) WriteFile(name, "{\"half\": ");
  WriteFile("settings.json.tmp-1-0", "{\"being\": ");
  WriteFile("notes.tmp-later", "mine");
  // This process's own: one from before it started (an earlier run that had the same pid) is a
  // leftover; one written since may be a write in progress on another of its threads.
  const std::string own = "profile_save.json.tmp-" + std::to_string(::getpid());
  WriteFile(own + "-900", "{\"old\": ");
  const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(data.Path() / (own + "-900"), hourAgo);
  Launch();
  WriteFile(own + "-901", "{\"writing\": ");
  ASSERT_TRUE(StartUp());
  for (const std::string& name : gone) EXPECT_FALSE(FileExists(name)) << name;
  EXPECT_FALSE(FileExists(own + "-900"));
  EXPECT_TRUE(FileExists(own + "-901")) << "this process's write in progress";
  EXPECT_TRUE(FileExists("settings.json.tmp-1-0")) << "a living process's write in progress";
  EXPECT_TRUE(FileExists("notes.tmp-later"));
}

TEST_F(HostileFilesScenario, FilesTheGameCannotUseAreSetAsideBeforeTheyAreReplaced) {
  struct Case {
    std::string file;
    std::string text;
    std::string tag;
  };
  const std::vector<Case> cases = {
      {"retention.json", "{\"firstLaunchDate\": \"yesterday\"", "corrupt"},
      {"retention.json", "[1, 2, 3]", "corrupt"},
      {"attribution_device_id", "not a device id\n", "corrupt"},
      {"attribution_device_id", std::string(100, 'a'), "corrupt"},
      // Over the size limit: not read, and not overwritten unseen by the next save either.
      {"table_save.json", std::string(64 * 1024 * 1024 + 1, ' '), "unreadable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.text.substr(0, 40));
    std::filesystem::remove_all(data.Path());
    std::filesystem::create_directories(data.Path());
    WriteFile("profile_save.json", RETURNING_PLAYER);
    WriteFile(c.file, c.text);
    Launch();
    ASSERT_TRUE(StartUp());
    if (c.file == "table_save.json") {
      ASSERT_TRUE(PlayAndWait());  // a new game, saved as it goes
    }
    Close();
    const auto aside = FilesStartingWith(data.Path(), c.file + "." + c.tag + "-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(Slurp(aside.front()) == c.text) << "the set-aside file is not what the player had";
  }
}

TEST_F(HostileFilesScenario, ASaveWithEntriesTheBoardCannotPlaceIsKeptBesideTheContinuedGame) {
  WriteFile("profile_save.json", RETURNING_PLAYER);
  // Two chips on the board, one outside it and one on a taken cell, and a link to the lost one.
  const std::string save = R"({
  "isValid": true, "mode": "easy", "currentTurn": 3,
  "data": {"averageNumber": 6, "mode": "easy", "score": 40},
  "chipIdCounter": 20,
  "chips": [
    {"id": 10, "gridIndex": {"x": 0, "y": 0}, "chipType": "number", "payload": "{\"number\":4}"},
    {"id": 11, "gridIndex": {"x": 1, "y": 0}, "chipType": "number", "payload": "{\"number\":5}"},
    {"id": 12, "gridIndex": {"x": 9, "y": 0}, "chipType": "number", "payload": "{\"number\":6}"},
    {"id": 13, "gridIndex": {"x": 0, "y": 0}, "chipType": "number", "payload": "{\"number\":7}"}
  ],
  "groups": [{"connectionSaves": [{"fromChip": 11, "toChip": 12}]}]
})";
  WriteFile("table_save.json", save);
  engine::LogCapture log;
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());  // "continue" is chosen for a valid save
  EXPECT_EQ(ChipCount(), 2);
  EXPECT_TRUE(log.ContainsSubstring("continued without 2 of its 4 elements and 1 of its 1 links"));
  const auto kept = FilesStartingWith(data.Path(), "table_save.json.skipped-");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Slurp(kept.front()), save);
}

TEST_F(HostileFilesScenario, ADailyBonusDaysAwayShowsItsDays) {
  // Claimed "five days from now" (the clock was moved back since): locked for five days more.
  WriteFile("profile_save.json", R"({"tutorialComplete": true, "dailyRewardIndex": 2,
                                    "dailyRewardClaimDate": "2026-06-05T12:00:00Z"})");
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_NE(app->Screens(), nullptr);
  MainPanel* menu = app->Screens()->main;
  Frame(2);
  ASSERT_TRUE(testsupport::FindWidget(*menu, "dailyBonusLabelBG")->ActiveInHierarchy());
  const std::string text = testsupport::Widget<engine::TextLabel>(*menu, "labelDailBonusTimer")->Text();
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(5d 00:00:00|4d 23:59:\d\d)"))) << text;
}

TEST_F(HostileFilesScenario, AProfileWithNoMemberOfAProfileIsDamagedAndItsCopyRestored) {
  const std::string backup = R"({"tutorialComplete": true, "coins": 777, "gamesPlayed": 4})";
  const std::vector<std::string> profiles = {
      "{}", R"({"Coins": 777})",
      "{" + std::string(8 * 1024 * 1024, ' ') + "}",  // padding only, far below the size limit
  };
  for (const std::string& profile : profiles) {
    SCOPED_TRACE(profile.substr(0, 20));
    std::filesystem::remove_all(data.Path());
    std::filesystem::create_directories(data.Path());
    WriteFile("profile_save.json", profile);
    WriteFile("profile_save.json.bak", backup);
    Launch();
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(Coins::Value(), 777);
    EXPECT_EQ(Profile::GamesPlayed(), 4);
    EXPECT_FALSE(Mode()->GameRunning()) << "a fresh player's tutorial game started";
    RunSeconds(2.5f);
    WaitForWrites();
    const auto copy = engine::ParseJson(Slurp(data.Path() / "profile_save.json.bak"), nullptr);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->value("coins", 0), 777) << "the copy was overwritten";
    Close();
    const auto aside = FilesStartingWith(data.Path(), "profile_save.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(Slurp(aside.front()) == profile);
  }
}

}  // namespace game::gametest
