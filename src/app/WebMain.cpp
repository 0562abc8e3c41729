// Entry point of the browser build: the same game and window as the desktop, one frame per
// animation frame of the page. The page (web/pre.js) has mounted the saved files on /data and
// loaded them before main() runs, and it writes them back after every change.
//
// There are no threads here: the local services' jobs run from the frame loop, and nothing may
// sleep (that would block the page).
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/WebHttp.h"
#include "flow/MergeGameHost.h"
#include "persistence/Settings.h"
#include "platform/core/Current.h"
#include "platform/EngineContext.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/HostSession.h"
#include "platform/headless/SceneQuery.h"
#include "platform/core/Log.h"
#include "platform/headless/StateDump.h"
#include "platform/core/Current.h"
#include "platform/services/AnalyticsUploader.h"
#include "platform/services/UrlOpener.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/WindowHost.h"

extern "C" {
// From web/sdl-helpers.js: pulls in the page helpers SDL's audio code calls.
void merge_web_link_sdl_helpers();
void merge_web_keep_drawing_buffer();
}

// A link in a new tab (a mail link goes to the mail program from there). The tap that asked for
// it was a frame ago, well within the browser's allowance for opening a tab after a touch.
// clang-format off
EM_JS(void, merge_web_open_link, (const char* url), {
  window.open(UTF8ToString(url), '_blank', 'noopener');
});
// clang-format on

