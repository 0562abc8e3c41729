/*
 * Reads a chip document into a bank of colours, sprites and effect templates, and dresses chips,
 * nodes and stars from it. Load gathers its results in local values and stores them at the end, so
 * a document that cannot be read leaves the earlier look in place. Flawed entries are logged and
 * then skipped or given defaults. The restyling methods do nothing while the bank has no id, which
 * Load sets, and the update methods search the entries Load stored.
 */
#include "presentation/ChipsBank.h"

#include <algorithm>
#include <cmath>

#include "board/Chip.h"
#include "board/GridElement.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"
#include "presentation/AssetDocument.h"
#include "presentation/ColorText.h"
#include "presentation/ElementTemplates.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// A missing member and one of another type both give the fallback, without a log line.
std::string StringMember(const Json& object, const char* name, const std::string& fallback = {}) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// An absent colour is normal and falls back quietly; one that is present but unreadable is logged
// with the bank's id in `where`.
engine::Color ColorMember(const Json& object, const char* name, engine::Color fallback, const std::string& where) {
  auto it = object.find(name);
  if (it == object.end()) return fallback;
  if (it->is_string()) {
    if (auto color = ParseHexColor(it->get<std::string>())) return *color;
  }
  engine::Log::ErrorF("Chip bank {0}: {1} is not a colour", where, name);
  return fallback;
}

// The match is exact, case included. An unknown name gives no value, so the caller can report it.
std::optional<ChipAttachmentType> BadgeTypeFromName(const std::string& name) {
  if (name == "Coin") return ChipAttachmentType::Coin;
  if (name == "WheelSpin") return ChipAttachmentType::WheelSpin;
  if (name == "Bell") return ChipAttachmentType::Bell;
  return std::nullopt;
}

// Starts from the defaults of BankStyle and passes each as its own fallback, so a document may
// give just the parts it wants to change.
BankStyle ReadStyle(const Json& document, const std::string& id) {
  BankStyle style;
  if (auto it = document.find("style"); it != document.end() && it->is_object()) {
    const Json& s = *it;
    style.nodeColor = ColorMember(s, "nodeColor", style.nodeColor, id);
    style.boardColor = ColorMember(s, "boardColor", style.boardColor, id);
    style.chipSprite = StringMember(s, "chipSprite", style.chipSprite);
    style.starColor = ColorMember(s, "starColor", style.starColor, id);
    style.infinityColor = ColorMember(s, "infinityColor", style.infinityColor, id);
    style.infinityFontColor = ColorMember(s, "infinityFontColor", style.infinityFontColor, id);
    style.connectorColor = ColorMember(s, "connectorColor", style.connectorColor, id);
    style.highlightColor = ColorMember(s, "highlightColor", style.highlightColor, id);
  }
  if (auto it = document.find("badges"); it != document.end() && it->is_array()) {
    for (const Json& entry : *it) {
      if (!entry.is_object()) continue;
      auto type = BadgeTypeFromName(StringMember(entry, "type"));
      if (!type) {
        engine::Log::ErrorF("Chip bank {0}: unknown badge type '{1}'", id, StringMember(entry, "type"));
        // Without a known type the badge could not be told apart from the others, so the entry is
        // dropped and reading goes on.
        continue;
      }
      ChipAttachmentData data;
      data.type = *type;
      data.backgroundColor = ColorMember(entry, "backgroundColor", engine::Color::White(), id);
      data.mainIcon = StringMember(entry, "mainIcon");
      data.iconColor = ColorMember(entry, "iconColor", engine::Color::White(), id);
      style.badges.push_back(std::move(data));
    }
  }
  return style;
}

