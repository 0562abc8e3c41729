#pragma once
// The folder where the game keeps its files (saved game, profile, stored settings, ...).
//
// Chosen, in order: `--data-dir DIR` on the command line, the environment variable
// MERGE_DATA_DIR, $XDG_DATA_HOME/merge-game, $HOME/.local/share/merge-game (a desktop backend may
// pass its platform's own user folder instead). The folder is created on first use. When it
// cannot be created or written, one error line says so and the game goes on: every write then
// fails with its own error line and reads find nothing.
//
// The current instance is reached with Current<DataDirectory>.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DataDirectory final {
 public:
  static constexpr const char* kFolderName = "merge-game";

  // Uses DefaultPath(nullopt).
  DataDirectory();
  explicit DataDirectory(std::filesystem::path path);

  // The folder to use given the `--data-dir` value (if any) and the environment.
  static std::filesystem::path DefaultPath(const std::optional<std::string>& dataDirOption);

  const std::filesystem::path& Path() const { return _path; }

  // Creates the folder if needed; false (one error line per instance) when it cannot be made.
  bool Ensure();

  // The full path of a file in the folder. `name` must be a plain relative name inside it
  // ("profile_save.json", "logs/today.txt"); an absolute name or one with ".." gives nullopt and
  // an error line, so no value from outside can point a write elsewhere.
  std::optional<std::filesystem::path> FilePath(std::string_view name) const;

  // Convenience operations on files in the folder (each logs its own failures).
  bool WriteFile(std::string_view name, std::string_view text);  // atomic; creates the folder
  std::optional<std::string> ReadFile(std::string_view name) const;
  bool Exists(std::string_view name) const;
  bool Remove(std::string_view name) const;

 private:
  std::filesystem::path _path;
  bool _ensured = false;
  bool _reportedFailure = false;
};

}  // namespace engine
