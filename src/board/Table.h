#pragma once
// The board: a three-layer grid of grid elements (cell backgrounds, occupants, and elements that
// overlap an occupant and wait to merge with it), the mapping between cells and world positions,
// the per-cell input mask, the selection being dragged, the groups, and the current game's data.
// It lets the player drag, merges overlaps, animates falls and settles the board, pushes new rows
// and tells the running mode about all of it through the events below.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/Chip.h"
#include "board/DropdownData.h"
#include "board/EventWithResult.h"
#include "board/GameSave.h"
#include "board/GridArray.h"
#include "board/GridElement.h"
#include "board/GroupManager.h"
#include "board/IGridElementProcessor.h"
#include "board/MergeScoreData.h"
#include "board/MergeSource.h"
#include "board/OverlapsMergeDataResult.h"
#include "board/PoolOld.h"
#include "board/TableData.h"
#include "board/TableState.h"
#include "board/Vector2Int.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class SceneObject;
}

namespace game {

class Table;

// What the board reads from the mode's start settings when a new game starts.
struct TableStartSettings {
  std::optional<std::string> startMode;
  int averageNumber = 3;
  int startScore = 0;
  std::optional<std::string> seasonalEventId;
  // The starting difficulty as its enumeration value (VeryEasy 0 ... VeryHard 4): Hard opens
  // with 4 rows, Medium with 3, every other level with 2.
  int difficulty = 1;
};

// Delegate shapes of the board's notifications.
using TableHandler = std::function<void(Table* sender)>;
using TableGridElementHandler = std::function<void(Table* table, GridElement* element)>;
using ChipNumberHandler = std::function<void(Chip* chip, int number)>;
using ChipMergeHandler = std::function<MergeScoreData(Chip* chip, int previuosValue, int newValue)>;
using ChipNumberHandlerLock = std::function<void(Table* source, GridElement* chip, std::function<void()> OnRelease)>;
using TableCoinGrabHandler = std::function<void(Table* sender, engine::Vec3 position, int value)>;
using NumberUpdateHander = std::function<void(TableScoreUpdateData data)>;

// Makes a fresh instance of a scene template (effects, highlight).
using ObjectTemplate = std::function<engine::SceneObject*()>;

class Table final : public engine::Component {
 public:
  // One corner of one selected element during a drag step.
  struct CornerOverlap {
    bool xOverlap = false;  // the horizontal move is blocked at this corner
    bool yOverlap = false;  // the vertical move is blocked at this corner
  };

  // The result of one clamping step; made new for every frame of a drag.
  struct GridElementOffsetData {
    std::vector<CornerOverlap> bottomLeft, bottomRight, topLeft, topRight;
    engine::Vec2 raw;
    GridElementOffsetData(engine::Vec2 raw_, std::size_t count)
        : bottomLeft(count), bottomRight(count), topLeft(count), topRight(count), raw(raw_) {}
    bool CanSnapRightUp() const;
    bool CanSnapRightDown() const;
    bool CanSnapLeftUp() const;
    bool CanSnapLeftDown() const;
    bool CanSnapUpLeft() const;
    bool CanSnapUpRight() const;
    bool CanSnapDownLeft() const;
    bool CanSnapDownRight() const;
  };

  // --- public state and tuning ---
  std::shared_ptr<TableData> currentTableData = std::make_shared<TableData>();
  bool enableDropdownOnXOffset = true;  // a drag into another column lets the board settle at once
  engine::Event<Table*, GridElement*> GridElementSelect;
  int Height = 8;
  bool inputEnabled = false;
  bool isDirty = false;  // this settling made more than its first pass
  bool mergeNumbersUnconditional = false;
  engine::Event<engine::Vec3, float> StarFill;  // position of the base star, meter value
  engine::Event<int> UpdateCurrentActionCount;
  engine::Event<int> UpdateMaxActionCount;
  int Width = 6;