// The document names each template's shape; the names are checked so a typo is reported
// instead of silently giving the wrong look.
void CheckTemplateNames(const Json& document, const std::string& id) {
  static const std::pair<const char*, const char*> expected[] = {
      {"node", template_names::NODE},
      {"chip", template_names::CHIP},
      {"star", template_names::STAR},
      {"infinity", template_names::INFINITY_BLOCK},
      {"mergeEffect", template_names::MERGE_EFFECT},
      {"destroyEffect", template_names::DESTROY_EFFECT},
      {"connection", template_names::CONNECTOR},
      {"selectionHighlight", template_names::SELECTION},
      {"badge", template_names::BADGE},
  };
  auto it = document.find("templates");
  // The section is optional; without it there is nothing to compare.
  if (it == document.end() || !it->is_object()) return;
  for (const auto& [kind, shape] : expected) {
    // The expected shape is also the fallback, so a kind the document leaves out passes the check.
    const std::string named = StringMember(*it, kind, shape);
    // A wrong name is reported and nothing more: the style and the templates do not depend on this
    // result.
    if (named != shape) {
      engine::Log::ErrorF("Chip bank {0}: unknown {1} template '{2}', using '{3}'", id, kind, named, shape);
    }
  }
}

// The object name under which UpdateSpecialChip later finds an effect it has already attached. It
// holds the sprite id, so effects of different ids are kept apart.
std::string SpecialEffectName(const std::string& spriteId) { return "effect_" + spriteId; }

}  // namespace

ChipsBank::ChipsBank() : _asCurrentBank(*this) {}
ChipsBank::~ChipsBank() = default;

// Fills the bank that already exists and does not create one. Load's result is not passed on, so a
// caller that needs to know of a failure has to call Load itself.
void ChipsBank::LoadSingletonInstance(const std::string& id) {
  ChipsBank* bank = Instance();
  if (bank == nullptr) {
    engine::Log::ErrorF("No chip bank to load chips/{0} into", id);
    return;
  }
  bank->Load(id);
}

bool ChipsBank::Load(const std::string& id) {
  auto document = LoadAssetDocument("chips/" + id);
  // Leaves before any member is touched, so the bank keeps what it had.
  if (!document) return false;

  std::vector<NumberChipEntry> numbers;
  if (auto it = document->find("numberChips"); it != document->end() && it->is_array()) {
    for (const Json& entry : *it) {
      // `contains` has to come first, because reading a missing key from a constant JSON object is
      // not allowed. The number must be a whole one: 4 passes, while 4.5 and the text "4" are
      // skipped.
      if (!entry.is_object() || !entry.contains("number") || !entry["number"].is_number_integer()) {
        engine::Log::ErrorF("Chip bank {0}: a number entry without a number is skipped", id);
        continue;
      }
      NumberChipEntry chip;
      chip.number = entry["number"].get<int>();
      // Colours left out give a white chip with black text.
      chip.baseColor = ColorMember(entry, "baseColor", engine::Color::White(), id);
      chip.fontColor = ColorMember(entry, "fontColor", engine::Color::Black(), id);
      chip.sprite = StringMember(entry, "sprite");
      numbers.push_back(std::move(chip));
    }
  }

  // Read before the special chips, whose effect templates are made from this style.
  const BankStyle style = ReadStyle(*document, id);
  std::vector<SpecialChipEntry> specials;
  if (auto it = document->find("specialChips"); it != document->end() && it->is_array()) {
    for (const Json& entry : *it) {
      if (!entry.is_object()) continue;
      SpecialChipEntry special;
      special.id = StringMember(entry, "id");
      special.sprite = StringMember(entry, "sprite");
      const std::string effect = StringMember(entry, "effect");
      // Having no effect is normal and stays quiet. An unknown one is logged, but the chip is
      // still kept with its sprite.
      if (!effect.empty()) {
        special.effect = MakeEffectTemplate(effect, style);
        if (!special.effect) engine::Log::ErrorF("Chip bank {0}: unknown effect '{1}'", id, effect);
      }
      specials.push_back(std::move(special));
    }
  }

  CheckTemplateNames(*document, id);
  // Nothing below gives up with false, so the id, colours and entries change together.
  _id = id;
  _nodeColor = style.nodeColor;
  _boardColor = style.boardColor;
  _chipSprite = style.chipSprite;
  _numberChips = std::move(numbers);
  _specialChips = std::move(specials);
  InstallDefaultTemplates(*this, style);
  return true;
}

