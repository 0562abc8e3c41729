// The files the game changes together, under kills and a full disk: an ended game is never paid
// twice, and what the player has paid for (a watched video, a spin) is in the profile at once.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "GameFixture.h"
#include "persistence/Coins.h"
#include "persistence/Persistence.h"
#include "persistence/Profile.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "board/Table.h"
#include "platform/scene/Button.h"
#include "platform/scene/TextLabel.h"
#include "services/AdManager.h"
#include "ui/rewards/ClaimRewardPanel.h"
#include "spawning/BaseGameplayController.h"
#include "ui/rewards/FreeCoinsPanel.h"
#include "ui/dialogs/SaveFailedNotice.h"
#include "support/Widgets.h"

namespace game::gametest {

namespace {

// What the disk does at one chosen write: the data folder as a kill just before that write
// would leave it (a copy of every file), or a full disk that refuses it.
struct ChosenWrite {
  enum class Then { Kill, NoSpace };
  std::string file;      // the file's name
  std::string fragment;  // a text the write holds
  Then then = Then::Kill;
  std::filesystem::path snapshot;  // Kill: where the folder is copied to
  std::atomic<int> hits{0};

  engine::FileWriterOptions Options() {
    engine::FileWriterOptions options;
    options.replaceFile = [this](const std::filesystem::path& path, std::string_view text, std::string* error) {
      if (path.filename() == file && text.find(fragment) != std::string_view::npos && hits++ == 0) {
        if (then == Then::NoSpace) {
          engine::Log::Error("Cannot write file \"" + path.string() + "\": cannot write: " + std::strerror(ENOSPC));
          return false;
        }
        std::filesystem::create_directories(snapshot);
        for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
          if (entry.is_regular_file() && entry.path().filename().string().find(".tmp-") == std::string::npos) {
            std::filesystem::copy_file(entry.path(), snapshot / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
          }
        }
      }
      return engine::AtomicWriteFile(path, text, error);
    };
    return options;
  }
};

// A disk that is full while `full` holds: every write fails as with no space left.
struct FullDisk {
  std::atomic<bool> full{false};
  engine::FileWriterOptions Options() {
    engine::FileWriterOptions options;
    options.replaceFile = [this](const std::filesystem::path& path, std::string_view text, std::string* error) {
      if (full) {
        engine::Log::Error("Cannot write file \"" + path.string() + "\": cannot write: " + std::strerror(ENOSPC));
        return false;
      }
      return engine::AtomicWriteFile(path, text, error);
    };
    return options;
  }
};

}  // namespace

class CrashSafeSaves : public GameFixture {
 protected:
  void Player(int coins) {
    WriteFile("profile_save.json", "{\"tutorialComplete\": true, \"coins\": " + std::to_string(coins) + "}");
  }
  // Column 0 full (1 to 8 from the bottom): once the pair in row 0 merges no row fits, and with
  // no coins to spend and no videos there is no continue offer.
  void WriteLostGame(int earnedCoins) {
    std::vector<SavedChip> chips;
    for (int y = 0; y < 8; ++y) chips.push_back({0, y, y + 1});
    chips.push_back({1, 0, 10});
    chips.push_back({2, 0, 10});
    WriteFile("table_save.json", SavedGame(chips, {.earnedCoins = earnedCoins}).dump(2));
  }
  static engine::LocalServicesOptions NoAds() {
    engine::LocalServicesOptions services = FastServices();
    services.ads.behaviour = engine::AdBehaviour::None;
    return services;
  }
  // Launches; when a game can be continued, continues it and plays it to its game over.
  // Whether there was one.
  bool ContinueAndLose() {
    Launch(NoAds());
    EXPECT_TRUE(StartUp());
    if (!Mode()->gameStartSettings.loadLastSave) return false;
    EXPECT_TRUE(PlayAndWait());
    EXPECT_TRUE(Settle());
    Drag({{1, 0}, {2, 0}});
    EXPECT_TRUE(RunUntil([this] { return FindActive("GameOverPanel") != nullptr; }, 600));
    RunSeconds(1.0f);
    WaitForWrites();
    return true;
  }
  void TapObject(engine::SceneObject* object) {
    ASSERT_NE(object, nullptr);
    context->Frames().GetInput().QueueTap(app->GetCamera().ScreenPointOf(*object));
    Frame(3);
  }
  int SavedCoins() {
    std::optional<engine::Json> profile = ReadJson("profile_save.json");
    return profile ? profile->value("coins", -1) : -1;
  }
  int SavedGamesPlayed() {
    std::optional<engine::Json> profile = ReadJson("profile_save.json");
    return profile ? profile->value("gamesPlayed", -1) : -1;
  }
  // Puts the files of `folder` in the data folder's place (the game closed).
  void RestoreFolder(const std::filesystem::path& folder) {
    Close();
    for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
      std::filesystem::remove_all(entry.path());
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::filesystem::copy_file(entry.path(), data.Path() / entry.path().filename());
    }
  }
};

