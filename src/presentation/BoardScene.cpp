/*
 * Adds a table object to the given scene and fills its three effect slots from the bank, then
 * returns a plain pointer to the new component.
 */
#include "presentation/BoardScene.h"

#include "board/Table.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "presentation/ChipsBank.h"

namespace game {

Table* CreateBoard(engine::Scene& scene, const ChipsBank& bank) {
  Table* table = scene.CreateObject("Table")->AddComponent<Table>();
  table->highlightTemplate = bank.SelectionHighlightTemplate();
  table->mergeEffectTemplate = bank.MergeEffectTemplate();
  table->destroyEffectTemplate = bank.DestroyEffectTemplate();
  return table;
}

}  // namespace game
