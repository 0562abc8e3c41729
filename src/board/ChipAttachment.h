#pragma once
// The badges a chip can carry (a coin, a wheel spin) and the link from the chip to its badge.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

enum class ChipAttachmentType { Coin = 0, WheelSpin = 1, Bell = 2 };

struct ChipAttachmentData {
  ChipAttachmentType type = ChipAttachmentType::Coin;
  engine::Color backgroundColor;
  std::string mainIcon;
  // The icon's tint: a coin's gold, or a colour that reads on the badge's background.
  engine::Color iconColor = engine::Color::White();
};

// The badge: a small object shown on the chip, a child of it.
class ChipAttachment final : public engine::Component {
 public:
  ChipAttachmentType AttachmentType() const { return _attachmentType; }
  // Sets the type and applies the look of every matching entry (the last one wins).
  void Init(ChipAttachmentType type);
  // From the badge template: its two renderers and the look of each type.
  void SetLook(engine::SpriteRenderer* background, engine::SpriteRenderer* main,
               std::vector<ChipAttachmentData> looks) {
    _backgroundRenderer = background;
    _mainRenderer = main;
    _attachmentDatas = std::move(looks);
  }

  engine::SpriteRenderer* GetBackgroundRenderer() const { return _backgroundRenderer; }
  engine::SpriteRenderer* GetMainRenderer() const { return _mainRenderer; }

 private:
  engine::SpriteRenderer* _backgroundRenderer = nullptr;
  engine::SpriteRenderer* _mainRenderer = nullptr;
  std::vector<ChipAttachmentData> _attachmentDatas;  // filled by the badge template

  ChipAttachmentType _attachmentType = ChipAttachmentType::Coin;
};

// Added to the chip that carries a badge.
class ChipAttachmentLinker final : public engine::Component {
 public:
  ChipAttachment* LinkedAttachment() const { return _linkedAttachment; }
  void Link(ChipAttachment* attachment) { _linkedAttachment = attachment; }
  // Destroys the badge's object, if there is one, and then this linker itself.
  void Remove();

 private:
  ChipAttachment* _linkedAttachment = nullptr;
};

}  // namespace game
