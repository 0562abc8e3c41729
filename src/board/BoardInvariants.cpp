/*
 * Walks every cell and layer of a table and turns each broken bookkeeping rule into a line of
 * text, without changing anything or stopping at the first problem. The grid walk records where
 * each element was first met, and the pool checks then compare that record with what the pools say
 * they handed out or still hold. The second half therefore depends on the first having finished,
 * and is skipped without an inspector.
 */
#include "board/BoardInvariants.h"

#include <cmath>
#include <unordered_map>

#include <fmt/format.h>

#include "board/GridElement.h"
#include "board/Table.h"
#include "platform/scene/SceneObject.h"

namespace game {

namespace {

const char* LayerName(int layer) {
  switch (layer) {
    case Table::NODE_INDEX:
      return "node";
    case Table::CHIP_INDEX:
      return "chip";
    case Table::OVERLAP_INDEX:
      return "overlap";
    default:
      return "?";
  }
}

std::string Describe(const GridElement* e) { return fmt::format("{} #{}", e->Name(), e->id); }

}  // namespace

std::vector<std::string> FindBoardInvariantViolations(const Table& table, const IElementPoolInspector* pools,
                                                      const BoardInvariantOptions& options) {
  std::vector<std::string> problems;
  const auto& grid = table.Grid();

  struct Where {
    int x, y, layer;
  };
  // First place each element was met. It detects duplicates during the walk and serves as the set
  // of elements on the board for the pool checks.
  std::unordered_map<const GridElement*, Where> seen;

  for (int x = 0; x < grid.Width(); ++x) {
    for (int y = 0; y < grid.Height(); ++y) {
      for (int layer = 0; layer < grid.Depth(); ++layer) {
        const GridElement* e = grid(x, y, layer);
        if (e == nullptr) continue;
        // There is no continue here: an element in the overlap layer still goes through the checks
        // below and may add further lines.
        if (layer == Table::OVERLAP_INDEX) {
          problems.push_back(fmt::format("overlap layer holds {} at ({}, {})", Describe(e), x, y));
        }
        auto [it, inserted] = seen.emplace(e, Where{x, y, layer});
        // emplace keeps the first entry, so the message names both places. An element met at (2,
        // 3) and again at (2, 4) gives one line for the pair, and the other checks are not
        // repeated for it.
        if (!inserted) {
          problems.push_back(fmt::format("{} is in ({}, {}, {}) and in ({}, {}, {})", Describe(e), it->second.x,
                                         it->second.y, LayerName(it->second.layer), x, y, LayerName(layer)));
          continue;
        }
        if (e->Object() == nullptr || !e->Object()->ActiveSelf()) {
          problems.push_back(fmt::format("{} at ({}, {}, {}) is inactive", Describe(e), x, y, LayerName(layer)));
        }
        if (layer == Table::NODE_INDEX && !e->IsNode()) {
          problems.push_back(fmt::format("node layer at ({}, {}) holds {}", x, y, Describe(e)));
        }
        if (layer != Table::NODE_INDEX && e->IsNode()) {
          problems.push_back(fmt::format("a node is in the {} layer at ({}, {})", LayerName(layer), x, y));
        }
        if (layer == Table::CHIP_INDEX) {
          const Vector2Int cell = table.WorldToGridPosition(e->Position());
          if (cell != Vector2Int(x, y)) {
            problems.push_back(
                fmt::format("{} is stored at ({}, {}) but stands at {}", Describe(e), x, y, cell.ToString()));
          } else if (options.requireCentred) {
            // Tested only when the cell itself is right, so a misplaced element is reported once.
            // Differences up to 0.001 in x or y pass as rounding, and z is not compared.
            const engine::Vec3 centre = table.GridToWorldPosition(x, y);
            const engine::Vec3 p = e->Position();
            if (std::fabs(p.x - centre.x) > 1e-3f || std::fabs(p.y - centre.y) > 1e-3f) {
              problems.push_back(
                  fmt::format("{} at ({}, {}) is off its centre: ({:.4f}, {:.4f})", Describe(e), x, y, p.x, p.y));
            }
          }
          if (e->IsChip() && e->AsChip()->number < 1) {
            problems.push_back(fmt::format("{} at ({}, {}) has number {}", Describe(e), x, y, e->AsChip()->number));
          }
        }
      }
    }
  }

  if (pools != nullptr) {
    std::unordered_map<const GridElement*, int> fetched;
    pools->ForEachFetched([&](GridElement* e) {
      // A new map entry starts at 0, so the first visit makes it 1 and passes; a second visit
      // makes it 2 and is reported.
      if (++fetched[e] > 1) problems.push_back(fmt::format("{} is handed out twice", Describe(e)));
    });
    pools->ForEachAvailable([&](GridElement* e) {
      if (seen.count(e) != 0) problems.push_back(fmt::format("{} waits in a pool and is on the board", Describe(e)));
      if (fetched.count(e) != 0) problems.push_back(fmt::format("{} is both available and handed out", Describe(e)));
      if (e->Object() != nullptr && e->Object()->ActiveSelf()) {
        problems.push_back(fmt::format("{} waits in a pool while active", Describe(e)));
      }
    });
    // Looks for lost elements: fetched, not on the board and not listed by the caller as allowed
    // to be away.
    for (const auto& [e, count] : fetched) {
      if (seen.count(e) != 0) continue;
      bool allowed = false;
      for (const GridElement* a : options.allowedOffBoard) allowed = allowed || a == e;
      if (!allowed) problems.push_back(fmt::format("{} was fetched and is neither on the board nor back", Describe(e)));
    }
    // The opposite direction: an element on the board that no pool counts as handed out.
    for (const auto& [e, where] : seen) {
      if (fetched.count(e) == 0) {
        problems.push_back(fmt::format("{} at ({}, {}, {}) was not handed out by a pool", Describe(e), where.x, where.y,
                                       LayerName(where.layer)));
      }
    }
  }
  return problems;
}

}  // namespace game