// Finds the look for any number by repeating the N loaded entries. With 10 of them, 7 stays 7, 12
// becomes 1, and 11 wraps to 0 and is raised to 1. Entries are matched by their `number`, not
// their place in the list, so a gap in the numbering gives null, as does an empty bank.
const NumberChipEntry* ChipsBank::EntryForNumber(int targetNumber) const {
  const int count = static_cast<int>(_numberChips.size());
  // Wrap into 0..N (a non-negative remainder of a division by N + 1), then keep it within 1..N+1.
  double wrapped = std::fmod(static_cast<double>(targetNumber), static_cast<double>(count + 1));
  // fmod keeps the sign of its first argument: with 10 entries, -1 stays -1 and becomes 10 here.
  if (wrapped < 0) wrapped += count + 1;
  const int k = std::clamp(static_cast<int>(wrapped), 1, count + 1);
  for (const auto& entry : _numberChips) {
    if (entry.number == k) return &entry;
  }
  return nullptr;
}

void ChipsBank::UpdateNumberChip(Chip* destinationChip, int targetNumber) {
  if (destinationChip == nullptr) return;
  const NumberChipEntry* entry = EntryForNumber(targetNumber);
  // With no matching entry the chip keeps the colours it has.
  if (entry == nullptr) return;
  destinationChip->SetBaseColor(entry->baseColor);
  destinationChip->SetLabelColor(entry->fontColor);
}

// Recolours a node that already exists: its own cell and its children named "board". The name is
// the only link to them, so renaming that child would leave it in its old colour.
void ChipsBank::RestyleNode(Node* node) const {
  if (node == nullptr || _id.empty()) return;
  if (engine::SpriteRenderer* cell = node->GetSpriteRenderer()) cell->SetColor(_nodeColor);
  for (engine::SceneObject* child : node->Object()->Children()) {
    if (child->Name() != "board") continue;
    if (auto* board = child->GetComponent<engine::SpriteRenderer>()) board->SetColor(_boardColor);
  }
}

// The chip's sprite changes here; number colours are set apart from it, in UpdateNumberChip.
void ChipsBank::RestyleChip(Chip* chip) const {
  if (chip == nullptr || chip->spriteRenderer == nullptr || _id.empty()) return;
  chip->spriteRenderer->SetSprite(_chipSprite);
}

// Gives a star the sprite and effect of a special entry. The id is looked up before the target is
// tested, so an unknown id is logged even when there is no target.
void ChipsBank::UpdateSpecialChip(GridElement* destinationChip, const std::string& spriteId) {
  auto it = std::find_if(_specialChips.begin(), _specialChips.end(),
                         [&spriteId](const SpecialChipEntry& e) { return e.id == spriteId; });
  if (it == _specialChips.end()) {
    engine::Log::Error("missing sprite for id: " + spriteId);
    return;
  }
  if (destinationChip == nullptr) return;
  // Only stars carry special sprites.
  if (!destinationChip->IsStar()) {
    engine::Log::WarningF("Special sprite {0} asked for a {1}, which has no star look", spriteId,
                          destinationChip->Name());
    return;
  }
  destinationChip->SetRendererSprite(it->sprite);
  // A recycled star comes back with the effect it got last time; one is enough.
  if (it->effect && destinationChip->Object()->FindChild(SpecialEffectName(spriteId)) == nullptr) {
    // The template is a factory and may return nothing, in which case the star just keeps its new
    // sprite.
    if (engine::SceneObject* effect = it->effect()) {
      // The name is what the search above looks for when the star is used again; without it a
      // second effect would be added.
      effect->SetName(SpecialEffectName(spriteId));
      effect->SetParent(destinationChip->Object());
    }
  }
}

// Handles any attachment type, not just coins. The template makes the badge on the target's
// object, the type is set, and a linker component added to the same object is given the badge.
void ChipsBank::LinkCoin(GridElement* target, ChipAttachmentType type) {
  if (target == nullptr || !_badgeTemplate) return;
  ChipAttachment* badge = _badgeTemplate(target->Object());
  // Checked before the linker is added, so a target without a badge gets no idle linker.
  if (badge == nullptr) return;
  badge->Init(type);
  auto* linker = target->Object()->AddComponent<ChipAttachmentLinker>();
  linker->Link(badge);
}

}  // namespace game
