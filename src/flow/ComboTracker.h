#pragma once
// Scores merges and shows the combo feedback. Every merge of a move counts in its board column;
// the n-th merge in one column scores the merged number times n, so a cascade down one column
// multiplies. The counters restart when the move has settled.
#include <functional>
#include <vector>

#include "board/MergeScoreData.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "board/PoolOld.h"

namespace engine {
class ParticleEmitter;
class SceneObject;
}  // namespace engine

namespace game {

class Chip;
class Table;
class CombinationValuePanel;
class ComboLevelPanel;

class ComboTracker final : public engine::Component {
 public:
  static constexpr int COMBINATION_VALUES_POOL_SIZE = 10;

  // The floating value and the banner are made from these (built in code by default).
  std::function<CombinationValuePanel*(engine::SceneObject* parent)> combinationValueTemplate;
  std::function<ComboLevelPanel*(engine::SceneObject* parent)> comboLevelTemplate;
  // The column's merge count, whenever it goes past 1.
  engine::Event<ComboTracker*, Table*, int> HighestComboStreakValueUpdate;
  static constexpr float SHAKE_STRENGTH = 0.05f;  // world units for a double combo, more above
  static constexpr float SHAKE_TIME = 0.28f;

  ComboTracker();
  ~ComboTracker() override;

  // Once at start-up: the popups, the counters, the banner, and the board's merge events.
  void Init(Table* table);
  // The interface parent of the floating values and the banner (before Init).
  void SetRoot(engine::SceneObject* root) { _root = root; }
  // Lets a caller drive the banner's fever percentage through its own progress event.
  void SetTargetProgressProvider(engine::Event<float>& provider);
  void RemoveTargetProgressProvider(engine::Event<float>& provider);

  // The points of the merge that just raised `chip` from previousValue to newValue.
  MergeScoreData OnChipNumberMerge(Chip* chip, int previousValue, int newValue);
  // The move has settled: every column starts again at 0.
  void ResetCounters();

  const PoolOld<CombinationValuePanel>& GetCombinationValuesPool() const { return _combinationValuesPool; }
  ComboLevelPanel* GetComboLevelPanelInstance() const { return _comboLevelPanelInstance; }
  const std::vector<int>& GetComboCountPerColumn() const { return _comboCountPerColumn; }
  engine::ParticleEmitter* GetComboBurst() const { return _comboBurst; }

 protected:
  void OnDestroy() override;

 private:
  // A combo's burst on the board (a world emitter of its own, built at Init) and the camera's
  // shake: the picture only, never the points; neither plays with "reduce motion" on.
  engine::ParticleEmitter* _comboBurst = nullptr;
  // The points and the longest chain of the move so far, for the combo meter.
  int _movePoints = 0;
  int _moveChain = 0;

  // The interface parent of the feedback.
  engine::SceneObject* _root = nullptr;
  PoolOld<CombinationValuePanel> _combinationValuesPool;
  ComboLevelPanel* _comboLevelPanelInstance = nullptr;
  Table* _table = nullptr;
  std::vector<int> _comboCountPerColumn;

  void Unsubscribe();
  void PlayComboFeel(Chip* chip, int count);
};

}  // namespace game
