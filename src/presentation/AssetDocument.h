#pragma once
// Reads a JSON document of the game's resources by path ("chips/default" is
// assets/chips/default.json). A missing or broken document is logged and answers nothing, so
// the caller can keep what it has.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

// The resource folder: MERGE_ASSETS_DIR from the environment, else the one the build knows.
std::string AssetsDirectory();

std::optional<nlohmann::ordered_json> LoadAssetDocument(const std::string& resourcePath);

}  // namespace game
