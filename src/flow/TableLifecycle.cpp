/*
 * Empties a board or fills it with a prepared layout. Both ways of clearing check at compile time
 * whether the table type has a matching ClearTable and use it if so; otherwise they walk the grid
 * and give the elements back through the table's processor. The animated way shrinks the chips
 * first and empties the cells in a delayed call, so the grid stays filled until then.
 */
#include "flow/TableLifecycle.h"

#include "board/GridElement.h"
#include "board/TableState.h"
#include "platform/core/Current.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenEngine.h"

namespace game::table_lifecycle {

namespace {

template <typename T>
concept HasClearNow = requires(T& t) { t.ClearTable(); };
template <typename T>
concept HasClearAnimated = requires(T& t, std::function<void()> f) { t.ClearTable(f); };

// Has to be a template although it is called with Table alone: `if constexpr` drops the branch not
// taken only when its condition depends on a template parameter. In a plain function both branches
// would have to compile.
template <typename T>
void ClearNowImpl(T& table) {
  if constexpr (HasClearNow<T>) {
    table.ClearTable();
  } else {
    table.GroupManager().Reset();
    IGridElementProcessor* processor = table.GridElementProcessor();
    auto& grid = table.Grid();
    for (int x = 0; x < grid.Width(); ++x) {
      for (int y = 0; y < grid.Height(); ++y) {
        GridElement* element = grid(x, y, Table::CHIP_INDEX);
        if (element == nullptr) continue;
        // The cell is emptied before the element goes to the pool, so the grid no longer points to
        // something the pool may hand out again. Without a processor the element just leaves the
        // grid.
        grid(x, y, Table::CHIP_INDEX) = nullptr;
        if (processor != nullptr) processor->ReturnToPool(table, element);
      }
    }
    table.ClearSelection();
  }
}

template <typename T>
void ClearAnimatedImpl(T& table, std::function<void()> onComplete) {
  if constexpr (HasClearAnimated<T>) {
    table.ClearTable(std::move(onComplete));
  } else {
    table.GroupManager().Reset();
    table.ClearSelection();
    engine::TweenEngine& tweens = engine::TweenEngine::Instance();
    auto& grid = table.Grid();
    for (int x = 0; x < grid.Width(); ++x) {
      for (int y = 0; y < grid.Height(); ++y) {
        GridElement* element = grid(x, y, Table::CHIP_INDEX);
        if (element == nullptr || element->Object() == nullptr) continue;
        engine::SceneObject* object = element->Object();
        // The delay depends on the row alone. With Height 8, row 4 starts at 0.2 s, and the top
        // row 7 starts at 0.35 s and ends at 0.75 s, ahead of the clean-up at 1 s.
        tweens.To<engine::Vec3>(object, [object] { return object->LocalScale(); },
                                [object](engine::Vec3 s) { object->SetLocalScale(s); }, engine::Vec3(0, 0, 0), 0.4f)
            .SetDelay(0.4f / static_cast<float>(table.Height) * static_cast<float>(y))
            .SetEase(engine::Ease::OutSine);
      }
    }
    Table* target = &table;
    // Cells and processor are read afresh when the call runs, so what is returned is whatever the
    // grid holds by then.
    tweens.DelayedCall(1.0f, [target, onComplete] {
      IGridElementProcessor* processor = target->GridElementProcessor();
      auto& cells = target->Grid();
      for (int x = 0; x < cells.Width(); ++x) {
        for (int y = 0; y < cells.Height(); ++y) {
          // All three layers are emptied here, though only chips were shrunk; the immediate
          // fallback above empties the chip layer alone.
          for (int layer : {Table::NODE_INDEX, Table::CHIP_INDEX, Table::OVERLAP_INDEX}) {
            GridElement* element = cells(x, y, layer);
            if (element == nullptr) continue;
            cells(x, y, layer) = nullptr;
            if (processor != nullptr) processor->ReturnToPool(*target, element);
          }
        }
      }
      if (onComplete) onComplete();
    }, &table);
  }
}

}  // namespace

void ClearNow(Table& table) { ClearNowImpl(table); }

void ClearAnimated(Table& table, std::function<void()> onComplete) { ClearAnimatedImpl(table, std::move(onComplete)); }

void LoadLayout(Table& table, const std::vector<LayoutChip>& chips) {
  TableState state;
  for (const LayoutChip& chip : chips) state.chips.push_back(TableChip{chip.number, chip.x, chip.y});
  table.LoadCustomTableState(state);
}

}  // namespace game::table_lifecycle
