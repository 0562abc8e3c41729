#pragma once
// Colours as the resource documents write them: "#RRGGBB" or "#RRGGBBAA".
#include <optional>
#include <string_view>

#include "platform/core/Math.h"

namespace game {

std::optional<engine::Color> ParseHexColor(std::string_view text);

}  // namespace game
