// How long drawing one frame takes: a full board (48 chips with numbers, badges, a burst) under a
// dialog with text, buttons, a bar and a ring, drawn by the software renderer into memory, and
// (when a display is there) by the GPU renderer into a hidden window.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <SDL.h>

#include "platform/scene/All.h"
#include "platform/scene/DrawListFingerprint.h"
#include "platform/sdl/DrawListRenderer.h"
#include "platform/sdl/OffscreenRenderer.h"

namespace {

using namespace engine;

const Color CHIP_COLOURS[6] = {Color::FromBytes(0xFF, 0x8A, 0x65), Color::FromBytes(0x6A, 0x1B, 0x9A),
                               Color::FromBytes(0x00, 0x69, 0x5C), Color::FromBytes(0xF4, 0x51, 0x1E),
                               Color::FromBytes(0x4D, 0xD0, 0xE1), Color::FromBytes(0xFD, 0xD8, 0x35)};

// The scene of a busy moment: every cell taken, a dialog over it, particles flying.
struct BusyScene {
  Runtime runtime;
  explicit BusyScene(Vec2 screen, bool shaking = false) {
    Scene& scene = runtime.GetScene();
    SceneObject* cam = scene.CreateObject("Main Camera");
    auto* camera = cam->AddComponent<Camera>();
    camera->SetOrthographicSize(6.8f);
    camera->SetScreenSize(screen);
    camera->SetBackgroundColor(Color::FromBytes(0xF3, 0xF5, 0xF9));
    cam->SetLocalPosition({2.75f, 4.55f, -10.0f});
    for (int x = 0; x < 6; ++x) {
      for (int y = 0; y < 8; ++y) {
        SceneObject* cell = scene.CreateObject("cell");
        cell->SetLocalPosition({x * 1.1f, y * 1.1f, 0.0f});
        auto* c = cell->AddComponent<SpriteRenderer>();
        c->SetShape(SpriteShape::RoundedRect);
        c->SetColor(Color::FromBytes(0xEA, 0xEE, 0xF4));
        SceneObject* chip = scene.CreateObject("chip", cell);
        auto* body = chip->AddComponent<SpriteRenderer>();
        body->SetShape(SpriteShape::RoundedRect);
        body->SetColor(CHIP_COLOURS[(x + y) % 6]);
        body->SetSortingOrder(2);
        if (shaking && (x * 8 + y) % 7 == 0) chip->SetLocalRotation(8.0f);  // a few chips shaking
        auto* number = scene.CreateObject("number", chip)->AddComponent<TextLabel>();
        number->SetText(std::to_string(1 + (x * 8 + y) % 20));
        number->SetFontSize(0.5f);
        number->SetBold(true);
        number->SetSortingOrder(3);
        if ((x + 2 * y) % 9 == 0) {
          SceneObject* badge = scene.CreateObject("badge", chip);
          badge->SetLocalPosition({0.34f, 0.34f, 0.0f});
          auto* b = badge->AddComponent<SpriteRenderer>();
          b->SetShape(SpriteShape::Circle);
          b->SetSize({0.3f, 0.3f});
          b->SetColor(Color::FromBytes(0xFF, 0xC1, 0x07));
          b->SetSortingOrder(4);
        }
      }
    }
    for (int i = 0; i < 2; ++i) {
      SceneObject* burst = scene.CreateObject("burst");
      burst->SetLocalPosition({1.1f + i * 3.3f, 2.2f, 0.0f});
      auto* emitter = burst->AddComponent<ParticleEmitter>();
      emitter->SetSeed(static_cast<std::uint64_t>(i + 1));
      emitter->SetLifetime(1000.0f);
      emitter->Emit(40, Color::FromBytes(0xFF, 0xC1, 0x07));
      emitter->Simulate(0.2f);
    }
    SceneObject* ui = scene.CreateUIObject("Hud", nullptr);
    ui->AddComponent<Canvas>();
    auto place = [&](const char* name, SceneObject* parent, Vec2 at, Vec2 size) {
      SceneObject* o = scene.CreateUIObject(name, parent);
      o->GetRectTransform()->Place({0.5f, 0.5f}, at, size);
      return o;
    };
    auto image = [](SceneObject* o, const char* sprite, Color color) {
      auto* i = o->AddComponent<Image>();
      i->SetSprite(sprite);
      i->SetColor(color);
      return i;
    };
    auto label = [](SceneObject* o, const char* text, float size, Color color) {
      auto* t = o->AddComponent<TextLabel>();
      t->SetText(text);
      t->SetFontSize(size);
      t->SetColor(color);
      return t;
    };
    label(place("score", ui, {0.0f, 770.0f}, {600.0f, 120.0f}), "12480", 112.0f, Color::FromBytes(0x2B, 0x34, 0x45));
    image(place("dim", ui, {0.0f, 0.0f}, {1080.0f, 1920.0f}), "", Color(0.0f, 0.0f, 0.0f, 0.5f));
    SceneObject* dialog = place("dialog", ui, {0.0f, 0.0f}, {900.0f, 900.0f});
    image(dialog, "panel", Color::White());
    label(place("title", dialog, {0.0f, 330.0f}, {800.0f, 100.0f}), "<b>Continue?</b>", 80.0f,
          Color::FromBytes(0x2B, 0x34, 0x45));
    label(place("text", dialog, {0.0f, 150.0f}, {760.0f, 220.0f}),
          "Watch a short video or pay <color=#FFA000><b>90</b></color> coins to clear three rows and play on.", 44.0f,
          Color::FromBytes(0x7A, 0x86, 0x99));
    Image* ring =
        image(place("ring", dialog, {0.0f, -60.0f}, {160.0f, 160.0f}), "ring", Color::FromBytes(0x29, 0x79, 0xFF));
    ring->SetFillMethod(FillMethod::Radial360);
    ring->SetFillAmount(0.65f);
    Image* bar =
        image(place("bar", dialog, {0.0f, -200.0f}, {700.0f, 36.0f}), "bar", Color::FromBytes(0xFF, 0xC1, 0x07));
    bar->SetFillMethod(FillMethod::Horizontal);
    bar->SetFillAmount(0.4f);
    for (int i = 0; i < 2; ++i) {
      SceneObject* button = place("button", dialog, {i == 0 ? -200.0f : 200.0f, -340.0f}, {340.0f, 120.0f});
      image(button, "button", i == 0 ? Color::FromBytes(0x43, 0xA0, 0x47) : Color::FromBytes(0xFF, 0xC1, 0x07));
      label(place("text", button, {0.0f, 0.0f}, {320.0f, 100.0f}), i == 0 ? "Watch" : "90 coins", 48.0f,
            Color::White());
    }
    runtime.Frame(1.0f / 60.0f);
  }
};

// Arguments: the frame's width (540 is the default window, 1080 a phone's full resolution), and
// whether seven chips are turned mid-shake (turned shapes and glyphs go through SDL's slower path).
void BM_DrawBusyFrameSoftware(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = width * 16 / 9;
  BusyScene scene({static_cast<float>(width), static_cast<float>(height)}, state.range(1) != 0);
  auto target = OffscreenRenderer::Create(width, height);
  if (!target) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  target->Render(scene.runtime.GetDrawList());  // warm the glyph and shape caches
  for (auto _ : state) {
    target->Render(scene.runtime.GetDrawList());
  }
  state.counters["items"] = static_cast<double>(scene.runtime.GetDrawList().Size());
}
BENCHMARK(BM_DrawBusyFrameSoftware)
    ->Args({360, 0})
    ->Args({540, 0})
    ->Args({540, 1})
    ->Args({720, 0})
    ->Args({1080, 0})
    ->Args({1440, 0})
    ->Unit(benchmark::kMicrosecond);

// What the window spends to learn that a frame needs no drawing: the draw list's fingerprint.
void BM_DrawListFingerprint(benchmark::State& state) {
  BusyScene scene({540.0f, 960.0f});
  const DrawList& list = scene.runtime.GetDrawList();
  for (auto _ : state) benchmark::DoNotOptimize(DrawListFingerprint(list));
  state.counters["items"] = static_cast<double>(list.Size());
}
BENCHMARK(BM_DrawListFingerprint)->Unit(benchmark::kMicrosecond);

// The frame loop's own part: input, updates, and rebuilding the draw list of the same scene.
void BM_FrameLoopBusyScene(benchmark::State& state) {
  BusyScene scene({540.0f, 960.0f});
  for (auto _ : state) scene.runtime.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameLoopBusyScene)->Unit(benchmark::kMicrosecond);

// The GPU renderer (OpenGL through Mesa under Xvfb), into a hidden window: the CPU time is what
// the game's thread spends handing the frame over, the real time includes the driver's work.
void BM_DrawBusyFrameGpu(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (renderer == nullptr) {
    state.SkipWithError("no GPU renderer");
  } else {
    BusyScene scene({540.0f, 960.0f});
    {
      DrawListRenderer drawer(renderer);
      drawer.Render(scene.runtime.GetDrawList());
      SDL_RenderPresent(renderer);
      for (auto _ : state) {
        drawer.Render(scene.runtime.GetDrawList());
        SDL_RenderPresent(renderer);
      }
    }
    SDL_DestroyRenderer(renderer);
  }
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_DrawBusyFrameGpu)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
