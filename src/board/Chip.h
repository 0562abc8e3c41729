#pragma once
// A numbered chip.
#include <string>

#include "board/GridElement.h"

namespace engine {
class TextLabel;
}

namespace game {

class Chip final : public GridElement {
 public:
  int number = 1;
  engine::SpriteRenderer* spriteRenderer = nullptr;  // the body
  engine::TextLabel* label = nullptr;                // the number, drawn above the body

  Chip() : GridElement(GridElementKind::Chip) {}

  // Stores the number, lets the chip bank colour the chip, and shows the number.
  void AssignNumber(int newNumber);
  void SetBaseColor(engine::Color color);
  void SetLabelColor(engine::Color color);
  // Body on the given order, label one above it.
  void SetSortingOrder(const std::string& sortingLayerName, int sortingOrder) override;
};

}  // namespace game
