/*
 * Supplies a prefab as a function that, each time it runs, builds a one-sprite coin under the
 * given parent and returns its root.
 */
#include "ui/rewards/AnimCoin.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"

namespace game {

engine::Prefab AnimCoin::Template() {
  // Captures nothing, so the returned prefab can outlive this call.
  return [](engine::Scene& scene, engine::SceneObject* parent) {
    engine::SceneObject* coin = scene.CreateObject(OBJECT_NAME, parent);
    coin->SetLayer(engine::RenderLayer::UI);
    auto* sprite = coin->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite("coin");
    sprite->SetShape(engine::SpriteShape::Circle);
    sprite->SetColor({1.0f, 0.77f, 0.20f, 1.0f});
    sprite->SetSize({SIZE, SIZE});
    sprite->SetSorting("UI", 100);
    return coin;
  };
}

}  // namespace game
