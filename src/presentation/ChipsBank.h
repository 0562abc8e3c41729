#pragma once
// The active theme's element look: the templates every board element is made from, the body and
// text colour of each number, and the special sprites (the star's "star_1"). One bank is active
// at a time; applying a theme loads its bank into it ("chips/" + the bank id).
#include <functional>
#include <string>
#include <vector>

#include "board/ChipAttachment.h"
#include "board/IChipsBank.h"
#include "platform/core/Current.h"
#include "platform/core/Math.h"

namespace engine {
class SceneObject;
}

namespace game {

class GridElement;
class Node;
class Chip;
class Star;
class Infinity;
class Pumpkin;

// Makes a fresh, active instance of a template (a root object of the current scene).
template <typename T>
using ElementTemplate = std::function<T*()>;
using SceneTemplate = std::function<engine::SceneObject*()>;
// Makes a badge as a child of the chip that will carry it.
using BadgeTemplate = std::function<ChipAttachment*(engine::SceneObject* parent)>;

struct NumberChipEntry {
  int number = 0;
  engine::Color baseColor;  // the chip's body
  engine::Color fontColor;  // the number's text
  std::string sprite;       // not applied by the game
};

struct SpecialChipEntry {
  std::string id;  // e.g. "star_1"
  std::string sprite;
  SceneTemplate effect;  // optional; attached to the element when the sprite is applied
};

class ChipsBank final : public IChipsBank {
 public:
  // An empty bank; it becomes the current bank of the elements (IChipsBank) while it lives.
  ChipsBank();
  ~ChipsBank() override;
  ChipsBank(const ChipsBank&) = delete;
  ChipsBank& operator=(const ChipsBank&) = delete;

  // The active bank (the application's current one), or null.
  static ChipsBank* Instance() { return engine::Current<ChipsBank>::TryGet(); }
  // Loads "chips/" + id into the active bank. A missing or broken bank is logged and the active
  // bank keeps what it had.
  static void LoadSingletonInstance(const std::string& id);
  // Replaces this bank's content with the resource "chips/" + id; false (and a log line) when it
  // cannot be read, leaving the bank as it was.
  bool Load(const std::string& id);
  const std::string& Id() const { return _id; }

  // --- templates ---
  const ElementTemplate<Node>& NodeTemplate() const { return _nodeTemplate; }
  void SetNodeTemplate(ElementTemplate<Node> t) { _nodeTemplate = std::move(t); }
  const ElementTemplate<Chip>& ChipTemplate() const { return _chipTemplate; }
  void SetChipTemplate(ElementTemplate<Chip> t) { _chipTemplate = std::move(t); }
  const ElementTemplate<Star>& StarTemplate() const { return _starTemplate; }
  void SetStarTemplate(ElementTemplate<Star> t) { _starTemplate = std::move(t); }
  const ElementTemplate<Infinity>& InfinityTemplate() const { return _infinityTemplate; }
  void SetInfinityTemplate(ElementTemplate<Infinity> t) { _infinityTemplate = std::move(t); }
  const SceneTemplate& MergeEffectTemplate() const { return _mergeEffectTemplate; }
  void SetMergeEffectTemplate(SceneTemplate t) { _mergeEffectTemplate = std::move(t); }
  const SceneTemplate& DestroyEffectTemplate() const { return _destroyEffectTemplate; }
  void SetDestroyEffectTemplate(SceneTemplate t) { _destroyEffectTemplate = std::move(t); }
  const SceneTemplate& ConnectionTemplate() const { return _connectionTemplate; }
  void SetConnectionTemplate(SceneTemplate t) { _connectionTemplate = std::move(t); }
  const SceneTemplate& SelectionHighlightTemplate() const { return _selectionHighlightTemplate; }
  void SetSelectionHighlightTemplate(SceneTemplate t) { _selectionHighlightTemplate = std::move(t); }
  const game::BadgeTemplate& BadgeTemplate() const { return _badgeTemplate; }
  void SetBadgeTemplate(game::BadgeTemplate t) { _badgeTemplate = std::move(t); }

  // --- looks ---
  // Body and text colour of targetNumber; numbers past the last entry wrap round.
  void UpdateNumberChip(Chip* destinationChip, int targetNumber) override;
  void UpdateSpecialChip(GridElement* destinationChip, const std::string& spriteId) override;
  // Puts a badge of that type on the element.
  void LinkCoin(GridElement* target, ChipAttachmentType type);

  // Gives a cell and a chip made from another bank's templates this bank's look (a theme switch
  // with the board already built): the cell's and the board's colours, the chip's body shape.
  void RestyleNode(Node* node) const;
  void RestyleChip(Chip* chip) const;

  // The entry colouring targetNumber, or null (the wrap-round rule of UpdateNumberChip).
  const NumberChipEntry* EntryForNumber(int targetNumber) const;

  const std::vector<NumberChipEntry>& GetNumberChips() const { return _numberChips; }

 private:
  std::vector<NumberChipEntry> _numberChips;
  std::vector<SpecialChipEntry> _specialChips;

  std::string _id;
  engine::Color _nodeColor;
  engine::Color _boardColor;
  std::string _chipSprite;
  ElementTemplate<Node> _nodeTemplate;
  ElementTemplate<Chip> _chipTemplate;
  ElementTemplate<Star> _starTemplate;
  ElementTemplate<Infinity> _infinityTemplate;
  SceneTemplate _mergeEffectTemplate;
  SceneTemplate _destroyEffectTemplate;
  SceneTemplate _connectionTemplate;
  SceneTemplate _selectionHighlightTemplate;
  game::BadgeTemplate _badgeTemplate;
  engine::CurrentBinding<IChipsBank> _asCurrentBank;
};

}  // namespace game
