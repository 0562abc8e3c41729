#pragma once
// Marks an object as a popup that the popup controller may open.
#include "platform/scene/Component.h"

namespace game {

class Popup final : public engine::Component {};

}  // namespace game
