#pragma once
// Special elements: they never merge with each other, except two infinity blocks.
#include <functional>
#include <optional>
#include <string>

#include "board/GridElement.h"

namespace game {

class Unique : public GridElement {
 public:
  Unique() : GridElement(GridElementKind::Unique) {}
  // The kind's id; none for a plain special element.
  virtual std::optional<std::string> TypeId() const { return std::nullopt; }
  // Two special elements (even two pumpkins) never match.
  static bool CanMatch(const Unique*, const Unique*) { return false; }

 protected:
  explicit Unique(GridElementKind kind) : GridElement(kind) {}
};

// The block the infinity level puts in place of a 99; two of them merge into one.
class Infinity final : public Unique {
 public:
  int timesMerged = 0;
  Infinity() : Unique(GridElementKind::Infinity) {}
  std::optional<std::string> TypeId() const override { return std::string("infinity"); }
};

// A seasonal element that grows.
class Pumpkin final : public Unique {
 public:
  int level = 0;
  int maxLevel = 3;

  // Where the fully grown level comes from: the remote setting "VALUE_TO_GROW_PUMPKIN" as an
  // integer, installed by the remote configuration. Unset: the level stays at 3.
  inline static std::function<int()> MaxLevelSetting;

  Pumpkin() : Unique(GridElementKind::Pumpkin) {}
  std::optional<std::string> TypeId() const override { return std::string("pumpkin"); }
  bool IsMaxLevel() const { return level == maxLevel; }

  // Reads the level at which it is fully grown from the remote settings, then stores the table.
  void Init(Table* root) override;
  void SetLevel(int value);
  void RaiseLevelBy(int value);
  void PlayMergeAnimation();
  // From the pumpkin template: the growing fruit.
  void SetFruit(engine::SceneObject* fruit) { _smallPumpkin = fruit; }

  engine::SceneObject* GetSmallPumpkin() const { return _smallPumpkin; }
  const std::string& GetGrowing() const { return _growing; }
  const std::string& GetGrown() const { return _grown; }
  const std::string& GetLaughting() const { return _laughting; }

 private:
  std::string _growing = "pumpkin_growing";
  std::string _grown = "pumpkin_grown";
  std::string _laughting = "pumpkin_laughing";
  engine::SceneObject* _smallPumpkin = nullptr;  // the growing fruit
};

}  // namespace game
