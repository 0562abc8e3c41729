#pragma once
// Reads a text resource by path ("advertConfig" -> assets/advertConfig.json).
// The assets folder comes from MERGE_ASSETS_DIR in the environment, else the build's own.
#include <optional>
#include <string>

namespace game::resource_text {

std::optional<std::string> Read(const std::string& path);

}  // namespace game::resource_text
