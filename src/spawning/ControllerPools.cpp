/*
 * Splits the controller's single walk over its pooled elements into two views by the fetched flag,
 * so one walk's element fits exactly one view.
 */
#include "spawning/ControllerPools.h"

#include "spawning/BaseGameplayController.h"

namespace game {

void ControllerPools::ForEachFetched(const std::function<void(GridElement*)>& visit) const {
  _controller.ForEachPooledElement([&visit](GridElement* e, bool fetched) {
    if (fetched) visit(e);
  });
}

void ControllerPools::ForEachAvailable(const std::function<void(GridElement*)>& visit) const {
  _controller.ForEachPooledElement([&visit](GridElement* e, bool fetched) {
    if (!fetched) visit(e);
  });
}

}  // namespace game