namespace {

using namespace engine;

class BrowserUrlOpener final : public IUrlOpener {
 public:
  void OpenUrl(const std::string& url) override {
    Log::Info("Opening link: " + url);
    merge_web_open_link(url.c_str());
  }
};

struct WebGame {
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<EngineContext> context;
  std::unique_ptr<GameHost> game;
  std::unique_ptr<WindowHost> host;
  bool backHeld = false;
  bool running = true;
  // The frame loop: one frame per animation frame while the screen changes; while it stands
  // still, no animation frame is asked for until a timer (the game's next frame due) or an
  // input event wakes the loop.
  bool frameRequested = false;
  long timer = 0;  // the pending wake-up, or 0
  // CPU time of the frames, for the page's figures.
  double frameMsTotal = 0.0;
  double frameMsMax = 0.0;
  long frames = 0;
  std::string text;  // the last text handed to the page
};

WebGame* web = nullptr;

// The page's safe-area insets (notch, rounded corners, home bar) in CSS pixels, as the page last
// reported them (web/pre.js, on start and on every resize or rotation).
float safeTopCss = 0.0f;
float safeBottomCss = 0.0f;
float safeLeftCss = 0.0f;
float safeRightCss = 0.0f;
// The browser's prefers-reduced-motion, as the page last reported it: no shakes or bursts.
bool prefersReducedMotion = false;

// The screen size and the insets in the canvas's own pixels, on the camera before the frame, so
// the interface lays itself out in the band between the insets from the first frame on.
void ApplySafeArea() {
  Scene& scene = web->context->GetScene();
  Camera* camera = scene.MainCamera();
  if (camera == nullptr) return;
  const Vec2 output = web->window->OutputSize();
  int cssWidth = 0, cssHeight = 0;
  SDL_GetWindowSize(web->window->Window(), &cssWidth, &cssHeight);
  if (output.y <= 0.0f || cssHeight <= 0) return;
  SetScreenSize(scene, output);
  const float pixelsPerCss = output.y / static_cast<float>(cssHeight);
  const float top = safeTopCss * pixelsPerCss;
  const float bottom = safeBottomCss * pixelsPerCss;
  const float left = safeLeftCss * pixelsPerCss;
  const float right = safeRightCss * pixelsPerCss;
  if (camera->SafeAreaTop() != top || camera->SafeAreaBottom() != bottom || camera->SafeAreaLeft() != left ||
      camera->SafeAreaRight() != right) {
    camera->SetSafeArea(top, bottom, left, right);
  }
}

void Stop() {
  web->running = false;
  if (web->timer != 0) emscripten_clear_timeout(web->timer);
  web->timer = 0;
  web->host.reset();
  web->game->Stop();
  // The game asked to quit: leave the page the way the browser's back would.
  // clang-format off
  EM_ASM({ if (Module.onGameQuit) Module.onGameQuit(); });
  // clang-format on
}

void Tick() {
  if (!web->running) return;
  const double start = emscripten_get_now();
  ApplySafeArea();
  if (engine::Current<game::Settings>::TryGet() != nullptr)
    game::Settings::SetHostPrefersReducedMotion(prefersReducedMotion);
  if (web->backHeld) {
    web->context->Frames().GetInput().QueueKeyUp(Key::Back);
    web->backHeld = false;
  }
  const bool more = web->host->Frame();
  const double spent = emscripten_get_now() - start;
  // clang-format off
  if (web->frames == 0) EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
  // clang-format on
  ++web->frames;
  web->frameMsTotal += spent;
  if (spent > web->frameMsMax) web->frameMsMax = spent;
  if (!more) Stop();
}

EM_BOOL OnAnimationFrame(double, void*);

void RequestFrame() {
  if (web->timer != 0) {
    emscripten_clear_timeout(web->timer);
    web->timer = 0;
  }
  if (web->frameRequested || !web->running) return;
  web->frameRequested = true;
  emscripten_request_animation_frame(OnAnimationFrame, nullptr);
}

void OnWakeTimer(void*) {
  web->timer = 0;
  RequestFrame();
}

EM_BOOL OnAnimationFrame(double, void*) {
  web->frameRequested = false;
  if (!web->running) return EM_FALSE;
  Tick();
  if (!web->running) return EM_FALSE;
  const double wait = web->host->WaitBeforeNextFrame();
  if (wait <= 0.0) {
    RequestFrame();
  } else {
    web->timer = emscripten_set_timeout(OnWakeTimer, wait * 1000.0, nullptr);
  }
  return EM_FALSE;
}

// Every event SDL takes in (touch, mouse, keys, resize, focus) wakes a sleeping loop at once.
int WakeOnEvent(void*, SDL_Event*) {
  if (web != nullptr && web->running && web->timer != 0) RequestFrame();
  return 0;
}

// The event uploader's clock: a batch goes when one is due (every few seconds while events wait),
// whether or not the game draws frames.
void PumpAnalytics(void*) {
  if (auto* uploader = Current<AnalyticsUploader>::TryGet()) uploader->Pump(emscripten_get_now() / 1000.0);
}

// The page's arguments are the command line's options that make sense here (seed, ads, clock).
CommandLine ParsePageArguments(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  CommandLineResult parsed = ParseCommandLine(args);
  if (parsed.error) {
    std::fprintf(stderr, "merge-game: page arguments ignored: %s\n", parsed.error->c_str());
    return CommandLine{};
  }
  CommandLine line = parsed.options;
  line.mode = CommandLine::Mode::Window;
  line.script.reset();
  line.offscreen = false;
  return line;
}

}  // namespace

// The page's test hooks and its back gesture (see web/pre.js).
extern "C" {

// The state dump, the same JSON as the script runner's `dump`.
EMSCRIPTEN_KEEPALIVE const char* merge_web_dump() {
  if (web == nullptr || !web->running) return "null";
  web->text = WriteStateDump(*web->context, web->game.get());
  return web->text.c_str();
}

// A point of the drawing (pixels, top-left origin) in the canvas's CSS pixels, as "[x,y]".
const char* CssPoint(Vec2 pixels) {
  int cssWidth = 0, cssHeight = 0;
  SDL_GetWindowSize(web->window->Window(), &cssWidth, &cssHeight);
  const Vec2 output = web->window->OutputSize();
  if (output.x <= 0.0f || output.y <= 0.0f) return "null";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "[%d,%d]", static_cast<int>(pixels.x * cssWidth / output.x + 0.5f),
                static_cast<int>(pixels.y * cssHeight / output.y + 0.5f));
  web->text = buffer;
  return web->text.c_str();
}

