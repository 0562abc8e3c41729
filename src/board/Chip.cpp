/*
 * Keeps a chip's stored number, colours and draw order in step with its body sprite and label,
 * either of which may be absent.
 */
#include "board/Chip.h"

#include "board/IChipsBank.h"
#include "platform/core/Current.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/TextLabel.h"

namespace game {

void Chip::AssignNumber(int newNumber) {
  number = newNumber;
  // The number is stored first, so the bank sees the new value on the chip. Without a current bank
  // the colours stay as they were.
  if (auto* bank = engine::Current<IChipsBank>::TryGet()) bank->UpdateNumberChip(this, newNumber);
  if (label != nullptr) {
    label->SetText(std::to_string(newNumber));
    // A body on order 5 puts the label on 6; with no body it gets 1.
    label->SetSortingOrder((spriteRenderer != nullptr ? spriteRenderer->SortingOrder() : 0) + 1);
  }
}

void Chip::SetBaseColor(engine::Color color) {
  if (spriteRenderer != nullptr) spriteRenderer->SetColor(color);
}

void Chip::SetLabelColor(engine::Color color) {
  if (label != nullptr) label->SetColor(color);
}

void Chip::SetSortingOrder(const std::string& sortingLayerName, int sortingOrder) {
  if (spriteRenderer != nullptr) spriteRenderer->SetSorting(sortingLayerName, sortingOrder);
  if (label != nullptr) {
    label->SetSortingLayerName(sortingLayerName);
    label->SetSortingOrder(sortingOrder + 1);
  }
}

}  // namespace game
