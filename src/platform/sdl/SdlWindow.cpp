/*
 * Opens the game's window with an accelerated or software renderer, turns SDL events into queued
 * input, and shows frames, drawing again only what changed where it can. Open settles the renderer
 * before it makes the window. Present calls Render and then shows what has gathered in _unshown;
 * Screenshot renders too, and what it drew waits there for the next Present. An accelerated
 * renderer normally draws into a texture that lasts between frames, because a back buffer's
 * content cannot be relied on after presenting.
 */
#include "platform/sdl/SdlWindow.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/core/Log.h"
#include "platform/render/AdScreenLayout.h"
#include "platform/scene/DrawList.h"
#include "platform/sdl/DrawListRenderer.h"
#include "platform/sdl/PngFile.h"

namespace engine {

Key KeyFromSdl(SDL_Keycode key) {
  // The three ranges are mapped by offset, so the letters, digits and function keys in Key must
  // stay in order without gaps: SDLK_c is two past Key::A.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
  switch (key) {
    // Escape on a keyboard and the back button on Android act as the same key.
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    default:
      return Key::Unknown;
  }
}

// Looks for known names anywhere in the text, ignoring case. An empty name matches none, so a
// renderer that is not OpenGL does not count as software here.
bool IsSoftwareGlRenderer(std::string_view glRenderer) {
  std::string lower(glRenderer);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (lower.find(software) != std::string::npos) return true;
  }
  return false;
}

