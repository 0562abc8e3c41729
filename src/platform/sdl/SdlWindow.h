#pragma once
// The desktop window: a resizable, high-DPI aware portrait SDL window with a renderer, the
// draw-list renderer on it, and the event pump that turns SDL's events into the engine's input
// records.
//
// The renderer: the GPU one when there is one, except that OpenGL drawn by a software rasteriser
// (no GPU: llvmpipe, softpipe, swrast) is many times slower and heavier than the game's own
// software drawing, so then the software renderer is used, with the window's framebuffer kept
// out of OpenGL too. `--renderer gpu|software` settles it instead.
//
// Pointer input: mouse and touch go through one path (SDL also reports each touch as a mouse
// event; those are ignored), window coordinates are mapped to the renderer's pixels, and the
// first finger down is the pointer until it lifts. Keys: Escape and the Android back key are the
// back key; other keys pass through as the engine names them. Focus: losing the window's focus,
// minimising and going to the background are one "focus lost"; the reverse is "focus gained".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/core/Math.h"
#include "platform/headless/CommandLine.h"
#include "platform/scene/Input.h"

namespace engine {

class Camera;
class DrawList;
class DrawListRenderer;
class LocalAdNetwork;

// The engine's key for an SDL key, Unknown when it has none.
Key KeyFromSdl(SDL_Keycode key);

struct WindowOptions {
  int width = 540;
  int height = 960;
  std::string title = "Merge";
  bool vsync = true;
  RendererChoice renderer = RendererChoice::Auto;
  // Redraw and show only what changed from one frame to the next (false: the whole frame each
  // time, for measuring what that saves).
  bool partialRedraw = true;
  // The screen's own buffer keeps its pixels from one frame to the next (a browser canvas whose
  // drawing buffer is preserved): the GPU renderer draws the changes straight into it.
  bool screenKeepsPixels = false;
};

// True for the renderer string of an OpenGL drawn on the processor.
bool IsSoftwareGlRenderer(std::string_view glRenderer);

class SdlWindow final {
 public:
  // Opens the window, or gives null with `error` set (no display, no renderer).
  static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* Window() const { return _window; }
  SDL_Renderer* Renderer() const { return _renderer; }
  DrawListRenderer& Drawer() { return *_drawer; }
  // "software", "opengl", ...
  std::string RendererName() const;
  bool IsSoftware() const;
  bool HasVsync() const { return _vsync; }
  // Hidden or minimised: nothing drawn there can be seen.
  bool IsHidden() const;
  // True once after the window's contents were lost or resized (exposed, shown, restored), so the
  // next frame must be drawn even when it did not change.
  bool TakeRedrawRequest() { return std::exchange(_redrawRequested, false); }
  // Whether Present draws only what changed (and shows nothing when nothing did).
  bool RedrawsChangesOnly() const { return _partialRedraw; }
  // Frames shown so far.
  std::uint64_t Presents() const { return _presents; }
  // Sleeps until an event arrives or `seconds` have passed; the event stays queued for PumpEvents.
  void WaitForEvent(double seconds);
  // The drawable size in pixels (larger than the window's size on high-DPI screens).
  Vec2 OutputSize() const;

  // Hands the pending SDL events to `input` (pointer, keys, focus). `acceptUserInput` false drops
  // pointer and key events (a script is playing). A press while the advertisement screen is up
  // goes to the screen instead. Returns false when the window was asked to close.
  bool PumpEvents(Input& input, const Camera* camera, LocalAdNetwork* ads, bool acceptUserInput = true);

  // Brings the window's frame up to date with the list and shows what changed: only the
  // rectangles where pixels changed are drawn again and handed to the screen. `whole` draws and
  // shows all of it (the window's contents were lost). False when no pixel changed, so nothing
  // was shown.
  bool Present(const DrawList& list, LocalAdNetwork* ads, bool whole = false);
  // Draws the list and writes it as a PNG (the frame is not shown); returns why not, or "".
  std::string Screenshot(const std::string& path, const DrawList& list, LocalAdNetwork* ads);

 private:
  SdlWindow() = default;
  void Render(const DrawList& list, LocalAdNetwork* ads, bool whole);
  // The GPU renderer keeps the frame in a texture of the output's size (the screen's own
  // buffers do not keep their pixels from one frame to the next); false when it was made anew.
  bool BindFrameTexture();
  void UnbindFrameTexture();
  Vec2 ToPixels(float windowX, float windowY) const;
  void Pointer(Input& input, InputRecord::Type type, Vec2 at, PointerButton button, const Camera* camera,
               LocalAdNetwork* ads);
  void SetFocus(Input& input, bool focused);

  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  std::unique_ptr<DrawListRenderer> _drawer;
  bool _vsync = false;
  bool _partialRedraw = true;
  bool _screenKeepsPixels = false;
  SDL_Surface* _surface = nullptr;       // the software renderer's window surface last drawn into
  SDL_Texture* _frameTexture = nullptr;  // the GPU renderer's frame
  int _frameWidth = 0, _frameHeight = 0;
  std::vector<SDL_Rect> _unshown;  // drawn into the frame, not yet shown
  bool _unshownWhole = false;
  bool _redrawRequested = true;
  std::uint64_t _presents = 0;
  bool _focused = true;
  bool _fingerDown = false;
  SDL_FingerID _finger = 0;
};

// Ends SDL for the process, with what it keeps for the desktop session (its D-Bus link); call
// once at exit, after every window and device is gone.
void ShutDownSdl();

// Reads the renderer's current target into a PNG (window or offscreen); returns why not, or "".
std::string WriteRendererPng(SDL_Renderer* renderer, const std::string& path);

}  // namespace engine
