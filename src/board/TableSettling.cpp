/*
 * Brings the board to rest after a move and decides what comes next. One pass lets elements fall,
 * merges those that landed on others, offers each merge to a subscriber and then looks at the
 * board again; passes repeat until nothing merged, nothing falls and no extra pass is queued.
 * After that the player goes on, a new row comes in and settles in turn, or the game is reported
 * over. One flag marks the settling as running across all its waits, and those waits share an
 * owner so that stopping play can cancel them together.
 */
#include "board/Table.h"

#include <array>
#include <exception>
#include <string>
#include <vector>

#include "board/BoardMotion.h"
#include "board/MergeRule.h"
#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/tween/TweenEngine.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

// ---------------------------------------------------------------------------------------------
// Merges and settling

void Table::MergeOverlapsOnTable(MergeSource mergeSource,
                                 const std::function<void(OverlapsMergeDataResult&)>& OnMergeComplete) {
  // The result lives only for this call, so a callback that needs it later has to move it out, as
  // the callers do.
  OverlapsMergeDataResult result;
  for (int x = 0; x < _grid.Width(); ++x) {
    for (int y = 0; y < _grid.Height(); ++y) {
      GridElement* overlap = _grid(x, y, OVERLAP_INDEX);
      if (overlap == nullptr) continue;
      GridElement* base = _grid(x, y, CHIP_INDEX);
      if (base != nullptr) {
        MergeElements(mergeSource, base, overlap, result);
      } else {
        // With nothing left underneath there is nothing to merge, so the arrival simply takes the
        // cell.
        _grid(x, y, CHIP_INDEX) = overlap;
        _grid(x, y, OVERLAP_INDEX) = nullptr;
      }
    }
  }
  if (OnMergeComplete) OnMergeComplete(result);
}

void Table::MergeElements(MergeSource mergeSource, GridElement* baseElement, GridElement* overlapElement,
                          OverlapsMergeDataResult& passMergeData) {
  if (_gesc != nullptr) {
    try {
      _gesc->MergeElements(*this, baseElement, overlapElement, passMergeData, mergeSource);
    } catch (const std::exception& error) {
      // A merge that fails ends there; the board stays whole: the arrival leaves the overlap
      // layer and goes back to its pool, and the settling goes on.
      engine::Log::Error(std::string("The merge failed: ") + error.what());
      // The arrival is looked up by pointer over the whole grid because its cell is not passed in.
      // If the merge had already taken it out of the overlap layer, nothing is found and it is not
      // despawned a second time.
      for (int x = 0; x < _grid.Width(); ++x) {
        for (int y = 0; y < _grid.Height(); ++y) {
          if (_grid(x, y, OVERLAP_INDEX) != overlapElement) continue;
          _grid(x, y, OVERLAP_INDEX) = nullptr;
          _gp->TryRemoveConnection(overlapElement);
          RawDespawnElement(overlapElement);
        }
      }
      // A failed merge shows no burst and is not counted as a merge.
      return;
    }
  } else {
    engine::Log::Error("No grid element processor to merge " + overlapElement->Name());
  }
  ShowMergeEffect(baseElement);
  OnMergeOccurence();
}

namespace {
constexpr int MERGE_BURST_PARTICLES = 16;
}  // namespace

void Table::ShowMergeEffect(GridElement* at) {
  if (!mergeEffectTemplate) return;
  engine::SceneObject* effect = _mergeParticlesPool.Fetch();
  if (effect == nullptr) return;
  effect->SetActive(true);
  effect->SetPosition(at->Position());
  effect->SetRotation(at->Rotation());
  // A burst in the merged chip's colour.
  if (auto* emitter = effect->GetComponent<engine::ParticleEmitter>()) {
    const engine::SpriteRenderer* body = at->GetSpriteRenderer();
    emitter->Emit(MERGE_BURST_PARTICLES, body != nullptr ? body->GetColor() : emitter->StartColor());
  }
  // This wait belongs to the board and not to the settling steps, so StopPlay leaves it running
  // and the effect still finds its way back to the pool.
  motion::After(
      3.0f,
      [this, effect] {
        effect->SetActive(false);
        _mergeParticlesPool.Push(effect);
      },
      this);
}