  static constexpr int CHIP_INDEX = 1;
  static constexpr int NODE_INDEX = 0;
  static constexpr int OVERLAP_INDEX = 2;
  static constexpr float DROPDOWN_TIME = 0.25f;
  static constexpr float LIFT_SCALE = 1.08f;  // a held chip is drawn this much larger
  static constexpr int LIFT_ORDER = 10;       // ... and this far up the board's drawing order
  static constexpr float SPAWN_TIME = 0.4f;
  inline static int GRID_ELEMENT_ID_COUNTER = 0;

  ObjectTemplate destroyEffectTemplate;
  ObjectTemplate mergeEffectTemplate;
  ObjectTemplate highlightTemplate;

  int currentActionsPerTurn = 5;
  int maxActionsPerTurn = 5;
  bool enableCornerSnap = false;
  // The difficulty's current limit of groups, handed to connection spawning with each new row.
  std::function<int()> MaxGroupsCount;

  // --- events (all raised on the main thread, only when subscribed) ---
  engine::Event<Chip*, int> ChipNumberCombined;                      // chip, previous number
  EventWithResult<MergeScoreData, Chip*, int, int> ChipNumberMerge;  // chip, previous, new -> points
  engine::Event<Table*, engine::Vec3, int> CoinGrabbed;
  engine::Event<Table*> GameOverConditionMet;
  engine::Event<Table*, GridElement*, std::function<void()>> InterventOverlapMerge;
  engine::Event<Table*> MergeOccurence;
  engine::Event<Table*> RecursiveCheckFinish;
  engine::Event<Table*> RowSpawnFinish;
  engine::Event<Table*> RowsSpawnStart;
  engine::Event<TableScoreUpdateData> ScoreUpdate;
  engine::Event<GridElement*> WheelSpinGrabbed;

  Table();
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // --- read-only views ---
  Array3D<GridElement*>& Grid() { return _grid; }
  const Array3D<GridElement*>& Grid() const { return _grid; }
  game::GroupManager& GroupManager() { return *_gp; }
  const std::vector<GridElement*>& SelectedElements() const { return _selectedElements; }
  std::vector<int>& UniqueNumberMerged() { return currentTableData->uniqueNumberMerged; }
  bool RecursiveDropdownActive() const { return _recursiveDropdownActive; }
  bool QueueRecursiveDropdownPending() const { return _queueRecursiveDropdown; }
  bool EndOfTurnQueued() const { return _endOfTurnQueued; }
  bool InputAllowedAt(int x, int y) const { return _inputGrid.Contains(x, y) && _inputGrid(x, y); }
  float NodeSpacing() const { return _nodeSpacing; }
  void SetNodeSpacing(float spacing) { _nodeSpacing = spacing; }
  engine::Vec2 Extents() const { return _extents; }
  IGridElementProcessor* GridElementProcessor() const { return _gesc; }
  engine::SceneObject* HighlightInstance() const { return _highlightInstance; }
  const PoolOld<engine::SceneObject>& MergeParticlesPool() const { return _mergeParticlesPool; }

  // --- lifecycle ---
  // Once at start-up: the group manager, the merge-effect pool, the highlight.
  void Init();
  void SetGridElementProcessor(IGridElementProcessor* processor) { _gesc = processor; }
  // Chips that land after a fall wobble (off by default).
  void SetPlayJellyAnimation(bool play) { _playJellyAnimation = play; }
  // A fresh grid with a node in every cell and every cell accepting input.
  void SetupTable();
  // A fresh game's data, a fresh grid and the opening rows; then input is on.
  void StartNewGame(const TableStartSettings& startData);
  static int OpeningRows(int difficulty) { return difficulty == 3 ? 4 : (difficulty == 2 ? 3 : 2); }