// The centre of board cell (x, y) in CSS pixels of the canvas, as "[x,y]", or "null".
EMSCRIPTEN_KEEPALIVE const char* merge_web_cell_to_screen(float column, float row) {
  if (web == nullptr || !web->running) return "null";
  const Camera* camera = web->context->GetScene().MainCamera();
  if (camera == nullptr) return "null";
  return CssPoint(camera->WorldToScreen(web->game->CellToWorld(column, row)));
}

// The centre of the top-most active object named like a script's `tap` ("buttonPlay",
// "MainPanel/buttonPlay") in CSS pixels of the canvas, or "null".
EMSCRIPTEN_KEEPALIVE const char* merge_web_object_to_screen(const char* path) {
  if (web == nullptr || !web->running || path == nullptr) return "null";
  Scene& scene = web->context->GetScene();
  const Camera* camera = scene.MainCamera();
  SceneObject* target = TopMost(scene, FindActiveObjects(scene, path));
  if (camera == nullptr || target == nullptr) return "null";
  return CssPoint(camera->WorldToScreen(VisibleCentre(*target)));
}

// The browser's back (gesture or button): the game's back key, down now and up next frame.
EMSCRIPTEN_KEEPALIVE void merge_web_back() {
  if (web == nullptr || !web->running || web->backHeld) return;
  web->context->Frames().GetInput().QueueKeyDown(Key::Back);
  web->backHeld = true;
  RequestFrame();
}

// The page's safe-area insets in CSS pixels (negative or odd values count as none).
EMSCRIPTEN_KEEPALIVE void merge_web_set_safe_area(float topCss, float bottomCss, float leftCss, float rightCss) {
  const auto inset = [](float css) { return css > 0.0f && css < 1e4f ? css : 0.0f; };
  safeTopCss = inset(topCss);
  safeBottomCss = inset(bottomCss);
  safeLeftCss = inset(leftCss);
  safeRightCss = inset(rightCss);
  if (web != nullptr && web->running) RequestFrame();
}

// The browser's prefers-reduced-motion media query (1 = reduce).
EMSCRIPTEN_KEEPALIVE void merge_web_set_reduced_motion(int reduce) {
  prefersReducedMotion = reduce != 0;
  if (web != nullptr && web->running) RequestFrame();
}

// Whether the game plays without shakes and bursts now (the settings' switch or the browser's
// wish), for the page's tests.
EMSCRIPTEN_KEEPALIVE int merge_web_reduced_motion() {
  if (web == nullptr || !web->running || engine::Current<game::Settings>::TryGet() == nullptr) return -1;
  return game::Settings::ReducedMotion() ? 1 : 0;
}

// The layout the game uses now, as JSON: the screen and the insets in the canvas's pixels, and
// the interface canvas's size in its own units.
EMSCRIPTEN_KEEPALIVE const char* merge_web_layout() {
  if (web == nullptr || !web->running) return "null";
  const Camera* camera = web->context->GetScene().MainCamera();
  if (camera == nullptr) return "null";
  const Vec2 screen = camera->ScreenSize();
  const Vec2 canvas = camera->CanvasSize();
  char buffer[256];
  std::snprintf(buffer, sizeof buffer,
                "{\"screen\":[%.1f,%.1f],\"safeTop\":%.1f,\"safeBottom\":%.1f,\"safeLeft\":%.1f,\"safeRight\":%.1f,"
                "\"canvas\":[%.1f,%.1f]}",
                screen.x, screen.y, camera->SafeAreaTop(), camera->SafeAreaBottom(), camera->SafeAreaLeft(),
                camera->SafeAreaRight(), canvas.x, canvas.y);
  web->text = buffer;
  return web->text.c_str();
}

