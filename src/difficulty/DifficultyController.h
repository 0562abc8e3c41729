#pragma once
// Holds the difficulty levels and applies one at a time, raising the level as the score passes
// the trigger points. Each level gives the length of a turn and the chances and limits with
// which linked groups of chips appear.
//
// The applied values read like statics (DifficultyController::TurnTime(), ::MaxGroupsCount())
// but live on the current controller (engine::Current<DifficultyController>), so each test and
// each run starts from its own; without a current controller they read 0.
//
// Documents: the levels come from the resource "difficulty_settings" at start-up and from the
// remote value of the same name at each game start or load; the trigger points and the level
// applied at start-up from the resource "difficulty_triggers". A document that is not valid
// never stops a game: an error line says so and the levels loaded before stay in force.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "difficulty/Difficulty.h"
#include "persistence/KeyValue.h"
#include "platform/core/Current.h"
#include "platform/core/Event.h"

namespace engine {
class IUrlOpener;
}

namespace game {

class Table;

class DifficultyController {
 public:
  // One level: its key/value pairs in document order.
  struct DifficultySetting {
    std::vector<KeyValue> values;
  };
  // From this score on, the level is at least `difficulty`.
  struct DifficultyTriggerPoint {
    int scoreToTrigger = 0;
    Difficulty difficulty = Difficulty::VeryEasy;
    bool operator==(const DifficultyTriggerPoint&) const = default;
  };

  static constexpr const char* SETTINGS_RESOURCE = "difficulty_settings";
  static constexpr const char* TRIGGERS_RESOURCE = "difficulty_triggers";
  static constexpr const char* EXTRACT_FILE = "difficulty_settings.json";
  static constexpr const char* EXTRACT_FOLDER = "Resources";
  static constexpr int MAX_GROUPS_LIMIT = 4;

  // One per level, index 0 = VeryEasy; empty until a document is loaded.
  std::vector<DifficultySetting> difficultySettings;
  // Checked in list order.
  std::vector<DifficultyTriggerPoint> difficultyTriggers;

  DifficultyController() = default;
  ~DifficultyController();
  DifficultyController(const DifficultyController&) = delete;
  DifficultyController& operator=(const DifficultyController&) = delete;

  // Once at start-up: every new score of the board goes to IncreaseCurrentScore; the trigger
  // points and the start-up level come from "difficulty_triggers", the levels from
  // "difficulty_settings"; then the start-up level is applied.
  void Init(Table& table);
  // The same with the board the application holds; without a board (null) the documents are
  // still read and the level applied, with an error line.
  void Init(Table* table);

  // Replaces the levels with a settings document. An empty text is ignored (true, nothing
  // changes). A text that is not a valid document (not JSON, not a list of levels, no level at
  // all, a recognised value that is not a number) changes nothing, writes the error line
  // "Corrupted difficulty data:" followed by the text, and answers false.
  bool LoadFromFile(std::string_view json);
  // Records the level and applies its values, one log line "<key>: <value>" each.
  void SetDifficulty(Difficulty difficulty);
  // Raises the level when the score has passed a trigger point; never lowers it.
  void IncreaseCurrentScore(int score);
  // The level a game resumed with this score should have: every trigger point reached is
  // applied in list order, the last one wins.
  void SetStartingCurrentScore(int score);

  Difficulty CurrentDifficulty() const { return _currentDifficulty; }
  // The level Init applies (set before Init; the triggers document may also set it).
  void SetStartingDifficulty(Difficulty difficulty) { _currentDifficulty = difficulty; }

  // Development tools, not used by the game: write the current levels to
  // <data dir>/Resources/difficulty_settings.json and open it with the system; read it back.
  bool ExtractToFile(engine::IUrlOpener* opener = nullptr) const;
  bool Import();

  // --- the applied values ---
  static int ChanceToCreateGroup();       // percent chance of a new group when one may be made
  static int ChanceToCreateConnection();  // percent chance of one more link to a group
  static int MaxGroupsCount();            // 0..4 groups on the board at once
  static int MaxConnectionsPerGroup();    // a group with this many links takes no more
  static float TurnTime();                // seconds per turn; 0 makes turns that never end
  static void SetTurnTime(float seconds);

  // The settings document's text (indented) for the levels held now.
  std::string SettingsText() const;
  // Parses a settings document; none when it is not a valid one (see LoadFromFile).
  static std::optional<std::vector<DifficultySetting>> ParseSettings(std::string_view json);

 private:
  void LoadTriggers();

  int _chanceToCreateGroup = 0;
  int _chanceToCreateConnection = 0;
  int _maxGroupsCount = 0;
  int _maxConnectionsPerGroup = 0;
  float _turnTime = 0.0f;
  Difficulty _currentDifficulty = Difficulty::VeryEasy;
  Table* _table = nullptr;
  engine::SubscriptionId _scoreSubscription = 0;
  std::shared_ptr<DifficultyController*> _alive;  // the board's score handler holds it weakly
};

}  // namespace game
