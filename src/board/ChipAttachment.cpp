#include "board/ChipAttachment.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"

namespace game {

void ChipAttachment::Init(ChipAttachmentType type) {
  _attachmentType = type;
  for (const ChipAttachmentData& data : _attachmentDatas) {
    if (data.type != type) continue;
    if (_backgroundRenderer != nullptr) _backgroundRenderer->SetColor(data.backgroundColor);
    if (_mainRenderer != nullptr) {
      _mainRenderer->SetSprite(data.mainIcon);
      _mainRenderer->SetColor(data.iconColor);
    }
  }
}

void ChipAttachmentLinker::Remove() {
  engine::Scene* scene = GetScene();
  if (scene == nullptr) return;
  if (_linkedAttachment != nullptr && _linkedAttachment->Object() != nullptr) {
    // Off the chip at once, so a chip handed out again never shows a badge that is on its way out.
    _linkedAttachment->Object()->SetActive(false);
    scene->Destroy(_linkedAttachment->Object());
  }
  _linkedAttachment = nullptr;
  scene->Destroy(this);
}

}  // namespace game
