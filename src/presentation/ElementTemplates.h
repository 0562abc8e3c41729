#pragma once
// The board's element shapes, built in code: a rounded chip body with a darker rim and the
// number on top, a cell background, a star, the infinity block, the badge, the group connector,
// the selection ring and the two effect bursts. A chip bank document names its shapes and
// colours; these builders turn that into templates.
#include <string>
#include <vector>

#include "board/ChipAttachment.h"
#include "platform/core/Math.h"
#include "presentation/ChipsBank.h"

namespace game {

// The colours and shape names a bank document gives its templates.
struct BankStyle {
  engine::Color nodeColor = engine::Color::FromBytes(0x3B, 0x42, 0x52);
  std::string chipSprite = "chip_rounded";
  engine::Color starColor = engine::Color::FromBytes(0xFF, 0xC1, 0x07);
  engine::Color infinityColor = engine::Color::FromBytes(0x26, 0x32, 0x38);
  engine::Color infinityFontColor = engine::Color::FromBytes(0xFF, 0xD5, 0x4F);
  engine::Color connectorColor = engine::Color::FromBytes(0xEC, 0xEF, 0xF1);
  engine::Color highlightColor = engine::Color(1.0f, 1.0f, 1.0f, 0.7f);
  std::vector<ChipAttachmentData> badges;
};

// The template kinds a bank document may name, with the shape each one builds.
namespace template_names {
inline constexpr const char* NODE = "node_cell";
inline constexpr const char* CHIP = "number_chip";
inline constexpr const char* STAR = "star_chip";
inline constexpr const char* INFINITY_BLOCK = "infinity_block";
inline constexpr const char* MERGE_EFFECT = "merge_burst";
inline constexpr const char* DESTROY_EFFECT = "destroy_burst";
inline constexpr const char* CONNECTOR = "group_connector";
inline constexpr const char* SELECTION = "selection_ring";
inline constexpr const char* BADGE = "chip_badge";
inline constexpr const char* STAR_SPARKLE = "star_sparkle";
}  // namespace template_names

ElementTemplate<Node> MakeNodeTemplate(const BankStyle& style);
ElementTemplate<Chip> MakeChipTemplate(const BankStyle& style);
ElementTemplate<Star> MakeStarTemplate(const BankStyle& style);
ElementTemplate<Infinity> MakeInfinityTemplate(const BankStyle& style);
// The seasonal pumpkin: an orange body with the small growing fruit on it ("smallPumpkin").
ElementTemplate<Pumpkin> MakePumpkinTemplate(const BankStyle& style);
BadgeTemplate MakeBadgeTemplate(const BankStyle& style);
SceneTemplate MakeMergeEffectTemplate(const BankStyle& style);
SceneTemplate MakeDestroyEffectTemplate(const BankStyle& style);
SceneTemplate MakeConnectorTemplate(const BankStyle& style);
SceneTemplate MakeSelectionTemplate(const BankStyle& style);
// A named effect for special entries ("star_sparkle"); empty for an unknown name.
SceneTemplate MakeEffectTemplate(const std::string& name, const BankStyle& style);

// Gives a bank every template built from the style (what a bank document without its own
// template names gets).
void InstallDefaultTemplates(ChipsBank& bank, const BankStyle& style);

}  // namespace game
