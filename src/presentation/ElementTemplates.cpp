#include "presentation/ElementTemplates.h"

#include "board/Chip.h"
#include "board/GridElement.h"
#include "board/Table.h"
#include "board/Unique.h"
#include "platform/scene/Collider2D.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/TextLabel.h"

namespace game {

namespace {

// Sizes in world units; a cell is 1.1 wide, so chips leave a small gap between them.
constexpr float CHIP_SIZE = 1.0f;
constexpr float RIM_SIZE = 1.04f;
constexpr float NODE_SIZE = 1.02f;
constexpr float CELL_PITCH = 1.1f;
// Sorting orders within "Default": nodes under chips, the rim under the body, the label above.
constexpr int BOARD_ORDER = -1;
constexpr int NODE_ORDER = 0;
constexpr int RIM_ORDER = 2;
constexpr int CHIP_ORDER = 3;

engine::Color Darker(engine::Color c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }
// `amount` of the way from `c` to white.
engine::Color Lighter(engine::Color c, float amount) {
  return {c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount, c.a};
}

engine::SpriteRenderer* AddRenderer(engine::SceneObject* object, engine::SpriteShape shape, engine::Color color,
                                    engine::Vec2 size, int order) {
  auto* renderer = object->AddComponent<engine::SpriteRenderer>();
  renderer->SetShape(shape);
  renderer->SetColor(color);
  renderer->SetSize(size);
  renderer->SetSorting("Default", order);
  return renderer;
}

// A darker outline under the body that falls a little below it, a soft shadow on the board, so
// every chip reads as lying on its cell whatever its colour.
void AddRim(engine::SceneObject* parent, engine::Color color) {
  engine::Scene& scene = engine::Scene::Get();
  engine::SceneObject* rim = scene.CreateObject("rim", parent);
  rim->SetLocalPosition({0.0f, -0.035f, 0.0f});
  AddRenderer(rim, engine::SpriteShape::RoundedRect, color, {RIM_SIZE, RIM_SIZE}, RIM_ORDER);
}

engine::TextLabel* AddLabel(engine::SceneObject* parent, engine::Color color, int order) {
  engine::SceneObject* labelObject = engine::Scene::Get().CreateObject("label", parent);
  auto* label = labelObject->AddComponent<engine::TextLabel>();
  label->SetColor(color);
  label->SetBold(true);
  label->SetFontSize(0.5f);
  label->SetSize({CHIP_SIZE, CHIP_SIZE});
  label->SetRichText(false);
  label->SetSortingLayerName("Default");
  label->SetSortingOrder(order);
  return label;
}

}  // namespace

ElementTemplate<Node> MakeNodeTemplate(const BankStyle& style) {
  return [style]() -> Node* {
    engine::SceneObject* object = engine::Scene::Get().CreateObject("Node");
    auto* renderer =
        AddRenderer(object, engine::SpriteShape::RoundedRect, style.nodeColor, {NODE_SIZE, NODE_SIZE}, NODE_ORDER);
    // The board under the cell: the cells' pieces together make one board that frames the chips.
    engine::SceneObject* board = engine::Scene::Get().CreateObject("board", object);
    AddRenderer(board, engine::SpriteShape::Rect, style.boardColor, {CELL_PITCH, CELL_PITCH}, BOARD_ORDER);
    auto* node = object->AddComponent<Node>();
    node->SetSpriteRenderer(renderer);
    return node;
  };
}

ElementTemplate<Chip> MakeChipTemplate(const BankStyle& style) {
  return [style]() -> Chip* {
    engine::SceneObject* object = engine::Scene::Get().CreateObject("Chip");
    AddRim(object, engine::Color(0.0f, 0.0f, 0.0f, 0.32f));
    auto* body = AddRenderer(object, engine::SpriteShape::RoundedRect, engine::Color::White(), {CHIP_SIZE, CHIP_SIZE},
                             CHIP_ORDER);
    body->SetSprite(style.chipSprite);
    object->AddComponent<engine::BoxCollider2D>(engine::Vec2{CHIP_SIZE, CHIP_SIZE});
    auto* chip = object->AddComponent<Chip>();
    chip->spriteRenderer = body;
    chip->SetSpriteRenderer(body);
    chip->label = AddLabel(object, engine::Color::Black(), CHIP_ORDER + 1);
    // The number sits on the tile's face, which is raised a little above its lower edge.
    chip->label->Object()->SetLocalPosition({0.0f, 0.02f, 0.0f});
    return chip;
  };
}

ElementTemplate<Star> MakeStarTemplate(const BankStyle& style) {
  return [style]() -> Star* {
    engine::SceneObject* object = engine::Scene::Get().CreateObject("Star");
    AddRim(object, Darker(style.starColor, 0.55f));
    auto* body = AddRenderer(object, engine::SpriteShape::Circle, style.starColor, {CHIP_SIZE, CHIP_SIZE}, CHIP_ORDER);
    object->AddComponent<engine::BoxCollider2D>(engine::Vec2{CHIP_SIZE, CHIP_SIZE});
    auto* star = object->AddComponent<Star>();
    star->SetSpriteRenderer(body);
    return star;
  };
}

ElementTemplate<Infinity> MakeInfinityTemplate(const BankStyle& style) {
  return [style]() -> Infinity* {
    engine::SceneObject* object = engine::Scene::Get().CreateObject("Infinity");
    AddRim(object, Darker(style.infinityFontColor, 0.8f));
    auto* body =
        AddRenderer(object, engine::SpriteShape::RoundedRect, style.infinityColor, {CHIP_SIZE, CHIP_SIZE}, CHIP_ORDER);
    object->AddComponent<engine::BoxCollider2D>(engine::Vec2{CHIP_SIZE, CHIP_SIZE});
    auto* block = object->AddComponent<Infinity>();
    block->SetSpriteRenderer(body);
    AddLabel(object, style.infinityFontColor, CHIP_ORDER + 1)->SetText("\xE2\x88\x9E");  // the infinity sign
    return block;
  };
}

ElementTemplate<Pumpkin> MakePumpkinTemplate(const BankStyle& style) {
  return [style]() -> Pumpkin* {
    engine::Scene& scene = engine::Scene::Get();
    engine::SceneObject* object = scene.CreateObject("Pumpkin");
    const engine::Color orange = engine::Color::FromBytes(0xF5, 0x7C, 0x00);
    AddRim(object, Darker(orange, 0.7f));
    auto* body = AddRenderer(object, engine::SpriteShape::Circle, orange, {CHIP_SIZE, CHIP_SIZE}, CHIP_ORDER);
    object->AddComponent<engine::BoxCollider2D>(engine::Vec2{CHIP_SIZE, CHIP_SIZE});
    auto* pumpkin = object->AddComponent<Pumpkin>();
    pumpkin->SetSpriteRenderer(body);
    engine::SceneObject* fruit = scene.CreateObject("smallPumpkin", object);
    AddRenderer(fruit, engine::SpriteShape::Circle, engine::Color::FromBytes(0x7C, 0xB3, 0x42), {0.5f, 0.5f},
                CHIP_ORDER + 1);
    pumpkin->SetFruit(fruit);
    (void)style;
    return pumpkin;
  };
}

BadgeTemplate MakeBadgeTemplate(const BankStyle& style) {
  return [style](engine::SceneObject* parent) -> ChipAttachment* {
    engine::Scene& scene = engine::Scene::Get();
    engine::SceneObject* object = scene.CreateObject("Badge", parent);
    // Top-right corner of the chip, above its label.
    object->SetLocalPosition({0.32f, 0.32f, 0.0f});
    auto* background =
        AddRenderer(object, engine::SpriteShape::Circle, engine::Color::White(), {0.4f, 0.4f}, CHIP_ORDER + 2);
    engine::SceneObject* icon = scene.CreateObject("icon", object);
    auto* main = AddRenderer(icon, engine::SpriteShape::Circle, engine::Color::White(), {0.3f, 0.3f}, CHIP_ORDER + 3);
    auto* badge = object->AddComponent<ChipAttachment>();
    badge->SetLook(background, main, style.badges);
    return badge;
  };
}

SceneTemplate MakeMergeEffectTemplate(const BankStyle& style) {
  return [style]() -> engine::SceneObject* {
    engine::SceneObject* object = engine::Scene::Get().CreateObject("MergeEffect");
    auto* emitter = object->AddComponent<engine::ParticleEmitter>();
    emitter->SetStartColor(style.highlightColor);
    emitter->SetLifetime(0.5f);
    emitter->SetSpeed(2.5f);
    return object;
  };
}

SceneTemplate MakeDestroyEffectTemplate(const BankStyle& style) {
  return [style]() -> engine::SceneObject* {
    engine::SceneObject* object = engine::Scene::Get().CreateObject("DestroyEffect");
    auto* emitter = object->AddComponent<engine::ParticleEmitter>();
    emitter->SetStartColor(style.nodeColor);
    emitter->SetLifetime(0.7f);
    emitter->SetSpeed(3.5f);
    return object;
  };
}

SceneTemplate MakeConnectorTemplate(const BankStyle& style) {
  return [style]() -> engine::SceneObject* {
    engine::SceneObject* object = engine::Scene::Get().CreateObject("Connector");
    // A thick link across the gap, lying over both chips' edges (under their numbers), with a dark
    // outline so it reads on every chip colour.
    // The outline is the link's own renderer; the bright bar is its child, drawn over it.
    AddRenderer(object, engine::SpriteShape::RoundedRect, engine::Color(0.0f, 0.0f, 0.0f, 0.55f), {0.56f, 0.3f},
                CHIP_ORDER + 1)
        ->SetSprite("pill");
    engine::SceneObject* bar = engine::Scene::Get().CreateObject("bar", object);
    AddRenderer(bar, engine::SpriteShape::RoundedRect, style.connectorColor, {0.48f, 0.2f}, CHIP_ORDER + 1)
        ->SetSprite("pill");
    return object;
  };
}

SceneTemplate MakeSelectionTemplate(const BankStyle& style) {
  return [style]() -> engine::SceneObject* {
    // Under the held chip (drawn 8 % larger, see Table::LIFT_SCALE): a glow around it and a soft
    // shadow that falls down and to the right onto the board, so it reads as picked up.
    engine::SceneObject* object = engine::Scene::Get().CreateObject("SelectionHighlight");
    AddRenderer(object, engine::SpriteShape::RoundedRect, style.highlightColor, {1.22f, 1.22f}, RIM_ORDER - 1);
    engine::SceneObject* shadow = engine::Scene::Get().CreateObject("shadow", object);
    shadow->SetLocalPosition({0.08f, -0.16f, 0.0f});
    // Over the chips around it, just under the lifted one (whose rim is lifted to RIM_ORDER + 10).
    AddRenderer(shadow, engine::SpriteShape::RoundedRect, engine::Color(0.05f, 0.04f, 0.12f, 0.30f), {1.1f, 1.1f},
                RIM_ORDER + Table::LIFT_ORDER - 1);
    return object;
  };
}

namespace {

// A star on the board glints now and then: a few sparks off its emitter every so often, on
// frame time, so a scripted run sparkles the same way every time. Only the picture: the sparks
// touch nothing the game reads.
class StarGlint final : public engine::Component {
 public:
  static constexpr float INTERVAL = 1.1f;
  static constexpr int SPARKS = 4;