namespace {

// What the OpenGL behind an SDL renderer says it is ("llvmpipe (LLVM 15.0.6, 256 bits)",
// "Mesa Intel(R) UHD Graphics 620"), or "" for a renderer that is not OpenGL.
std::string GlRendererOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return "";
  if (std::strncmp(info.name, "opengl", 6) != 0) return "";  // opengl, opengles2
  using GetString = const unsigned char* (*)(unsigned int);
  // Looked up at run time, so the program need not link against OpenGL. The function answers for
  // the context that is current.
  void* address = SDL_GL_GetProcAddress("glGetString");
  if (address == nullptr) return "";
  GetString getString = nullptr;
  static_assert(sizeof(getString) == sizeof(address));
  // C++ does not promise a cast from a data pointer to a function pointer, so the bytes are
  // copied; the assertion above checks that the sizes agree.
  std::memcpy(&getString, &address, sizeof(address));
  constexpr unsigned int GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
  const unsigned char* name = getString(GL_RENDERER_NAME);
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// Whether the machine may have a GPU at all. Without one of these devices OpenGL can only be
// drawn in software, and finding that out by loading it would cost tens of MiB that stay mapped.
bool MayHaveGpu() {
  std::error_code ec;
  // With the error code a missing directory ends the loop at once instead of throwing.
  for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Matches names such as renderD128 and card0.
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  // Some GPUs are reached without a node in /dev/dri; /dev/dxg is the one in the Windows Subsystem
  // for Linux.
  return std::filesystem::exists("/dev/nvidia0", ec) || std::filesystem::exists("/dev/dxg", ec);
}

// What OpenGL the display gives, asked by a short-lived child process so that a software
// rasteriser loaded to answer never weighs on the game. Nothing when it cannot tell.
std::optional<std::string> ProbeGlRenderer() {
  int out[2];
  // out[0] is the end the parent reads and out[1] the end the child writes.
  if (::pipe(out) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return std::nullopt;
  }
  // The child makes a hidden window with an OpenGL context, writes the renderer's name to the pipe
  // and exits. If any step fails the name stays empty and nothing is written, which the parent
  // reads as no answer.
  if (child == 0) {
    ::close(out[0]);
    std::string name;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      if (probe != nullptr && SDL_GL_CreateContext(probe) != nullptr) {
        using GetString = const unsigned char* (*)(unsigned int);
        void* address = SDL_GL_GetProcAddress("glGetString");
        GetString getString = nullptr;
        std::memcpy(&getString, &address, sizeof(address));
        const unsigned char* text = getString != nullptr ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
        if (text != nullptr) name = reinterpret_cast<const char*>(text);
      }
    }
    if (!name.empty() && ::write(out[1], name.data(), name.size()) < 0) ::_exit(1);
    ::_exit(0);  // no clean-up: the parent's SDL is not this process's to end
  }
  ::close(out[1]);
  // The parent's own writing end is closed by now. While it was open, read could not report the
  // end of the data after the child's exit, and the loop would last until the deadline.
  std::string name;
  char buffer[256];
  pollfd wait{out[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < deadline) {
    // The three seconds cover the whole exchange, not each wait: after 1.2 seconds poll gets about
    // 1800 ms. At least 1 ms is passed, since a negative timeout would wait without end.
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (::poll(&wait, 1, std::max(left, 1)) <= 0) break;
    const ssize_t n = ::read(out[0], buffer, sizeof(buffer));
    // Zero means that the child has closed its end, so the name is complete.
    if (n <= 0) break;
    name.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  ::kill(child, SIGKILL);  // done or stuck; either way it has nothing more to say
  ::waitpid(child, nullptr, 0);
  // Waiting for the child has also reaped it, so no zombie process is left behind.
  if (name.empty()) return std::nullopt;
  return name;
}
#endif

// Whether the GPU renderer would be OpenGL drawn in software (then the software renderer is
// better in every way).
bool GpuWouldBeSoftware() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // The cheap look at the device files comes first and can spare the child process.
  if (!MayHaveGpu()) {
    Log::Info("No GPU device here; using the software renderer");
    return true;
  }
  // A probe without an answer does not count as software. Open then tries an accelerated renderer
  // and, for Auto, checks the name again on the real one.
  if (const std::optional<std::string> gl = ProbeGlRenderer(); gl && IsSoftwareGlRenderer(*gl)) {
    Log::InfoF("OpenGL is drawn in software here ({}); using the software renderer", *gl);
    return true;
  }
#endif
  return false;
}

SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window) {
  // Without this SDL may put the window's framebuffer on OpenGL anyway.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string* error) {
  // Returning null also destroys a half-built window, and the destructor skips the parts that were
  // not made.
  auto fail = [&](const std::string& why) -> std::unique_ptr<SdlWindow> {
    if (error != nullptr) *error = why;
    return nullptr;
  };
  // A window on the dummy driver (tests, golden images) draws in software; do not load GL for it.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // The probe stands last, so it runs only for Auto and not on the dummy driver. It also comes
  // before this method starts the video system, so the child does not share a display connection
  // opened here.
  const bool software = options.renderer == RendererChoice::Software ||
                        (driver != nullptr && std::strcmp(driver, "dummy") == 0) ||
                        (options.renderer == RendererChoice::Auto && GpuWouldBeSoftware());
  if (software) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  // Touches then also arrive as mouse events marked SDL_TOUCH_MOUSEID, which PumpEvents drops in
  // favour of the finger events.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  // The back button then arrives as a key event instead of leaving the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return fail(std::string("the video system did not start: ") + SDL_GetError());
  }
  auto window = std::unique_ptr<SdlWindow>(new SdlWindow());
  window->_window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                       options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
  if (window->_window == nullptr) return fail(std::string("the window did not open: ") + SDL_GetError());
  // The smallest size has the 9:16 shape of the draw-list renderer's default canvas, 1080 by 1920.
  SDL_SetWindowMinimumSize(window->_window, 180, 320);
  const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  if (software) {
    window->_renderer = CreateSoftwareRenderer(window->_window);
  } else {
    window->_renderer = SDL_CreateRenderer(window->_window, -1, SDL_RENDERER_ACCELERATED | vsync);
    // Catches software OpenGL where the probe did not run or gave no answer. Only Auto gives the
    // renderer up for this; another choice keeps what it got.
    if (window->_renderer != nullptr && options.renderer == RendererChoice::Auto) {
      const std::string gl = GlRendererOf(window->_renderer);
      if (IsSoftwareGlRenderer(gl)) {
        Log::InfoF("OpenGL is drawn in software here ({}); using the software renderer", gl);
        SDL_DestroyRenderer(window->_renderer);
        window->_renderer = nullptr;
      }
    }
  }
  // Also the way out when no accelerated renderer could be made or the one made was given up.
  if (window->_renderer == nullptr) window->_renderer = CreateSoftwareRenderer(window->_window);
  if (window->_renderer == nullptr) return fail(std::string("no renderer for the window: ") + SDL_GetError());
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(window->_renderer, &info);
  // Read back from the renderer rather than from the options: the software renderer is made
  // without asking for vsync, and a driver may not grant it.
  window->_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  window->_partialRedraw = options.partialRedraw;
  window->_screenKeepsPixels = options.screenKeepsPixels;
  window->_drawer = std::make_unique<DrawListRenderer>(window->_renderer);
  return window;
}