  // --- saved state and clearing (TableLifecycle.cpp) ---
  // Rebuilds a saved game: the id counter, the data record itself, a fresh grid, the saved
  // elements and links (through the processor); then input is on and UpdateMaxActionCount is
  // raised. No rows are pushed and no links are spawned.
  void LoadGame(const GameSave& save);
  // The board's part of the save record; none (and an error line) when an element on the board
  // has no saved form, so that nothing is written.
  std::optional<GameSave> GetSaveData() const;
  // Whether the board is at rest: nothing held, no settling running, nothing in the overlap
  // layer and nothing with room to fall (which includes a chip resting on its own number). Only
  // such a board is a position the player can come back to.
  bool IsSettled();
  // Coins earned while a chip is held (see IsSettled: no save is taken then), kept until the
  // mode has saved the board that no longer holds their badges; a new game drops them.
  void OweCoins(int coins) { _owedCoins += coins; }
  int TakeOwedCoins() { return std::exchange(_owedCoins, 0); }
  // A prepared layout on a fresh grid with fresh data; then input is on.
  void LoadCustomTableState(const TableState& state);
  // At once: every group and the chip layer go back to the pools, the selection is emptied.
  void ClearTable();
  // Animated: the chips shrink row by row from the bottom, and 1 s later every element of the
  // board (nodes, chips, overlaps) is back in its pool and OnComplete is called.
  void ClearTable(std::function<void()> OnComplete);

  // --- coordinates ---
  engine::Vec3 GridToWorldPosition(Vector2Int index) const { return GridToWorldPosition(index.x, index.y); }
  engine::Vec3 GridToWorldPosition(int x, int y) const { return {_nodeSpacing * x, _nodeSpacing * y, 0.0f}; }
  Vector2Int WorldToGridPosition(engine::Vec2 worldPosition) const;
  Vector2Int WorldToGridPosition(engine::Vec3 worldPosition) const { return WorldToGridPosition(worldPosition.XY()); }
  bool IsInBounds(engine::Vec2 targetPos) const;

  // --- placement and removal ---
  void Place(GridElement* gridElement, Vector2Int targetIndex);
  // Out of its cell (chip layer, else overlap layer) and out of its group; stays active.
  void RawCleanIndex(GridElement* element);
  // Back to the processor's pools; the grid is not touched.
  void RawDespawnElement(GridElement* element);
  // RawCleanIndex, deactivate, RawDespawnElement.
  void CleanDespawn(GridElement* element);
  void CleanDespawn(Vector2Int gridPos);
  void CreateDestroyParticle(GridElement* element);

  // --- lookups ---
  // Every chip-layer element, column by column, bottom to top.
  void ForEachGridElement(const std::function<void(GridElement*)>& Do) const;
  GridElement* GetChipById(int id) const;
  // The cell whose chip layer holds exactly this element; (0, 0) when it is not on the board.
  Vector2Int GetGridIndex(const GridElement* gridElement) const;
  bool IsOverRowWithChip(engine::Vec2 targetPos) const;
  void MoveAllElementsTo(const std::string& layerName);
  void FocusOnIndex(const std::string& layerName, Vector2Int index);

  // --- selection and dragging (TableSelection.cpp) ---
  bool TrySelect(GridElement* element);
  void MoveSelected(engine::Vec2 offset, engine::Vec2 targetPosition);
  bool DeselectCurrent();
  void SnapChipToGrid(GridElement* target);
  bool CanMerge(const GridElement* source, const GridElement* destination) const;
  bool IsOverOccupiedNode(const GridElement* source, engine::Vec2 targetPos, Node*& overlapedNode) const;
  void LimitInput(int tX, int tY);
  void UnlimitInput();
  void DisableInput() { inputEnabled = false; }
  // Removes an element from the selection (a merge consumed it).
  void RemoveFromSelection(GridElement* element);
  void ClearSelection() { _selectedElements.clear(); }

