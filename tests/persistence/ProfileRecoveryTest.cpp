#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "persistence/Persistence.h"

using game::Coins;
using game::Profile;
using profiletest::ProfileTest;
using profiletest::ReadText;
using profiletest::ReferenceSave;
using profiletest::WriteText;

namespace {

// A player with 777 coins and some progress, saved normally (so the copy beside it is good).
void SavePlayer() {
  Coins::SetValue(777);
  Profile::SetHighScore(4321);
  Profile::SetBombLocked(false);
}

}  // namespace

class ProfileRecovery : public ProfileTest {
 protected:
  // Replaces the profile file with `text` and starts a new run that loads it.
  void BreakAndRestart(const std::string& text) {
    WriteText(ProfileFile(), text);
    Restart();
  }
};

TEST_F(ProfileRecovery, BrokenFileIsSetAsideAndTheCopyTakesItsPlace) {
  SavePlayer();
  const std::string broken = "{\"coins\": 777, \"highScore\": 43";  // cut off mid-write by a tool
  BreakAndRestart(broken);
  engine::LogCapture log;
  EXPECT_EQ(Coins::Value(), 777);
  EXPECT_EQ(Profile::HighScore(), 4321);
  EXPECT_FALSE(Profile::BombLocked());
  EXPECT_FALSE(log.Texts(engine::LogLevel::Error).empty());
  EXPECT_TRUE(log.ContainsSubstring("Restored the profile from its copy profile_save.json.bak"));
  const auto aside = CorruptFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadText(aside.front()), broken);  // kept as it was, for whoever looks into it
  // The file is good again and the next run reads it without complaint.
  EXPECT_TRUE(game::Persistence::Load<game::ProfileSave>(Profile::FILE_PATH).Ok());
  Restart();
  engine::LogCapture quiet;
  EXPECT_EQ(Coins::Value(), 777);
  EXPECT_TRUE(quiet.Texts(engine::LogLevel::Error).empty());
}

TEST_F(ProfileRecovery, OnlyTheCopyLeftIsRestored) {
  SavePlayer();
  std::filesystem::remove(ProfileFile());
  Restart();
  engine::LogCapture log;
  EXPECT_EQ(Coins::Value(), 777);
  EXPECT_TRUE(log.ContainsSubstring("restored it from profile_save.json.bak"));
  EXPECT_TRUE(std::filesystem::exists(ProfileFile()));
}

TEST_F(ProfileRecovery, WithoutACopyTheReadableMembersAreKept) {
  WriteText(ProfileFile(), R"({"coins": 640, "gamesPlayed": "many", "wheelSpins": 3, "bestScoreDate": "yesterday"})");
  engine::LogCapture log;
  EXPECT_EQ(Coins::Value(), 640);
  EXPECT_EQ(Profile::WheelSpins(), 3);
  EXPECT_EQ(Profile::GamesPlayed(), 0);
  EXPECT_EQ(Profile::BestScoreDate(), engine::DateTime::MinValue());
  EXPECT_TRUE(log.ContainsSubstring("member \"gamesPlayed\": expected a 32-bit integer, found a string"));
  EXPECT_TRUE(log.ContainsSubstring("member \"bestScoreDate\": not an ISO 8601 date: \"yesterday\""));
  EXPECT_TRUE(log.ContainsSubstring("kept the readable members"));
  EXPECT_EQ(CorruptFiles().size(), 1u);
}

TEST_F(ProfileRecovery, NothingReadableLeftStartsFresh) {
  WriteText(ProfileFile(), "\x00\x01garbage");
  WriteText(BackupFile(), "[1, 2, 3]");
  engine::LogCapture log;
  EXPECT_EQ(Coins::Value(), 0);
  EXPECT_TRUE(Profile::BombLocked());
  EXPECT_TRUE(log.ContainsSubstring("No readable profile is left; starting a fresh one"));
  EXPECT_EQ(ProfileText(), ReadText(ReferenceSave("profile_fresh.json")));
}

TEST_F(ProfileRecovery, AFolderInThePlaceOfTheFile) {
  SavePlayer();
  std::filesystem::remove(ProfileFile());
  std::filesystem::create_directory(ProfileFile());
  Restart();
  engine::LogCapture log;
  EXPECT_EQ(Coins::Value(), 777);
  EXPECT_FALSE(log.Texts(engine::LogLevel::Error).empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(ProfileFile()));
}