SdlWindow::~SdlWindow() {
  // Taken down in the reverse order of making: the drawer and the texture need the renderer, and
  // the renderer needs the window.
  _drawer.reset();
  if (_frameTexture != nullptr) SDL_DestroyTexture(_frameTexture);
  if (_renderer != nullptr) SDL_DestroyRenderer(_renderer);
  if (_window != nullptr) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string SdlWindow::RendererName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(_renderer, &info) != 0 || info.name == nullptr) return "unknown";
  return info.name;
}

bool SdlWindow::IsSoftware() const {
  SDL_RendererInfo info{};
  // If this fails the flags stay zero and the renderer counts as not software.
  SDL_GetRendererInfo(_renderer, &info);
  return (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool SdlWindow::IsHidden() const {
  const Uint32 flags = SDL_GetWindowFlags(_window);
  return (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0 || (flags & SDL_WINDOW_SHOWN) == 0;
}

void SdlWindow::WaitForEvent(double seconds) {
  const int ms = static_cast<int>(seconds * 1000.0);
  // With a null event SDL leaves what arrived in the queue, so PumpEvents still gets it. Waits
  // under a millisecond are cut to 0 and return at once.
  if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
}

Vec2 SdlWindow::OutputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlWindow::ToPixels(float windowX, float windowY) const {
  // Without a logical size this maps window points to drawable pixels (high-DPI screens).
  float x = 0.0f, y = 0.0f;
  // SDL takes whole window coordinates here, so a fraction is dropped: 10.7 goes in as 10.
  SDL_RenderWindowToLogical(_renderer, static_cast<int>(windowX), static_cast<int>(windowY), &x, &y);
  return {x, y};
}

void SdlWindow::SetFocus(Input& input, bool focused) {
  // One change can be reported by several events, such as a minimise followed by a focus loss, so
  // only a real change is queued.
  if (focused == _focused) return;
  _focused = focused;
  input.QueueFocus(focused);
}

void SdlWindow::Pointer(Input& input, InputRecord::Type type, Vec2 at, PointerButton button, const Camera* camera,
                        LocalAdNetwork* ads) {
  switch (type) {
    case InputRecord::Type::PointerDown:
      // A press that the advertisement screen takes never reaches the game's input.
      if (AdScreenTakesPress(ads, camera, at)) return;
      // The move goes in before the press, because a finger can land where no earlier motion has
      // brought the pointer.
      input.QueuePointerMove(at);
      input.QueuePointerDown(at, button);
      break;
    case InputRecord::Type::PointerUp:
      input.QueuePointerUp(at, button);
      break;
    default:
      input.QueuePointerMove(at);
      break;
  }
}

// Empties SDL's queue even after a quit event, which makes the result false. Without
// acceptUserInput only mouse, finger and key events are dropped; window, focus and quit events
// still count.
bool SdlWindow::PumpEvents(Input& input, const Camera* camera, LocalAdNetwork* ads, bool acceptUserInput) {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      // After these the contents of render targets may be gone, so the kept frame cannot be built
      // upon.
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        _redrawRequested = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_SHOWN:
            _redrawRequested = true;
            break;
          default:
            break;
        }
        // Apart from the switch above because one event can need both: in the browser SHOWN asks
        // for a redraw and also brings the focus back.
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            SetFocus(input, false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
#ifdef __EMSCRIPTEN__
          // A browser tab that comes back reports SHOWN only (its HIDDEN was the focus loss); a
          // desktop window also reports FOCUS_GAINED when the person comes back to it.
          case SDL_WINDOWEVENT_SHOWN:
#endif
          case SDL_WINDOWEVENT_RESTORED:
            _redrawRequested = true;
            SetFocus(input, true);
            break;
          default:
            break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        SetFocus(input, false);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetFocus(input, true);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // The finger cases below handle touches; taking their mouse copies too would count each
        // tap twice.
        if (!acceptUserInput || e.button.which == SDL_TOUCH_MOUSEID) break;
        // A button other than the right or middle one counts as the left.
        const PointerButton button = e.button.button == SDL_BUTTON_RIGHT    ? PointerButton::Right
                                     : e.button.button == SDL_BUTTON_MIDDLE ? PointerButton::Middle
                                                                            : PointerButton::Left;
        Pointer(input, e.type == SDL_MOUSEBUTTONDOWN ? InputRecord::Type::PointerDown : InputRecord::Type::PointerUp,
                ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), button, camera, ads);
        break;
      }
      case SDL_MOUSEMOTION:
        if (!acceptUserInput || e.motion.which == SDL_TOUCH_MOUSEID) break;
        Pointer(input, InputRecord::Type::PointerMove,
                ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), PointerButton::Left, camera,
                ads);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        if (!acceptUserInput) break;
        // The first finger is the pointer until it lifts; other fingers are ignored.
        if (e.type == SDL_FINGERDOWN) {
          if (_fingerDown) break;
          _fingerDown = true;
          _finger = e.tfinger.fingerId;
        } else if (!_fingerDown || e.tfinger.fingerId != _finger) {
          break;
        }
        // Finger positions are fractions of the window: 0.5 across a window 400 points wide is
        // 200, which ToPixels then turns into pixels.
        int w = 0, h = 0;
        SDL_GetWindowSize(_window, &w, &h);
        const Vec2 at = ToPixels(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
        const InputRecord::Type type = e.type == SDL_FINGERDOWN ? InputRecord::Type::PointerDown
                                       : e.type == SDL_FINGERUP ? InputRecord::Type::PointerUp
                                                                : InputRecord::Type::PointerMove;
        if (e.type == SDL_FINGERUP) _fingerDown = false;
        Pointer(input, type, at, PointerButton::Left, camera, ads);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Repeats from a held key are dropped, so holding it queues a single press.
        if (!acceptUserInput || e.key.repeat != 0) break;
        const Key key = KeyFromSdl(e.key.keysym.sym);
        if (key == Key::Unknown) break;
        if (e.type == SDL_KEYDOWN) {
          input.QueueKeyDown(key);
        } else {
          input.QueueKeyUp(key);
        }
        break;
      }
      default:
        break;
    }
  }
  return open;
}

