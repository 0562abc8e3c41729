#pragma once
// The bomb: clears a band of rows. With target selection the player taps a row that holds at
// least one chip and the band is centred on it; the continue offer sets it off directly on the
// bottom row. Every chip of the band shakes for 0.7 s and then bursts; the use completes 0.9 s
// after the band was set off.
#include <functional>
#include <memory>

#include "abilities/Ability.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace game {

class Table;
class TargetSelectMode;
class TurnController;

class Bomb final : public Ability {
 public:
  static constexpr float SHAKE_TIME = 0.7f;
  static constexpr float SHAKE_STRENGTH = 0.1f;
  static constexpr int SHAKE_VIBRATO = 20;
  static constexpr float SHAKE_RANDOMNESS = 90.0f;
  static constexpr float COMPLETE_TIME = 0.9f;

  // The band of rows a bomb clears, both ends included.
  struct Band {
    int first = 0;
    int last = 0;
  };

  std::function<void()> OnComplete;

  // A missing board is an argument error naming "table".
  Bomb(Table* table, TargetSelectMode* targetSelectMode, TurnController* turnController);
  ~Bomb() override;

  // Waits for the player to pick a row (the turn timer is held until the first chip bursts),
  // then clears `rowsDelta` rows on each side of it.
  void Activate(int rowsDelta, std::function<void()> onComplete);
  // Clears the band around `pivotY` at once, without target selection.
  void Activate(int pivotY, int rowsDelta, std::function<void()> onComplete);

  // The rows cleared around `pivotY` on a board `height` rows high. At either edge the band keeps
  // its height of 2 x rowsDelta + 1 rows (as far as the board is high) and moves inwards.
  static Band BandAround(int pivotY, int rowsDelta, int height);

  bool IsWaitingForTarget() const { return _clickSubscription != 0; }
  // The spread of the use in progress (or of the last one): rows cleared on each side.
  int RowsDelta() const { return _rowsDelta; }
  engine::Vec3 ClickPosition() const { return _clickPos; }

 private:
  void OnTargetClick(engine::Vec3 worldPosition);

  Table* _table;
  TargetSelectMode* _targetSelectMode;
  TurnController* _turnController;
  int _rowsDelta = 0;
  engine::Vec3 _clickPos;
  engine::SubscriptionId _clickSubscription = 0;
  std::weak_ptr<const int> _targetSelectModeLifetime;
};

}  // namespace game
