#pragma once
// The flying coin ("ui/anim_coin"): a small coin drawn above the board and the interface, used
// by the flight of grabbed coins to the coin counter.
#include "platform/scene/Prefab.h"

namespace game {

struct AnimCoin {
  static constexpr const char* RESOURCE = "ui/anim_coin";
  static constexpr const char* OBJECT_NAME = "anim_coin";
  static constexpr float SIZE = 0.6f;  // world units (about half a cell)

  // The template: a coin sprite on the "UI" layer.
  static engine::Prefab Template();
};

}  // namespace game