// Frames run, and their mean and longest CPU time in milliseconds, as JSON.
EMSCRIPTEN_KEEPALIVE const char* merge_web_frame_stats() {
  if (web == nullptr) return "null";
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "{\"frames\":%ld,\"meanMs\":%.4f,\"maxMs\":%.4f}", web->frames,
                web->frames > 0 ? web->frameMsTotal / static_cast<double>(web->frames) : 0.0, web->frameMsMax);
  web->text = buffer;
  return web->text.c_str();
}

EMSCRIPTEN_KEEPALIVE void merge_web_reset_frame_stats() {
  if (web == nullptr) return;
  web->frames = web->frames > 0 ? 1 : 0;  // keeps the first-frame report from firing again
  web->frameMsTotal = 0.0;
  web->frameMsMax = 0.0;
}

// The page goes away (pagehide): the events not yet acknowledged leave in a beacon.
EMSCRIPTEN_KEEPALIVE void merge_web_page_hide() {
  if (auto* uploader = Current<AnalyticsUploader>::TryGet()) uploader->SendBeacon();
}

// The page covers the game (a phone turned on its side shows "turn your phone"): for the game
// this is a loss of focus, as a hidden tab is, so the turn waits and the sound stops.
EMSCRIPTEN_KEEPALIVE void merge_web_set_covered(int covered) {
  if (web == nullptr || !web->running) return;
  web->context->Frames().GetInput().QueueFocus(covered == 0);
}

}  // extern "C"

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  merge_web_link_sdl_helpers();
  // Where the page put things: resources and fonts packed under /assets, saves under /data.
  setenv("MERGE_ASSETS_DIR", "/assets", 0);
  setenv("MERGE_FONT_DIR", "/assets/fonts", 0);
  setenv("MERGE_DATA_DIR", "/data", 0);

  const CommandLine line = ParsePageArguments(argc, argv);
  web = new WebGame();
  // The live services ask through the page; an answer wakes a sleeping frame loop so the
  // remote configuration's completion (start-up waits for it) runs at once.
  webhost::InstallWebHttp([] {
    if (web != nullptr && web->running && web->timer != 0) RequestFrame();
  });
  WindowOptions options;
  options.width = line.width;
  options.height = line.height;
  merge_web_keep_drawing_buffer();
  options.screenKeepsPixels = true;
  std::string error;
  web->window = SdlWindow::Open(options, &error);
  if (!web->window) {
    std::fprintf(stderr, "merge-game: no canvas to draw on (%s)\n", error.c_str());
    return 1;
  }
  EngineOptions engineOptions = MakeEngineOptions(line, SdlAudioDevice::Open());
  // No threads here: the local services' timed jobs run at the start of each frame.
  engineOptions.servicesOnFrameClock = true;
  web->context = std::make_unique<EngineContext>(std::move(engineOptions));
  web->game = std::make_unique<game::MergeGameHost>();
  HostOptions hostOptions = MakeHostOptions(line);
  static BrowserUrlOpener links;
  if (!LinksAreOnlyLogged()) hostOptions.urlOpener = &links;
  web->game->Start(*web->context, hostOptions);
  if (Current<AnalyticsUploader>::TryGet() != nullptr) emscripten_set_interval(PumpAnalytics, 1000.0, nullptr);
  web->host = std::make_unique<WindowHost>(*web->context, *web->game, *web->window, std::nullopt, start);
  web->host->SetPacedByHost(true);
  // The insets as the page has them now; it reports them again on resize and rotation.
  // clang-format off
  EM_ASM({ if (Module.reportSafeArea) Module.reportSafeArea(); });
  // clang-format on
  ApplySafeArea();
  // The game keeps running after main() returns, one Tick per animation frame while anything
  // moves.
  SDL_AddEventWatch(WakeOnEvent, nullptr);
  RequestFrame();
  return 0;
}
