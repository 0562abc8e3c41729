#pragma once
// The badges a chip can carry (a coin, a wheel spin) and the link from the chip to its badge.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

enum class ChipAttachmentType { Coin = 0, WheelSpin = 1, Bell = 2 };

struct ChipAttachmentData {
  ChipAttachmentType type = ChipAttachmentType::Coin;
  engine::Color backgroundColor;
  std::string mainIcon;
};

class ChipAttachment {
 public:
  engine::SpriteRenderer* _backgroundRenderer = nullptr;
  engine::SpriteRenderer* _mainRenderer = nullptr;
  std::vector<ChipAttachmentData> _attachmentDatas;  // filled by the badge template

  ChipAttachmentType AttachmentType() const { return _attachmentType; }
  // Sets the type and applies the look of every matching entry (the last one wins).
  void Init(ChipAttachmentType type);

  engine::SceneObject* Object() const { return _object; }
  void AttachTo(engine::SceneObject* object) { _object = object; }

 private:
  ChipAttachmentType _attachmentType = ChipAttachmentType::Coin;
  engine::SceneObject* _object = nullptr;
};

// Added to a chip that carries a badge.
class ChipAttachmentLinker {
 public:
  explicit ChipAttachmentLinker(class GridElement* owner) : _owner(owner) {}
  ChipAttachment* LinkedAttachment() const { return _linkedAttachment; }
  void Link(ChipAttachment* attachment) { _linkedAttachment = attachment; }
  // Destroys the badge's object, if any, and then this linker itself (the owner forgets it).
  void Remove();

 private:
  class GridElement* _owner;
  ChipAttachment* _linkedAttachment = nullptr;
};

}  // namespace game
