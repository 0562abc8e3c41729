/*
 * Finds the resource folder and reads a JSON document from it by a path without extension; any
 * failure is logged and comes back as nullopt, so callers must test the result.
 */
#include "spawning/AssetDocument.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace game {

std::string AssetsDirectory() {
  // A variable that is set but empty counts as unset. The environment wins over the compiled-in
  // folder.
  if (const char* fromEnvironment = std::getenv("MERGE_ASSETS_DIR"); fromEnvironment != nullptr && *fromEnvironment) {
    return fromEnvironment;
  }
#ifdef MERGE_ASSETS_DIR
  return MERGE_ASSETS_DIR;
#else
  return "assets";
#endif
}

std::optional<nlohmann::ordered_json> LoadAssetDocument(const std::string& resourcePath) {
  // Resource paths are ours, but keep them inside the resource folder all the same.
  if (resourcePath.empty() || resourcePath.find("..") != std::string::npos || resourcePath.front() == '/') {
    engine::Log::ErrorF("Invalid resource path: {0}", resourcePath);
    return std::nullopt;
  }
  const std::string file = AssetsDirectory() + "/" + resourcePath + ".json";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::ErrorF("Missing resource: {0}", resourcePath);
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions switched off, a syntax error yields a discarded value. A valid array or bare
  // number is refused too.
  auto parsed = nlohmann::ordered_json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    engine::Log::ErrorF("Resource {0} is not a valid document", resourcePath);
    return std::nullopt;
  }
  return parsed;
}

}  // namespace game