 protected:
  void Update(float dt) override {
    _wait -= dt;
    if (_wait > 0.0f) return;
    _wait += INTERVAL;
    if (auto* emitter = GetComponent<engine::ParticleEmitter>()) emitter->Emit(SPARKS);
  }

 private:
  float _wait = INTERVAL * 0.5f;
};

}  // namespace

SceneTemplate MakeEffectTemplate(const std::string& name, const BankStyle& style) {
  if (name == template_names::STAR_SPARKLE) {
    return [style]() -> engine::SceneObject* {
      engine::SceneObject* object = engine::Scene::Get().CreateObject("StarSparkle");
      auto* emitter = object->AddComponent<engine::ParticleEmitter>();
      emitter->SetStartColor(Lighter(style.starColor, 0.85f));
      emitter->SetLifetime(0.6f);
      emitter->SetSpeed(0.8f);
      emitter->SetParticleSize(0.15f);
      emitter->SetSortingLayerName("Default");
      emitter->SetSortingOrder(CHIP_ORDER + 2);
      object->AddComponent<StarGlint>();
      return object;
    };
  }
  if (name == template_names::MERGE_EFFECT) return MakeMergeEffectTemplate(style);
  if (name == template_names::DESTROY_EFFECT) return MakeDestroyEffectTemplate(style);
  return {};
}

void InstallDefaultTemplates(ChipsBank& bank, const BankStyle& style) {
  bank.SetNodeTemplate(MakeNodeTemplate(style));
  bank.SetChipTemplate(MakeChipTemplate(style));
  bank.SetStarTemplate(MakeStarTemplate(style));
  bank.SetInfinityTemplate(MakeInfinityTemplate(style));
  bank.SetMergeEffectTemplate(MakeMergeEffectTemplate(style));
  bank.SetDestroyEffectTemplate(MakeDestroyEffectTemplate(style));
  bank.SetConnectionTemplate(MakeConnectorTemplate(style));
  bank.SetSelectionHighlightTemplate(MakeSelectionTemplate(style));
  bank.SetBadgeTemplate(MakeBadgeTemplate(style));
}

}  // namespace game