// ---------------------------------------------------------------------------------------------
// An ended game is paid once

TEST_F(CrashSafeSaves, AKillAsTheEndedGameIsMarkedLeavesItUnpaidAndPaysItOnceWhenItEndsAgain) {
  Player(70);
  WriteLostGame(50);
  ChosenWrite kill;
  kill.file = "table_save.json";
  kill.fragment = "\"isValid\": false";
  kill.snapshot = data.Path().parent_path() / (data.Path().filename().string() + "-killed");
  fileWriter = kill.Options();
  ASSERT_TRUE(ContinueAndLose());
  EXPECT_EQ(SavedCoins(), 120);
  ASSERT_EQ(kill.hits.load(), 1) << "the ended game was never marked";

  // Killed just before the mark reached the disk: nothing of the payout may be there yet.
  RestoreFolder(kill.snapshot);
  std::filesystem::remove_all(kill.snapshot);
  EXPECT_EQ(SavedCoins(), 70);
  EXPECT_EQ(SavedGamesPlayed(), 0);
  fileWriter = {};
  ASSERT_TRUE(ContinueAndLose()) << "the game killed before its end was marked is not continuable";
  EXPECT_EQ(SavedCoins(), 120) << "paid once in all";
  EXPECT_EQ(SavedGamesPlayed(), 1);
  Close();
  EXPECT_FALSE(ContinueAndLose());
  EXPECT_EQ(SavedCoins(), 120);
}

TEST_F(CrashSafeSaves, AFullDiskAtTheEndedGamesMarkSetsTheSaveAsideAndPaysOnce) {
  Player(70);
  WriteLostGame(50);
  ChosenWrite full;
  full.file = "table_save.json";
  full.fragment = "\"isValid\": false";
  full.then = ChosenWrite::Then::NoSpace;
  fileWriter = full.Options();
  ASSERT_TRUE(ContinueAndLose());
  EXPECT_EQ(SavedCoins(), 120);
  EXPECT_FALSE(std::filesystem::exists(data.Path() / "table_save.json"));
  bool setAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
    setAside = setAside || entry.path().filename().string().rfind("table_save.json.ended-", 0) == 0;
  }
  EXPECT_TRUE(setAside);

  Close();
  fileWriter = {};
  EXPECT_FALSE(ContinueAndLose()) << "the paid game could be continued";
  EXPECT_EQ(SavedCoins(), 120);
}

// ---------------------------------------------------------------------------------------------
// What the player has paid for with a video is in the profile at once