// Hands the merges to the subscriber one at a time. With three merges, index 1 is offered only
// after index 0 has been released, and OnComplete runs after the last; until each release the
// settling stands still.
void Table::ProcessOverlapMerges(std::size_t index, std::shared_ptr<OverlapsMergeDataResult> mergeData,
                                 std::function<void()> OnComplete) {
  // Entries whose origin holds nothing, or that nobody takes over, are passed by, so that the
  // settling always comes to its end.
  while (index < mergeData->numberMerges.size()) {
    const Vector2Int origin = mergeData->numberMerges[index].origin;
    GridElement* chip = _grid.Contains(origin.x, origin.y) ? _grid(origin.x, origin.y, CHIP_INDEX) : nullptr;
    if (chip != nullptr && InterventOverlapMerge.HasSubscribers()) {
      // The flag is shared by all copies of the callback. Without it, a second release would run
      // the remaining merges and the completion again.
      auto released = std::make_shared<bool>(false);
      std::function<void()> OnRelease = [this, index, mergeData, OnComplete, released] {
        if (*released) {
          engine::Log::Warning("A merge hand-over was released twice");
          return;
        }
        *released = true;
        ProcessOverlapMerges(index + 1, mergeData, OnComplete);
      };
      InterventOverlapMerge.Invoke(this, chip, OnRelease);
      // The rest of the list is now up to OnRelease, which may even have run before Invoke came
      // back.
      return;
    }
    ++index;
  }
  if (OnComplete) OnComplete();
}

// Runs one settling pass. The active flag is set first and stays on through every wait, which
// keeps new selections and the end of the turn away until the passes are over.
void Table::DropdownAndMerge(MergeSource mergeSource) {
  if (_playStopped) return;
  engine::Log::Info("DropdownAndMerge");
  _recursiveDropdownActive = true;
  if (_gesc == nullptr) {
    engine::Log::Error("No grid element processor to settle the board");
    _recursiveDropdownActive = false;
    return;
  }
  // Held in a shared pointer because the fall is waited for, and the steps after it run when this
  // call has long returned.
  auto data = std::make_shared<DropdownData>(_gesc->CollectDropdownData(*this));
  AnimateDropdowns(*data, [this, data, mergeSource] {
    MergeOverlapsOnTable(mergeSource, [this, data](OverlapsMergeDataResult& result) {
      auto shared = std::make_shared<OverlapsMergeDataResult>(std::move(result));
      ProcessOverlapMerges(0, shared, [this, data, shared] { ProcessRecursiveConditions(*data, *shared); });
    });
  });
}

void Table::LateUpdate(float /*dt*/) { _gp->RecalculatePositions(); }

void Table::OnDestroy() {
  // Pending waits of this board must never call back into a board that is gone.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) {
    tweens->Kill(this);
    // The settling waits are registered under their own owner, so killing those of the board alone
    // would miss them.
    tweens->Kill(&_settleSteps);
  }
}

