/*
 * Builds a sample layered board from pooled elements. The PlayController constructor makes the
 * pools from the bank's templates, sizes the root grid, then walks its cells once, fetching a node
 * for each cell of layer 0 and a chip for some cells of layer 1. Nodes are stored in the root
 * itself, while each chip sits in a child grid that the hierarchy points at and _childGrids owns.
 */
#include "spawning/remaster/PlayController.h"

#include "board/Chip.h"
#include "board/GridElement.h"
#include "board/Unique.h"
#include "platform/core/Errors.h"
#include "platform/scene/SceneObject.h"
#include "presentation/ChipsBank.h"

namespace game {

namespace {

// A pool of one kind: made inactive from the template, shown when fetched, hidden when pushed.
template <typename T>
std::unique_ptr<Pool<T>> MakePool(const ElementTemplate<T>& make, int startingCount, const char* kind) {
  if (!make) throw engine::ArgumentNullError(kind);
  auto setActive = [](bool active) {
    return [active](T* element) {
      if (element != nullptr && element->Object() != nullptr) element->Object()->SetActive(active);
    };
  };
  return std::make_unique<Pool<T>>(
      [make] {
        T* element = make();
        if (element != nullptr && element->Object() != nullptr) element->Object()->SetActive(false);
        return element;
      },
      setActive(false), setActive(true), startingCount);
}

}  // namespace

RemasterGameplayController::RemasterGameplayController(ChipsBank* chipsBank) {
  if (chipsBank == nullptr) throw engine::ArgumentNullError("chipsBank");
}

PlayController::PlayController(ChipsBank* chipsBank) {
  if (chipsBank == nullptr) throw engine::ArgumentNullError("chipsBank");
  _nodes = MakePool(chipsBank->NodeTemplate(), NODE_POOL, "nodeTemplate");
  _chips = MakePool(chipsBank->ChipTemplate(), CHIP_POOL, "chipTemplate");
  _stars = MakePool(chipsBank->StarTemplate(), STAR_POOL, "starTemplate");
  _infinity = MakePool(chipsBank->InfinityTemplate(), INFINITY_POOL, "infinityTemplate");

  _root = std::make_unique<GridObjectBase>();
  _table = std::make_unique<GridsHierarchy>(_root.get());
  // The root starts with no cells, so it must grow before the walk below, which would otherwise
  // visit nothing.
  _root->Elements.Extend(WIDTH, HEIGHT, DEPTH);

  _root->Elements.Iterate([this](int x, int y, int z) {
    if (z == 0) {
      Node* node = _nodes->Fetch();
      _root->Elements(x, y, 0) = node;
      if (node->Object() != nullptr) node->Object()->SetPosition(bpc.GridToWorldPosition(x, y));
    } else if (z == 1 && x % 2 == 0 && y <= 3) {
      // Columns 0, 2 and 4 with rows 0 to 3 give 12 chips, each assigned its row as number.
      Chip* chip = _chips->Fetch();
      chip->AssignNumber(y);
      auto grid = std::make_unique<GridObjectBase>();
      grid->Elements.Insert(0, 0, 0, chip);
      _table->AddChild(grid.get(), x, y, 1);
      // Moving the unique_ptr leaves the grid at its address, so the pointer given to AddChild
      // stays valid.
      _childGrids.push_back(std::move(grid));
      if (chip->Object() != nullptr) chip->Object()->SetPosition(bpc.GridToWorldPosition(x, y));
    }
  });
}

PlayController::~PlayController() = default;

void PlayController::Tick(float /*dt*/) {}

}  // namespace game
