#pragma once
// Reads a text resource by path ("advertConfig" -> assets/advertConfig.json) through the
// current Resources, or the default assets folder when no application context is set up.
// A missing resource gives nothing and an error line.
#include <optional>
#include <string>

namespace game::resource_text {

std::optional<std::string> Read(const std::string& path);

}  // namespace game::resource_text