// Freezes the board at once, wherever the settling stands. The flags go first, so that a callback
// arriving late finds play stopped and starts nothing new.
void Table::StopPlay() {
  _playStopped = true;
  inputEnabled = false;
  _recursiveDropdownActive = false;
  _queueRecursiveDropdown = false;
  _endOfTurnQueued = false;
  isDirty = false;
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) tweens->Kill(&_settleSteps);
  for (GridElement* element : _selectedElements) element->Release();
  LiftSelection(false);
  _selectedElements.clear();
  if (_highlightInstance != nullptr) _highlightInstance->SetActive(false);
  for (int x = 0; x < _grid.Width(); ++x) {
    for (int y = 0; y < _grid.Height(); ++y) {
      // The merge this element was waiting for will not come, so it leaves the board. Its tweens
      // end before it goes back, as the pool may hand it out again.
      if (GridElement* overlap = _grid(x, y, OVERLAP_INDEX)) {
        _grid(x, y, OVERLAP_INDEX) = nullptr;
        _gp->TryRemoveConnection(overlap);
        if (overlap->Object() != nullptr) engine::KillTweens(overlap->Object());
        RawDespawnElement(overlap);
      }
      GridElement* element = _grid(x, y, CHIP_INDEX);
      if (element == nullptr || element->Object() == nullptr) continue;
      // A fall or a push cut short would leave the element between cells (and a pooled element
      // would go on moving in its next game).
      engine::KillTweens(element->Object());
      // The grid is updated when a fall begins, so this is the cell the element was falling to,
      // not the one it came from.
      element->SetPosition(GridToWorldPosition(x, y));
      element->Object()->SetLocalScale(Vec3(1.0f, 1.0f, 1.0f));
    }
  }
}

void Table::PlayJelly(GridElement* element) { motion::PlayFallSquash(element->Object()); }

// Books every fall into the grid at once and lets the objects catch up on screen, then calls
// OnComplete.
void Table::AnimateDropdowns(const DropdownData& dropdownData, std::function<void()> OnComplete) {
  const auto& entries = dropdownData.entries;
  // The squash is started before the grid changes, while the entries' cells still hold the
  // elements that are about to fall.
  if (_playJellyAnimation) {
    for (int x = 0; x < entries.Width(); ++x) {
      for (int y = 0; y < entries.Height(); ++y) {
        const auto& entry = entries(x, y);
        if (entry && entry->distance > 0 && _grid(x, y, CHIP_INDEX) != nullptr) PlayJelly(_grid(x, y, CHIP_INDEX));
      }
    }
  }

  for (int x = 0; x < entries.Width() && x < Width; ++x) {
    // Rows are taken from the bottom up so that lower elements make room first: with chips at y =
    // 3 and y = 4 both falling by 1, the first goes to 2 and the second finds 3 empty.
    for (int y = 0; y < entries.Height() && y < Height; ++y) {
      const auto& entry = entries(x, y);
      if (!entry || entry->distance <= 0) continue;
      const int d = entry->distance;
      const int t = y - d;
      GridElement* element = _grid(x, y, CHIP_INDEX);
      if (element == nullptr) continue;
      if (t < 0) {
        engine::Log::ErrorF("Fall below the board from {0} by {1}", Vector2Int(x, y).ToString(), d);
        continue;
      }
      if (_grid(x, t, CHIP_INDEX) == nullptr) {
        _grid(x, t, CHIP_INDEX) = element;
      } else if (_grid(x, t, OVERLAP_INDEX) == nullptr) {
        // Landing on an element still in the chip layer puts the arrival in the overlap layer,
        // where the merge step of this pass finds it.
        _grid(x, t, OVERLAP_INDEX) = element;
      } else {
        engine::Log::ErrorF("Fall target {0} is taken twice", Vector2Int(x, t).ToString());
        continue;
      }
      _grid(x, y, CHIP_INDEX) = nullptr;
      motion::MoveYBy(element->Object(), -_nodeSpacing * static_cast<float>(d), DROPDOWN_TIME);
    }
  }

  // With nothing falling the next step runs straight away, within this call.
  if (dropdownData.hasFallingGE) {
    motion::After(0.3f, std::move(OnComplete), &_settleSteps);
  } else if (OnComplete) {
    OnComplete();
  }
}