// Makes the frame texture the drawing target. True means that it still holds the last frame; false
// means that it is new or could not be made, so the caller must draw everything.
bool SdlWindow::BindFrameTexture() {
  // Back to the window first, because SDL would otherwise report the size of the bound texture as
  // the output size.
  SDL_SetRenderTarget(_renderer, nullptr);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  const bool kept = _frameTexture != nullptr && w == _frameWidth && h == _frameHeight;
  if (!kept) {
    if (_frameTexture != nullptr) SDL_DestroyTexture(_frameTexture);
    _frameTexture = w > 0 && h > 0
                        ? SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h)
                        : nullptr;
    _frameWidth = w;
    _frameHeight = h;
    if (_frameTexture == nullptr) {
      Log::WarningF("No frame texture ({}); every frame is drawn whole", SDL_GetError());
      // With this off and no texture, Render stops asking for one, so the warning does not come
      // back with each frame.
      _partialRedraw = false;
      return false;
    }
    // Without blending or smoothing the texture reaches the window pixel for pixel.
    SDL_SetTextureBlendMode(_frameTexture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(_frameTexture, SDL_ScaleModeNearest);
  }
  SDL_SetRenderTarget(_renderer, _frameTexture);
  return kept;
}

void SdlWindow::UnbindFrameTexture() {
  if (_frameTexture != nullptr) SDL_SetRenderTarget(_renderer, nullptr);
}

