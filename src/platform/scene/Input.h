#pragma once
// Raw input as a queue of plain records: the backend (window, script runner, a test) queues
// pointer, key and focus events at any time; the frame loop processes them at the start of the
// next frame, in order, handing pointer events to the EventSystem. Game code reads the state:
// where the pointer is, whether it is held, which keys went down this frame, and subscribes to
// key presses and focus changes.
//
// The current instance is reached with Current<Input>::Get().
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Current.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/PointerEvents.h"

namespace engine {

class EventSystem;

enum class Key : std::uint8_t {
  Unknown = 0,
  Back,  // Escape on the desktop, the back button on phones
  Return,
  Space,
  Tab,
  Backspace,
  LeftControl,
  RightControl,
  LeftShift,
  RightShift,
  LeftAlt,
  RightAlt,
  Up,
  Down,
  Left,
  Right,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Count
};
// "back", "escape", "f4", "t", "ctrl", "lctrl", ... (case-insensitive); Unknown when not known.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);
// "ctrl+t" -> {LeftControl, T}; the last name is the key, the others are held with it.
std::vector<Key> ParseKeyCombination(std::string_view text);

struct InputRecord {
  enum class Type : std::uint8_t { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Focus };
  Type type;
  Vec2 position;  // pointer records
  PointerButton button = PointerButton::Left;
  Key key = Key::Unknown;  // key records
  bool focused = true;     // focus records
  int frameDelay = 0;      // frames to wait before it is processed
};

class Input final {
 public:
  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  static Input& Get() { return Current<Input>::Get(); }

  // --- queued by the backend ---
  void QueuePointerDown(Vec2 screen, PointerButton button = PointerButton::Left);
  void QueuePointerUp(Vec2 screen, PointerButton button = PointerButton::Left);
  void QueuePointerMove(Vec2 screen);
  void QueueKeyDown(Key key);
  void QueueKeyUp(Key key);
  // Press and release in one go ("ctrl+t" holds ctrl down around the t).
  void QueueKeyPress(Key key);
  void QueueKeyCombination(const std::vector<Key>& keys);
  void QueueFocus(bool focused);
  // A tap: the press in the next frame, the release one frame later (scripts and tests).
  void QueueTap(Vec2 screen, PointerButton button = PointerButton::Left);
  // A drag spread over frames: press, `steps` moves (one a frame) ending at `to`, release.
  void QueueDrag(Vec2 from, Vec2 to, int steps = 8, PointerButton button = PointerButton::Left);
  void Queue(InputRecord record);
  std::size_t PendingCount() const { return _queue.size(); }

  // --- state for game code ---
  Vec2 PointerPosition() const { return _pointer; }
  bool IsPointerHeld(PointerButton button = PointerButton::Left) const { return _held[static_cast<int>(button)]; }
  bool AnyPointerHeld() const { return _held[0] || _held[1] || _held[2]; }
  bool GetKey(Key key) const { return _keys[static_cast<int>(key)]; }          // held now
  bool GetKeyDown(Key key) const { return _keysDown[static_cast<int>(key)]; }  // went down this frame
  bool GetKeyUp(Key key) const { return _keysUp[static_cast<int>(key)]; }
  bool ControlHeld() const { return GetKey(Key::LeftControl) || GetKey(Key::RightControl); }
  bool HasFocus() const { return _focused; }

  // Raised while the frame's input is processed, in the order the records were queued.
  Event<Key> KeyPressed;
  Event<Key> KeyReleased;
  Event<bool> FocusChanged;  // true: focus regained; false: lost

  // --- the frame loop ---
  // Clears this frame's key-down flags and processes the records that are due; pointer records go
  // to the event system (which may be null or disabled: the state above is still kept). A release
  // of a key or button that went down in this same frame waits for the next frame, so code that
  // polls in Update always sees a press.
  void ProcessFrame(EventSystem* events);

 private:
  static constexpr int KEY_COUNT = static_cast<int>(Key::Count);
  std::vector<InputRecord> _queue;
  std::vector<InputRecord> _processing;
  Vec2 _pointer{};
  std::array<bool, 3> _held{};
  std::array<bool, KEY_COUNT> _keys{};
  std::array<bool, KEY_COUNT> _keysDown{};
  std::array<bool, KEY_COUNT> _keysUp{};
  bool _focused = true;
};

}  // namespace engine
