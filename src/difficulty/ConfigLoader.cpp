/*
 * Turns a JSON text into a GameConfig that can be used even when the text is missing or broken.
 * The Load functions only choose where the text comes from, a resource or a remote value, and
 * FromJson does the reading for both.
 */
#include "difficulty/ConfigLoader.h"

#include <optional>

#include "persistence/Profile.h"
#include "platform/core/Current.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Development.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "services/RemoteConfig.h"

namespace game {

GameConfig ConfigLoader::FromJson(std::string_view json, std::string_view source) {
  GameConfig config;
  std::string error;
  std::optional<engine::Json> document = engine::ParseJson(json, &error);
  // Valid JSON of another kind, such as a list, is refused here too. The parser has no error to
  // report then, so the line names the kind that was found.
  if (!document || !document->is_object()) {
    engine::Log::ErrorF("The game configuration {0} is not a JSON object ({1}); using the default one", source,
                        document ? "found " + std::string(engine::JsonKindName(*document)) : error);
    return config;
  }
  engine::JsonObjectReader reader(*document, std::string(source));
  reader.Read("id", config.id);
  std::optional<std::string> goal;
  // Read through an optional so that a null in the document leaves the default goal in place.
  if (reader.Read("goal", goal) && goal) config.goal = *goal;
  reader.Read("targetNumber", config.targetNumber);
  reader.LogProblems();
  return config;
}

GameConfig ConfigLoader::Load(const std::string& configFile) {
  const std::string path = CONFIGS_FOLDER + configFile;
  engine::Resources* resources = engine::Current<engine::Resources>::TryGet();
  std::optional<std::string> text = resources != nullptr ? resources->LoadText(path) : std::nullopt;
  if (!text) {
    engine::Log::ErrorF("No game configuration \"{0}\"; using the default one", path);
    return GameConfig{};
  }
  return FromJson(*text, path);
}

GameConfig ConfigLoader::LoadFromRemote() { return FromJson(RemoteConfig::GetGameConfig(), "game_config"); }

GameConfig ConfigLoader::Load() {
  if constexpr (engine::DEVELOPMENT_BUILD) return Load(Profile::CurrentSave().localConfig);
  return LoadFromRemote();
}

}  // namespace game