void SdlWindow::Render(const DrawList& list, LocalAdNetwork* ads, bool whole) {
  whole = whole || !_partialRedraw;
  if (IsSoftware()) {
    // The software renderer draws into the window's own surface, which we may write too, and
    // which keeps its pixels from one frame to the next.
    SDL_Surface* surface = SDL_GetWindowSurface(_window);
    // A different surface, as after a resize, does not hold the last frame, so drawing only the
    // changes would leave the rest of it wrong.
    if (surface != _surface) whole = true;
    _surface = surface;
    _drawer->SetDirectSurface(surface);
  } else {
    _drawer->SetDirectSurface(nullptr);
    // Here the frame is drawn straight to the screen without a texture, and the size is remembered
    // only to notice a resize.
    if (_screenKeepsPixels) {
      const Vec2 size = OutputSize();
      if (static_cast<int>(size.x) != _frameWidth || static_cast<int>(size.y) != _frameHeight) whole = true;
      _frameWidth = static_cast<int>(size.x);
      _frameHeight = static_cast<int>(size.y);
    } else if ((_partialRedraw || _frameTexture != nullptr) && !BindFrameTexture()) {
      // The target does not hold the last frame. A texture that exists is bound even with partial
      // redraw off, because Present copies it over the window whenever there is one.
      whole = true;
    }
  }
  if (whole) {
    _drawer->Render(list, ads);
    // A whole frame covers any single rectangles still waiting.
    _unshown.clear();
    _unshownWhole = true;
  } else {
    const std::vector<SDL_Rect>& changed = _drawer->RenderChanges(list, ads);
    // Added to the list rather than replacing it, because a Screenshot since the last Present may
    // have left rectangles there.
    _unshown.insert(_unshown.end(), changed.begin(), changed.end());
  }
}

bool SdlWindow::Present(const DrawList& list, LocalAdNetwork* ads, bool whole) {
  Render(list, ads, whole);
  // Nothing differs from what the window shows, so it is left alone and the caller learns that no
  // frame was presented.
  if (!_unshownWhole && _unshown.empty()) {
    UnbindFrameTexture();
    return false;
  }
  if (IsSoftware() && !_unshownWhole) {
    // This path does without SDL_RenderPresent, so the queued drawing has to reach the surface
    // before its rectangles are copied to the window.
    SDL_RenderFlush(_renderer);
    SDL_UpdateWindowSurfaceRects(_window, _unshown.data(), static_cast<int>(_unshown.size()));
  } else {
    if (_frameTexture != nullptr) {
      // The texture is copied whole even when little changed, since the window's back buffer may
      // hold anything after the last present.
      SDL_SetRenderTarget(_renderer, nullptr);
      SDL_RenderCopy(_renderer, _frameTexture, nullptr, nullptr);
    }
    SDL_RenderPresent(_renderer);
  }
  _unshown.clear();
  _unshownWhole = false;
  ++_presents;
  return true;
}

std::string SdlWindow::Screenshot(const std::string& path, const DrawList& list, LocalAdNetwork* ads) {
  // The frame as it stands, brought up to date; what changed is shown with the next Present.
  Render(list, ads, false);
  // Read while the frame texture is still the target; once it is unbound, the read would get the
  // window's back buffer instead.
  std::string error = WriteRendererPng(_renderer, path);
  UnbindFrameTexture();
  return error;
}

void ShutDownSdl() { SDL_Quit(); }

std::string WriteRendererPng(SDL_Renderer* renderer, const std::string& path) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return "the frame has no size";
  RgbaImage image;
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<std::size_t>(w) * h * 4);
  // SDL carries out its queued drawing before it reads, so no flush is needed here. The last
  // argument is the length of a row in bytes.
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), w * 4) != 0) {
    return std::string("the frame could not be read: ") + SDL_GetError();
  }
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;  // frames are opaque
  return WritePng(path, image);
}

}  // namespace engine
