/*
 * Clears a band of rows, either around a tapped cell or directly around a given row. The targeted
 * path pauses the turn timer, subscribes to the mode's Click and, on an accepted tap, goes on into
 * the direct path with a wrapped callback. The direct path shakes each chip, bursts it when its
 * shake completes and reports the end through a separate delayed call.
 */
#include "abilities/Bomb.h"

#include <algorithm>

#include "abilities/TargetSelectMode.h"
#include "board/Table.h"
#include "turns/TurnController.h"
#include "platform/core/Current.h"
#include "platform/core/Errors.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"

namespace game {

Bomb::Bomb(Table* table, TargetSelectMode* targetSelectMode, TurnController* turnController)
    : _table(table), _targetSelectMode(targetSelectMode), _turnController(turnController) {
  if (table == nullptr) throw engine::ArgumentNullError("table");
}

// The mode may already be gone, so its lifetime token is checked before its Click is touched. Kill
// then removes the delayed completion, which was registered under this bomb.
Bomb::~Bomb() {
  if (_clickSubscription != 0 && !_targetSelectModeLifetime.expired())
    _targetSelectMode->Click.Remove(_clickSubscription);
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) tweens->Kill(this);
}

// On a board 8 rows high with rowsDelta 1, pivot 0 gives -1..1, moved to 0..2, and pivot 7 gives
// 6..8, moved to 5..7. The top check comes second so that it also trims a band taller than the
// board: with height 2, pivot 0 ends as 0..1.
Bomb::Band Bomb::BandAround(int pivotY, int rowsDelta, int height) {
  rowsDelta = std::max(0, rowsDelta);
  Band band{pivotY - rowsDelta, pivotY + rowsDelta};
  if (band.first < 0) {
    band.first = 0;
    band.last = 2 * rowsDelta;
  }
  if (band.last >= height) {
    // Moved down so that it still covers its full height, as it does at the bottom.
    band.last = height - 1;
    band.first = std::max(0, band.last - 2 * rowsDelta);
  }
  return band;
}

void Bomb::Activate(int rowsDelta, std::function<void()> onComplete) {
  _rowsDelta = rowsDelta;
  OnComplete = std::move(onComplete);
  if (_turnController != nullptr) _turnController->Pause(this);
  if (_targetSelectMode == nullptr) return;
  // A second activation while still waiting replaces the first subscription; otherwise one tap
  // would be handled twice.
  if (_clickSubscription != 0) _targetSelectMode->Click.Remove(_clickSubscription);
  _targetSelectModeLifetime = _targetSelectMode->Lifetime();
  _clickSubscription = _targetSelectMode->Click.Add(
      [this](TargetSelectMode*, engine::Vec3 worldPosition) { OnTargetClick(worldPosition); }, this);
  _targetSelectMode->Activate();
}

void Bomb::OnTargetClick(engine::Vec3 worldPosition) {
  const engine::Vec2 position = worldPosition.XY();
  // A rejected tap leaves the subscription in place, so the player can simply tap again.
  if (!_table->IsInBounds(position) || !_table->IsOverRowWithChip(position)) return;
  _targetSelectMode->Click.Remove(_clickSubscription);
  _clickSubscription = 0;
  _clickPos = worldPosition;
  // The board stays locked until the band has gone; the completion below gives it back.
  _targetSelectMode->Deactivate(nullptr, false);
  const Vector2Int cell = _table->WorldToGridPosition(worldPosition);
  Table* table = _table;
  TargetSelectMode* mode = _targetSelectMode;
  // Copied first, because the Activate below overwrites OnComplete with the wrapper that calls
  // this one.
  std::function<void()> onComplete = OnComplete;
  Activate(cell.y, _rowsDelta, [table, mode, onComplete] {
    // Another ability may be picking its target by now; the board stays locked for it.
    if (!mode->inputEnabled) table->inputEnabled = true;
    if (onComplete) onComplete();
  });
}

void Bomb::Activate(int pivotY, int rowsDelta, std::function<void()> onComplete) {
  OnComplete = std::move(onComplete);
  const Band band = BandAround(pivotY, rowsDelta, _table->Height);
  const auto& grid = _table->Grid();
  const int width = std::min(_table->Width, grid.Width());
  // The grid's own size also limits the loops, so no cell outside it is indexed.
  const int last = std::min(band.last, grid.Height() - 1);
  for (int x = 0; x < width; ++x) {
    for (int y = band.first; y <= last; ++y) {
      GridElement* element = grid(x, y, Table::CHIP_INDEX);
      if (element == nullptr) continue;
      Table* table = _table;
      TurnController* turns = _turnController;
      engine::Tweens::ShakePosition(*element->Object(), SHAKE_TIME, {SHAKE_STRENGTH, SHAKE_STRENGTH, 0.0f},
                                    SHAKE_VIBRATO, SHAKE_RANDOMNESS, false)
          .SetEase(engine::Ease::InSine)
          .OnComplete([this, table, turns, x, y] {
            // The first burst gives the turn timer back; later ones find no hold of ours.
            if (turns != nullptr) turns->Go(this);
            // The cell is read again because its chip may have gone or changed during the shake.
            GridElement* now = table->Grid()(x, y, Table::CHIP_INDEX);
            if (now == nullptr) return;
            table->CreateDestroyParticle(now);
            table->CleanDespawn(now);
          });
    }
  }
  // Runs 0.2 s after the shakes end, and also when the band held no chips.
  engine::DelayedCall(
      COMPLETE_TIME,
      [callback = OnComplete] {
        if (callback) callback();
      },
      this);
}

}  // namespace game