// Hostile and damaged texts in the place of the profile: never a crash, always an error line,
// and the coins of the last good save come back from the copy.
TEST_F(ProfileRecovery, FuzzedFilesNeverCostTheCoins) {
  const std::string played = ReadText(ReferenceSave("profile_played.json"));
  std::vector<std::string> texts = {
      "",
      "   \n\t ",
      "null",
      "\"a string\"",
      "[]",
      "42",
      "{",
      "}",
      "{\"coins\": }",
      "{\"coins\": NaN}",
      "{\"coins\": Infinity}",
      "{\"coins\": 1e400}",
      "{\"coins\": -1e400}",
      "{\"coins\": 99999999999999999999999999}",
      "{\"coins\": 2147483648}",
      "{\"coins\": -2147483649}",
      "{\"coins\": 12.5}",
      "{\"coins\": \"777\"}",
      "{\"coins\": null}",
      "{\"coins\": true}",
      "{\"coins\": [777]}",
      "{\"coins\": {\"value\": 777}}",
      "{\"bombLocked\": \"false\"}",
      "{\"bombLocked\": 0}",
      "{\"saveVersion\": 1.0}",
      "{\"activeSeasonalEventId\": null}",
      "{\"bestScoreDate\": 20260601}",
      "{\"bestScoreDate\": \"2026-02-30T00:00:00\"}",
      "{\"bestScoreDate\": \"99999-01-01T00:00:00Z\"}",
      "{\"dailyWheelSpinDate\": \"2026-06-01T12:00:00+99:00\"}",
      "{\"saveVersion\": \"\xff\xfe\xfd\"}",
      "{\"saveVersion\": \"\xc3\"}",
      "\xef\xbb\xbf{\"coins\": \"bom\"}",
      "{\"saveVersion\": \"\\ud800\"}",
      "{\"coins\": 1, \"coins\": \"again\"}",
      std::string(100'000, '[') + std::string(100'000, ']'),
      "{\"x\": " + std::string(300, '[') + std::string(300, ']') + "}",
      std::string(200'000, '{'),
      "{\"saveVersion\": \"" + std::string(1'000'000, 'v') + "\", \"coins\": \"x\"}",
      std::string("{\"coins\": 1\0}", 13),
  };
  // Every cut of a real file, and a few hundred seeded byte flips of it.
  for (std::size_t length = 0; length + 1 < played.size(); length += 7) texts.push_back(played.substr(0, length));
  std::mt19937 random(1234);
  for (int i = 0; i < 300; ++i) {
    std::string garbled = played;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f) garbled[random() % garbled.size()] = static_cast<char>(random() % 256);
    texts.push_back(garbled);
  }

  SavePlayer();
  const std::string good = ProfileText();
  int recovered = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE("text #" + std::to_string(i));
    WriteText(BackupFile(), good);
    BreakAndRestart(texts[i]);
    engine::LogCapture log;
    const int coins = Coins::Value();
    for (const std::string& line : log.Texts()) EXPECT_LT(line.size(), 1000u) << "a hostile text flooded the log";
    if (log.Texts(engine::LogLevel::Error).empty()) {
      // The damage left a valid profile (a flipped digit, say): it is simply read.
      EXPECT_TRUE(game::Persistence::Load<game::ProfileSave>(Profile::FILE_PATH).Ok());
    } else {
      ++recovered;
      EXPECT_EQ(coins, 777);
      EXPECT_EQ(Profile::HighScore(), 4321);
    }
    // Whatever came in, what is on disk now reads back cleanly.
    EXPECT_TRUE(game::Persistence::Load<game::ProfileSave>(Profile::FILE_PATH).Ok());
    for (const auto& aside : CorruptFiles()) std::filesystem::remove_all(aside);
    WriteText(ProfileFile(), good);
  }
  EXPECT_GT(recovered, static_cast<int>(texts.size()) / 2);
}

TEST_F(ProfileRecovery, WritesThatChangeNothingSkipTheDiskAndABadCopyIsReportedOnce) {
  const auto inode = [&] {
    struct stat info {};
    ::stat(ProfileFile().c_str(), &info);
    return info.st_ino;
  };
  Profile::SetWheelSpins(2);
  const auto written = inode();
  Profile::SetWheelSpins(2);
  Coins::SetValue(0);
  EXPECT_EQ(inode(), written);  // not replaced
  Profile::SetWheelSpins(3);
  EXPECT_NE(inode(), written);

  // A folder where the copy belongs: the profile is still saved, and one error line says so.
  std::filesystem::remove(BackupFile());
  std::filesystem::create_directory(BackupFile());
  engine::LogCapture log;
  for (int spins = 4; spins < 10; ++spins) Profile::SetWheelSpins(spins);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  Restart();
  EXPECT_EQ(Profile::WheelSpins(), 9);
}