TEST_F(CrashSafeSaves, CoinsAVideoPaidForAreKeptWhenTheGameClosesOnTheirClaimWindow) {
  struct Case {
    const char* name;
    std::function<void()> watch;  // from a running game to the claim window
  };
  const std::vector<Case> cases = {
      {"the gameplay screen's reward video",
       [this] {
         ASSERT_TRUE(RunUntil([this] { return FindActive("iconRewardAvailable") != nullptr; }, 1200));
         ASSERT_TRUE(Tap("iconRewardAvailable"));
         RunSeconds(0.4f);
         auto* claim = context->GetScene().FindFirst<ClaimRewardPanel>(true);
         TapObject(testsupport::Widget<engine::Button>(*claim, "buttonClaim")->Object());  // "Watch"
       }},
      {"free coins",
       [this] {
         ASSERT_TRUE(
             RunUntil([] { return AdManager::Instance().GetCanShowAndIsLoaded(AdManager::PLACEMENTS::FREE_COINS); }));
         auto* offer = context->GetScene().FindFirst<FreeCoinsPanel>(true);
         offer->Object()->SetActive(true);
         offer->Show();
         RunSeconds(0.5f);
         TapObject(testsupport::Widget<engine::Button>(*offer, "buttonFreeCoins")->Object());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(data.Path());
    std::filesystem::create_directories(data.Path());
    Player(100);
    WriteFile("remote_config.json", "{\"AD_BREAK_INTERVAL\": 0}");
    Launch();
    ASSERT_TRUE(StartUp());
    ChooseLevel("easy");
    ASSERT_TRUE(PlayAndWait());
    c.watch();
    auto* claim = context->GetScene().FindFirst<ClaimRewardPanel>(true);
    ASSERT_TRUE(RunUntil(
        [claim] {
          return testsupport::Widget<engine::TextLabel>(*claim, "labelValue")->Text() == "+ 25" &&
                 claim->GetLabelClaimText()->Text() == "Claim";
        },
        600));
    EXPECT_EQ(Coins::Value(), 125);
    Close();
    EXPECT_EQ(SavedCoins(), 125) << "the watched video's coins are not in the file";
  }
}

// ---------------------------------------------------------------------------------------------
// A save that cannot be written is told, once, and tried again

TEST_F(CrashSafeSaves, AFullDiskIsToldOnceAndTheNextSaveMomentWritesAgain) {
  Player(100);
  WriteFile("remote_config.json", "{\"AD_BREAK_INTERVAL\": 0, \"turn_time\": 60}");
  FullDisk disk;
  fileWriter = disk.Options();
  Launch();
  ASSERT_TRUE(StartUp());
  ChooseLevel("easy");
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  const auto merge = [this](int number) {
    GetTable().ClearTable();
    for (int x : {0, 1}) Put(x, 0, number);
    Drag({{0, 0}, {1, 0}});
    Settle();
    Frame(2);
  };
  const auto savedScore = [this] {
    std::optional<engine::Json> saved = ReadJson("table_save.json");
    return saved ? (*saved)["data"]["score"].get<int>() : -1;
  };
  EXPECT_EQ(FindActive("SaveFailedNotice"), nullptr);

  engine::LogCapture log;
  disk.full = true;
  merge(3);
  merge(4);
  WaitForWrites();  // the writer thread meets the full disk; the next frame learns of it
  ASSERT_TRUE(RunUntil([this] { return FindActive("SaveFailedNotice") != nullptr; }, 120)) << "the player is not told";
  EXPECT_NE(savedScore(), GetTable().currentTableData->score);
  // Told once for the whole time the disk stays full.
  RunSeconds(SaveFailedNotice::SHOW_TIME + 1.0f);
  EXPECT_EQ(FindActive("SaveFailedNotice"), nullptr);
  merge(5);
  WaitForWrites();
  Frame(2);
  EXPECT_EQ(FindActive("SaveFailedNotice"), nullptr);
  const std::vector<std::string> lines = log.Texts();
  EXPECT_EQ(std::count_if(
                lines.begin(), lines.end(),
                [](const std::string& line) { return line.find("progress could not be saved") != std::string::npos; }),
            1);

  // Space again: the next save moment writes the game as it is now.
  disk.full = false;
  merge(6);
  EXPECT_EQ(savedScore(), GetTable().currentTableData->score);
  WaitForWrites();
  EXPECT_FALSE(Persistence::LastSaveFailed(Profile::FILE_PATH)) << "the profile was not tried again";
  // A later failure is told again.
  disk.full = true;
  merge(7);
  WaitForWrites();
  EXPECT_TRUE(RunUntil([this] { return FindActive("SaveFailedNotice") != nullptr; }, 120));
  disk.full = false;
}

}  // namespace game::gametest
