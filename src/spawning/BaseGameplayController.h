#pragma once
// The board's factory and rule book. The board asks it for nodes, chips and new rows, hands
// elements back to it, and lets it decide how far elements fall and what a merge does. It owns
// the pools every element comes from: nothing it hands out is ever freed during play, it is
// either on the board or back in its pool.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "board/Chip.h"
#include "board/GridElement.h"
#include "board/IGridElementProcessor.h"
#include "board/GroupManager.h"
#include "board/NodeConnection.h"
#include "board/Unique.h"
#include "turns/ITickable.h"
#include "turns/ITimeProvider.h"
#include "platform/core/Event.h"
#include "platform/core/Random.h"
#include "presentation/ChipsBank.h"
#include "board/PoolOld.h"

namespace game {

class Table;

class BaseGameplayController : public ITickable, public IGridElementProcessor {
 public:
  // The goal number of the game (the mode sets its configuration's target number).
  int MaxChipNumber = 20;

  static constexpr int NODES_POOL_SIZE = 40;
  static constexpr int NUMBERS_POOL_SIZE = 40;
  static constexpr int STARS_POOL_SIZE = 8;
  static constexpr int INFINITY_POOL_SIZE = 8;

  // chipsBank and table are required; CalculateMinNumber gives the smallest number a new row may
  // draw for the current average number.
  BaseGameplayController(ChipsBank* chipsBank, Table* table, ITimeProvider* gameTimeProvider,
                         std::function<int(int)> CalculateMinNumber);
  ~BaseGameplayController() override;
  BaseGameplayController(const BaseGameplayController&) = delete;
  BaseGameplayController& operator=(const BaseGameplayController&) = delete;

  Table* table;
  ITimeProvider* gameTimeProvider;
  std::function<int(int)> CalculateMinNumber;
  GridElement* creatConnectionFrom = nullptr;

  // --- single elements (each comes out of its pool active, at scale one) ---
  Node* SpawnNode() override;
  // Takes the id counter's current value (the row spawner advances it).
  Chip* SpawnNumber(int number) override;
  Star* SpawnStar();
  // Advances the id counter and takes the new value.
  Infinity* SpawnInfinityBlock();
  // minNumber <= n < maxNumber, the same draw new rows make.
  int CalculateNumberToSpawn(int maxNumber, int minNumber);
  // The pools keep their objects; kept for the controller's owner to call at the end.
  void Destroy();
  void Tick(float deltaTime) override;

  // --- the board's seam ---
  Array2D<GridElement*> SpawnRows(Table& source, int rowsToSpawn) override;
  // Links chips of the rows just pushed in: new two-element groups, then more links for existing
  // groups, with the difficulty's chances and limits (connectionsToSpawn is not consulted).
  void TrySpawnConnections(Table& source, int maxConnectionHeight, int connectionsToSpawn) override;
  void SpawnSavedChips(Table& source, const GameSave& save) override;
  // Puts a saved badge ("coin", "wheel", "bell") back on a restored element; an unknown name is
  // a warning and no badge.
  void RestoreBadge(GridElement* element, const std::string& badge, Vector2Int cell);
  void SpawnSavedConnections(Table& source, const std::vector<GroupSave>& save) override;
  DropdownData CollectDropdownData(Table& source) override;
  void ReturnToPool(Table& source, GridElement* element) override;
  void MergeElements(Table& source, GridElement* baseElement, GridElement* overlapElement,
                     OverlapsMergeDataResult& passMergeData, MergeSource mergeSource) override;
  // What the rule makes of the base chip's number (merge_rule::MergedNumber).
  virtual int CalculateNextNumberOnMerge(const Chip* baseChip, const Chip* overlapChip, MergeSource source);

  // --- linking (ConnectionSpawning.cpp) ---
  // Pairs for new groups starting in the rows below maxHeight (shuffled by TrySpawnConnections).
  std::vector<NodeConnection> CollectPotentialNewGroups(Table& source, int maxHeight);
  // Links that extend the existing groups into the rows below heightLimit, in a fixed order.
  std::vector<NodeConnection> CollectPotentialConnectionsToAdd(Table& source, int heightLimit);
  void CollectPotentialConnectionsToAdd(Table& table, ElementsGroup& group, int heightLimit,
                                        std::vector<NodeConnection>& potentialConnections);
  bool CanCreateGroup(Table& source, int fromX, int fromY, int toX, int toY);
  // A new group in the board's manager, linking the elements of the two cells.
  ElementsGroup* SpawnGroup(Table& source, const NodeConnection& connection);
  // One more link within connection.group.
  ElementsGroup* SpawnConnection(Table& source, const NodeConnection& connection);
  // Kept as the rules have it; nothing in the game calls it (new rows link their chips one
  // connection at a time through SpawnGroup and SpawnConnection).
  void SpawnNodeConnections(Table& source, const std::vector<NodeConnection>& connections);
  // The desktop linking tool's second click: links the two without any rule of spawning.
  void ForceCreateConnectionBetween(GridElement* from, GridElement* to);

  // --- state, for the mode, the tools and the tests ---
  int ChanceOfStar() const { return _chanceOfStar; }
  int ChanceOfAttachment() const { return _chanceOfAttachment; }
  const SceneTemplate& ConnectionTemplate() const { return _connectionTemplate; }

  PoolOld<Node>& NodesPool() { return _nodesPool; }
  PoolOld<Chip>& NumbersPool() { return _numbersPool; }
  PoolOld<Star>& StarsPool() { return _starsPool; }
  PoolOld<Infinity>& InfinityPool() { return _infinityPool; }
  // Every element the pools hold, handed out or not (the board's invariant checks use it).
  void ForEachPooledElement(const std::function<void(GridElement* element, bool fetched)>& visit) const;
  // Whether the element was handed out by one of the pools and not returned.
  bool IsFetched(const GridElement* element) const;

 protected:
  // Every draw of the controller's generator: minInclusive <= n < maxExclusive.
  virtual int Draw(int minInclusive, int maxExclusive);
  // The badge of a new row draws from a generator of its own.
  virtual int DrawBadge(int minInclusive, int maxExclusive);

  // The desktop linking tool: remembers the first element right-clicked, links it to the second.
  virtual void OnGridElementRightClick(GridElement* element);

  bool _enableNumbers = true;
  bool _enableStars = true;
  bool _enableAttachments = true;
  bool _enableConnections = true;
  bool _enableVerticalConnections = true;
  bool _enableHorizontalConnections = true;

 private:
  template <typename T>
  T* FetchElement(PoolOld<T>& pool);
  void PlayMergeSquash(Chip* chip);
  void ConsumeBadges(Table& source, GridElement* baseElement, GridElement* overlapElement);

  PoolOld<Node> _nodesPool;
  PoolOld<Chip> _numbersPool;
  PoolOld<Star> _starsPool;
  PoolOld<Infinity> _infinityPool;
  engine::Random _rnd;
  ChipsBank* _chipsBank;
  SceneTemplate _connectionTemplate;
  int _chanceOfStar = 0;
  int _chanceOfAttachment = 0;
  int _defaultLayerMask = 0;
  std::optional<engine::Random> _badgeRandom;
  engine::SubscriptionId _rightClickSubscription = 0;
};

}  // namespace game