// The falls are collected again because the merges, and whoever took them over, may have changed
// the board since the pass began. Any merge calls for another pass, as it can open a gap or a new
// match.
void Table::ProcessRecursiveConditions(const DropdownData& /*dropdownData*/, const OverlapsMergeDataResult& mergeData) {
  const DropdownData fresh = _gesc != nullptr ? _gesc->CollectDropdownData(*this) : DropdownData();
  if (mergeData.numberMerges.empty() && !fresh.hasFallingGE) {
    if (!_queueRecursiveDropdown) {
      // Cleared before TryUpdateState, which does nothing while a settling is active; the other
      // way round the turn would not end.
      _recursiveDropdownActive = false;
      TryUpdateState();
      RecursiveCheckFinish.Invoke(this);
      isDirty = false;
      return;
    }
    // The request is used up here, so it brings one extra pass and not an endless row of them.
    _queueRecursiveDropdown = false;
  }
  isDirty = true;
  DropdownAndMerge(MergeSource::Auto);
}

// True ends the turn even though pairs are left, and false takes that back. If the board is busy,
// the value waits until the settling ends.
void Table::QueueEndOfTurn(bool value) {
  if (_playStopped) return;
  _endOfTurnQueued = value;
  TryUpdateState();
}

void Table::TryUpdateState() {
  if (_playStopped) return;
  if (!inputEnabled || !_selectedElements.empty() || _recursiveDropdownActive) return;
  // The player keeps the turn as long as two numbers could still merge, unless the end of the turn
  // was asked for.
  if (!_endOfTurnQueued && NumberPairsExists()) return;

  // Input stays closed until the new row is in, which also stops a second call from starting
  // another row. When no row fits it is left closed.
  inputEnabled = false;
  if (CanSpawnRows(1)) {
    RowsSpawnStart.Invoke(this);
    // The row appears after 0.2 s and the turn begins 0.4 s later, 0.6 s in all. Both waits end
    // with StopPlay.
    motion::After(
        0.2f,
        [this] {
          SpawnRows(1);
          motion::After(
              0.4f,
              [this] {
                currentActionsPerTurn = maxActionsPerTurn;
                UpdateCurrentActionCount.Invoke(currentActionsPerTurn);
                // The request must be cleared and input opened before the settling below. A
                // request left standing would bring in yet another row as soon as that settling
                // ends.
                _endOfTurnQueued = false;
                inputEnabled = true;
                RowSpawnFinish.Invoke(this);
                DropdownAndMerge(MergeSource::Auto);
              },
              &_settleSteps);
        },
        &_settleSteps);
  } else {
    GameOverConditionMet.Invoke(this);
  }
}

// Looks for two numbers that could merge anywhere on the board, however far apart, since chips can
// be dragged together. Stars and unique elements are not looked at, so they do not keep a turn
// going.
bool Table::NumberPairsExists() const {
  // At most one chip a cell: the numbers go on the stack and are compared pair by pair.
  std::array<int, 256> small{};
  std::vector<int> large;
  const std::size_t cells = static_cast<std::size_t>(_grid.Width()) * static_cast<std::size_t>(_grid.Height());
  int* numbers = small.data();
  // A board of 16 by 16 just fits the 256 places on the stack; one of 17 by 16 needs 272 and goes
  // to the heap.
  if (cells > small.size()) {
    large.resize(cells);
    numbers = large.data();
  }
  std::size_t count = 0;
  for (int x = 0; x < _grid.Width(); ++x) {
    for (int y = 0; y < _grid.Height(); ++y) {
      const GridElement* e = _grid(x, y, CHIP_INDEX);
      if (e == nullptr || !e->IsChip()) continue;
      const int number = e->AsChip()->number;
      if (number < 0) continue;
      // Each number is compared with those found before it, so every pair is tested once and the
      // search ends at the first match.
      for (std::size_t i = 0; i < count; ++i) {
        if (merge_rule::NumbersMerge(numbers[i], number)) return true;
      }
      numbers[count++] = number;
    }
  }
  return false;
}

// Only tells the subscribers; no coin count is changed here.
void Table::GrabCoinAtPosition(Vec3 pos, int coins) { CoinGrabbed.Invoke(this, pos, coins); }

}  // namespace game
