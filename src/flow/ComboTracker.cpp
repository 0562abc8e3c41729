/*
 * Counts the merges of the current move per board column, turns each count into a score multiplier
 * and shows the popup, banner, burst and camera shake for it. Init hooks the tracker to the board:
 * ChipNumberMerge leads to OnChipNumberMerge, whose return value carries the score data back, and
 * RecursiveCheckFinish leads to ResetCounters. Those two share the column counters, the move's
 * points and its longest chain. Init has to run before a progress provider is set, because the
 * banner that the provider drives is made there.
 */
#include "flow/ComboTracker.h"

#include <algorithm>

#include "board/Table.h"
#include "persistence/Settings.h"
#include "platform/core/Current.h"
#include "platform/scene/Camera.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "presentation/VisualEffects.h"
#include "ui/game/CombinationValuePanel.h"
#include "ui/game/ComboLevelPanel.h"

namespace game {

ComboTracker::ComboTracker()
    : combinationValueTemplate(&CombinationValuePanel::Create), comboLevelTemplate(&ComboLevelPanel::Create) {}

ComboTracker::~ComboTracker() = default;

void ComboTracker::Init(Table* table) {
  // Runs while _table still points at the earlier board. After the assignment below, the old
  // subscriptions could no longer be reached, and a second Init on the same board would count each
  // merge twice.
  Unsubscribe();
  engine::SceneObject* root = _root != nullptr ? _root : Object();
  _combinationValuesPool = PoolOld<CombinationValuePanel>(
      [this, root]() -> CombinationValuePanel* {
        CombinationValuePanel* value = combinationValueTemplate(root);
        value->Init();
        value->Object()->SetActive(false);
        return value;
      },
      COMBINATION_VALUES_POOL_SIZE);
  _table = table;
  if (_table != nullptr) {
    _table->ChipNumberMerge.Add(
        [this](Chip* chip, int previous, int next) { return OnChipNumberMerge(chip, previous, next); }, this);
    _table->RecursiveCheckFinish.Add([this](Table*) { ResetCounters(); }, this);
  }
  _comboCountPerColumn.assign(_table != nullptr ? std::max(_table->Width, 0) : 0, 0);
  _comboLevelPanelInstance = comboLevelTemplate(root);
  _comboLevelPanelInstance->Init();
  if (_comboBurst == nullptr) {
    // In the world, over the chips, so it bursts where the combo lands.
    engine::SceneObject* burst = engine::Scene::Get().CreateObject("ComboBurst", nullptr);
    _comboBurst = burst->AddComponent<engine::ParticleEmitter>();
    _comboBurst->SetStartColor(engine::Color(1.0f, 0.84f, 0.30f, 1.0f));
    _comboBurst->SetLifetime(0.55f);
    _comboBurst->SetSpeed(3.2f);
    _comboBurst->SetParticleSize(0.16f);
    _comboBurst->SetSortingLayerName("Default");
    _comboBurst->SetSortingOrder(20);
    _comboBurst->SetSeed(0xC0B0);
  }
}

void ComboTracker::Unsubscribe() {
  if (_table != nullptr) {
    _table->ChipNumberMerge.RemoveAll(this);
    _table->RecursiveCheckFinish.RemoveAll(this);
  }
}

void ComboTracker::OnDestroy() {
  Unsubscribe();
  _table = nullptr;
}

void ComboTracker::SetTargetProgressProvider(engine::Event<float>& provider) {
  ComboLevelPanel* banner = _comboLevelPanelInstance;
  if (banner == nullptr) return;
  // The banner itself is the owner key, so RemoveTargetProgressProvider can drop just this
  // handler.
  provider.Add([banner](float value) { banner->SetTargetProgress(value); }, banner);
}

void ComboTracker::RemoveTargetProgressProvider(engine::Event<float>& provider) {
  if (_comboLevelPanelInstance != nullptr) provider.RemoveAll(_comboLevelPanelInstance);
}

void ComboTracker::ResetCounters() {
  std::fill(_comboCountPerColumn.begin(), _comboCountPerColumn.end(), 0);
  _movePoints = 0;
  _moveChain = 0;
}

void ComboTracker::PlayComboFeel(Chip* chip, int count) {
  if (engine::Current<Settings>::TryGet() != nullptr && Settings::ReducedMotion()) return;
  if (_comboBurst != nullptr && chip != nullptr) {
    _comboBurst->Object()->SetPosition(chip->Position());
    // A double gives 8 + 6 * 2 = 20 particles; from a chain of 6 on it stays at 44. The shake
    // below grows from 0.05 at 2 to 0.2 at 5 and above.
    _comboBurst->Emit(8 + 6 * std::min(count, 6));
  }
  engine::Camera* camera = engine::Scene::Get().MainCamera();
  if (auto* shake = camera != nullptr ? camera->Object()->GetComponent<CameraShake>() : nullptr) {
    shake->Shake(SHAKE_STRENGTH * static_cast<float>(std::min(count, 5) - 1), SHAKE_TIME);
  }
}

MergeScoreData ComboTracker::OnChipNumberMerge(Chip* chip, int previousValue, int /*newValue*/) {
  // The chip's column; a chip off the board (it never is while merging) counts in the nearest.
  int column = _table != nullptr ? _table->WorldToGridPosition(chip->Position()).x : 0;
  // The counters are empty without a board or with a zero width; one slot keeps the clamp's upper
  // bound at 0 instead of -1.
  if (_comboCountPerColumn.empty()) _comboCountPerColumn.assign(1, 0);
  column = std::clamp(column, 0, static_cast<int>(_comboCountPerColumn.size()) - 1);
  const int count = ++_comboCountPerColumn[column];
  // Merging 3s and then 4s in one column gives 3 * 1 + 4 * 2 = 11 points for the move, with a
  // longest chain of 2.
  _movePoints += previousValue * count;
  _moveChain = std::max(_moveChain, count);

  if (combinationValueTemplate) {
    CombinationValuePanel* value = _combinationValuesPool.Fetch();
    value->Object()->SetPosition(chip->Position());
    value->SetValue(previousValue * count);
    value->Show([this](Panel& shown) {
      auto& popup = static_cast<CombinationValuePanel&>(shown);
      // The popup goes back to the pool only from the callback of its Hide, so it is not offered
      // for reuse while it is still being shown.
      popup.Hide([this](Panel& hidden) { _combinationValuesPool.Push(&static_cast<CombinationValuePanel&>(hidden)); });
    });
  }

  if (_comboLevelPanelInstance != nullptr) {
    if (count == 1) {
      _comboLevelPanelInstance->ResetComboLevel();
    } else {
      HighestComboStreakValueUpdate.Invoke(this, _table, count);
      _comboLevelPanelInstance->ShowSimultenousComboValue(1);
      _comboLevelPanelInstance->RestartCaptionTimers();
      _comboLevelPanelInstance->SetMainText(count);
    }
    _comboLevelPanelInstance->SetComboMeter(_moveChain, _movePoints);
  } else if (count > 1) {
    HighestComboStreakValueUpdate.Invoke(this, _table, count);
  }
  if (count > 1) PlayComboFeel(chip, count);
  return MergeScoreData(previousValue, count);
}

}  // namespace game