  // --- settling (TableSettling.cpp) ---
  void DropdownAndMerge(MergeSource mergeSource = MergeSource::Auto);
  // The game on this board has ended: the settling and row-push steps still waiting are dropped,
  // every element stops moving and sits on its cell, the overlap layer goes back to the pools and
  // input is off. Nothing settles, pushes or ends a turn again until the next set-up.
  void StopPlay();
  bool PlayStopped() const { return _playStopped; }
  void QueueEndOfTurn(bool value);
  void TryUpdateState();
  bool NumberPairsExists() const;
  // Kept as the rules have it; nothing in the game calls it (coins on chips are paid by the
  // gameplay controller's merge pass).
  void GrabCoinAtPosition(engine::Vec3 pos, int coins);
  void MergeOverlapsOnTable(MergeSource mergeSource,
                            const std::function<void(OverlapsMergeDataResult&)>& OnMergeComplete);

  // --- rows (TableRows.cpp) ---
  // Pushes every chip up by rowsToSpawn and fills the new bottom rows from the processor.
  void SpawnRows(int rowsToSpawn);
  // True when the top rowsNumber rows are empty in every column.
  bool CanSpawnRows(int rowsNumber) const;

  // --- raised by the gameplay controller during a merge (TableRows.cpp) ---
  void OnChipNumberCombined(Chip* target, int previousValue);
  std::optional<MergeScoreData> OnChipNumberMerge(Chip* chip, int previousNumber, int nextNumber);
  void OnCoinGrabbed(engine::Vec3 position, int value);
  void OnMergeOccurence();
  void OnScoreUpdate(TableScoreUpdateData data);
  void OnStarFill(engine::Vec3 position, float value);
  void OnWheelSpinGrabbed(GridElement* sender);

 protected:
  // Connectors follow their chips once a frame, after everything else has moved.
  void LateUpdate(float dt) override;
  void OnDestroy() override;

 private:
  static constexpr float _extentMultiplier = 0.5f;
  bool _playJellyAnimation = false;

  engine::Vec2 ClampSelectedElementsFromIntersection(engine::Vec2 rawOffset, engine::Vec2 targetPosition);
  engine::Vec2 CalculateOffset(engine::Vec2 offset, GridElementOffsetData& data);
  engine::Vec2 CalculateMidpointJump(engine::Vec2 offset, const GridElementOffsetData& data);
  engine::Vec2 ConvertDragToJumpForce(engine::Vec2 offset, engine::Vec2 jump);
  void MergeElements(MergeSource mergeSource, GridElement* baseElement, GridElement* overlapElement,
                     OverlapsMergeDataResult& passMergeData);
  void ProcessOverlapMerges(std::size_t index, std::shared_ptr<OverlapsMergeDataResult> mergeData,
                            std::function<void()> OnComplete);
  void AnimateDropdowns(const DropdownData& dropdownData, std::function<void()> OnComplete);
  void ProcessRecursiveConditions(const DropdownData& dropdownData, const OverlapsMergeDataResult& mergeData);
  void PlayJelly(GridElement* element);
  void ShowMergeEffect(GridElement* at);
  void TakeOutOfCell(GridElement* element);

  bool _endOfTurnQueued = false;
  Array2D<bool> _inputGrid;
  bool _recursiveDropdownActive = false;
  int _depth = 3;
  engine::Vec2 _extents;
  IGridElementProcessor* _gesc = nullptr;
  int _owedCoins = 0;
  std::unique_ptr<game::GroupManager> _gp;
  Array3D<GridElement*> _grid;
  engine::SceneObject* _highlightInstance = nullptr;
  PoolOld<engine::SceneObject> _mergeParticlesPool;
  float _nodeSpacing = 1.1f;
  engine::Vec2 _previousTargetPosition;
  bool _queueRecursiveDropdown = false;
  bool _playStopped = false;
  // Target of the settling's and the row push's timed steps, so that ending a game can drop them
  // without touching the board's other waits (merge effects, the animated clear).
  char _settleSteps = 0;
  std::vector<GridElement*> _selectedElements;
  // The picked-up look: the selection drawn a little larger while held (the highlight under it
  // is its shadow). Only the picture: the scale is back before anything on the board moves on.
  void LiftSelection(bool lifted);
  std::vector<float> _liftedFromScale;
};

}  // namespace game
