// One frame of a busy scene: 1,000 objects (board cells, chips with number labels, effects and an
// interface with images and labels), a few hundred components updating every frame, and the
// draw list rebuilt. The target is well under 0.2 ms a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/scene/All.h"

namespace {

using namespace engine;

// Something that moves every frame, like a chip that follows the finger.
class Wobble final : public Component {
 protected:
  void Update(float dt) override {
    _t += dt;
    Vec3 p = Object()->LocalPosition();
    p.y += (_t - static_cast<float>(static_cast<int>(_t))) < 0.5f ? 0.001f : -0.001f;
    Object()->SetLocalPosition(p);
  }

 private:
  float _t = 0.0f;
};

struct BusyScene {
  Runtime runtime;
  int objects = 0;

  BusyScene() {
    Scene& scene = runtime.GetScene();
    SceneObject* cam = scene.CreateObject("Main Camera");
    auto* camera = cam->AddComponent<Camera>();
    camera->SetOrthographicSize(9.6f);
    camera->SetScreenSize({1080, 1920});
    ++objects;

    // The board: 6 x 8 cells, a chip with a label on 200 of them (some stacked cells are reused).
    SceneObject* board = scene.CreateObject("Table");
    ++objects;
    for (int i = 0; i < 400; ++i) {
      SceneObject* node = scene.CreateObject("node", board);
      node->SetLocalPosition({1.1f * static_cast<float>(i % 6), 1.1f * static_cast<float>((i / 6) % 8), 0});
      node->AddComponent<SpriteRenderer>()->SetSorting("Default", 0);
      ++objects;
    }
    for (int i = 0; i < 200; ++i) {
      SceneObject* chip = scene.CreateObject("chip", board);
      chip->SetLocalPosition({1.1f * static_cast<float>(i % 6), 1.1f * static_cast<float>((i / 6) % 8), 0});
      auto* body = chip->AddComponent<SpriteRenderer>();
      body->SetSorting("Default", 3);
      body->SetShape(SpriteShape::RoundedRect);
      chip->AddComponent<BoxCollider2D>();
      chip->AddComponent<Wobble>();
      if (i % 10 == 0) chip->SetLayer(RenderLayer::HIGHLIGHT);
      SceneObject* label = scene.CreateObject("label", chip);
      auto* text = label->AddComponent<TextLabel>();
      text->SetText(std::to_string(1 + i % 20));
      text->SetSortingOrder(4);
      objects += 2;
    }
    // Effects flying on the UI layer.
    for (int i = 0; i < 48; ++i) {
      SceneObject* fx = scene.CreateObject("fx");
      fx->SetLayer(RenderLayer::UI);
      fx->AddComponent<SpriteRenderer>()->SetSorting("UI", i);
      fx->AddComponent<Wobble>();
      ++objects;
    }
    // The interface: panels with a group opacity, images and labels.
    SceneObject* canvas = scene.CreateUIObject("Canvas", nullptr);
    canvas->AddComponent<Canvas>();
    ++objects;
    for (int p = 0; p < 10; ++p) {
      SceneObject* panel = scene.CreateUIObject("panel" + std::to_string(p), canvas);
      panel->GetRectTransform()->Stretch();
      panel->AddComponent<GroupOpacity>()->SetAlpha(0.9f);
      ++objects;
      for (int k = 0; k < 34; ++k) {
        SceneObject* e = scene.CreateUIObject("e", panel);
        e->GetRectTransform()->Place({0.5f, 0.5f}, {static_cast<float>(k * 20), 0}, {100, 40});
        if (k % 3 == 0) {
          e->AddComponent<TextLabel>()->SetText("<b>Best</b> <color=#FFD700>1200</color>");
        } else {
          e->AddComponent<Image>();
        }
        if (k % 5 == 0) e->AddComponent<Wobble>();
        ++objects;
      }
    }
    runtime.RunFrames(2);  // let the vectors reach their size
  }
};

void BM_SceneFrame(benchmark::State& state) {
  BusyScene s;
  for (auto _ : state) {
    s.runtime.Frame(1.0f / 60.0f);
    benchmark::DoNotOptimize(s.runtime.GetDrawList().Size());
  }
  state.counters["objects"] = s.objects;
  state.counters["drawn"] = static_cast<double>(s.runtime.GetDrawList().Size());
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

void BM_SceneUpdateOnly(benchmark::State& state) {
  BusyScene s;
  for (auto _ : state) {
    s.runtime.GetScene().Update(1.0f / 60.0f);
    s.runtime.GetScene().LateUpdate(1.0f / 60.0f);
  }
}
BENCHMARK(BM_SceneUpdateOnly)->Unit(benchmark::kMicrosecond);

void BM_DrawListBuild(benchmark::State& state) {
  BusyScene s;
  DrawList list;
  for (auto _ : state) {
    list.Build(s.runtime.GetScene());
    benchmark::DoNotOptimize(list.Size());
  }
}
BENCHMARK(BM_DrawListBuild)->Unit(benchmark::kMicrosecond);

void BM_PressHitTest(benchmark::State& state) {
  BusyScene s;
  EventSystem& events = s.runtime.GetEventSystem();
  for (auto _ : state) benchmark::DoNotOptimize(events.Raycast({540, 960}));
}
BENCHMARK(BM_PressHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
