#pragma once
// The star cross explosion: the player taps a cell and its whole row and column burst, spreading
// outwards from the tapped cell one cell every 0.15 s. Paid with a collected star by the mode;
// the turn timer keeps running while the target is picked.
#include <functional>
#include <memory>

#include "abilities/Ability.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace game {

class GridElement;
class Table;
class TargetSelectMode;

class CrossExplosion final : public Ability {
 public:
  static constexpr float anim_time = 0.1f;   // seconds each chip takes to shrink away
  static constexpr float delay_mtp = 0.15f;  // seconds per cell of distance from the tapped cell
  static constexpr const char* USE_EVENT = "use_star_cross_explosion_ability";

  std::function<void()> OnComplete;

  CrossExplosion(Table* table, TargetSelectMode* targetSelectMode);
  ~CrossExplosion() override;

  void Activate(std::function<void()> onComplete);

  // From the accepted tap to the end: height x 0.1 + 0.5 seconds.
  float Duration() const;
  bool IsWaitingForTarget() const { return _clickSubscription != 0; }

 private:
  void OnTargetClick(engine::Vec3 worldPosition);
  void Explode(GridElement* element, int x, int y, float delay);

  Table* _table;
  TargetSelectMode* _targetSelectMode;
  engine::SubscriptionId _clickSubscription = 0;
  std::weak_ptr<const int> _targetSelectModeLifetime;
};

}  // namespace game
