/*
 * Gathers input as records in a queue and, once per frame, turns them into held and edge state,
 * key and focus events and calls to the EventSystem. The queue helpers build taps, key presses and
 * drags out of single records, using a frame delay to spread them over later frames. ProcessFrame
 * is where records take effect; it puts back those that are not yet due. The name functions
 * translate between keys and lower-case text for parsing combinations such as "ctrl+s".
 */
#include "platform/scene/Input.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/scene/EventSystem.h"

namespace engine {

std::string_view ButtonName(PointerButton button) {
  switch (button) {
    case PointerButton::Left:
      return "Left";
    case PointerButton::Right:
      return "Right";
    case PointerButton::Middle:
      return "Middle";
  }
  // Reached for a value that is none of the three enumerators.
  return "Left";
}

namespace {

struct KeyEntry {
  Key key;
  std::string_view name;
};

// Several names may map to one key. KeyName returns the first match, so the preferred name goes
// first: Key::Back reads as "back", though "escape" and "esc" parse to it too. Names must be lower
// case, because KeyFromName lowers its input before comparing.
constexpr KeyEntry KEY_NAMES[] = {
    {Key::Back, "back"},
    {Key::Back, "escape"},
    {Key::Back, "esc"},
    {Key::Return, "return"},
    {Key::Return, "enter"},
    {Key::Space, "space"},
    {Key::Tab, "tab"},
    {Key::Backspace, "backspace"},
    {Key::LeftControl, "ctrl"},
    {Key::LeftControl, "lctrl"},
    {Key::LeftControl, "leftcontrol"},
    {Key::RightControl, "rctrl"},
    {Key::RightControl, "rightcontrol"},
    {Key::LeftShift, "shift"},
    {Key::LeftShift, "lshift"},
    {Key::RightShift, "rshift"},
    {Key::LeftAlt, "alt"},
    {Key::LeftAlt, "lalt"},
    {Key::RightAlt, "ralt"},
    {Key::Up, "up"},
    {Key::Down, "down"},
    {Key::Left, "left"},
    {Key::Right, "right"},
    {Key::F1, "f1"},
    {Key::F2, "f2"},
    {Key::F3, "f3"},
    {Key::F4, "f4"},
    {Key::F5, "f5"},
    {Key::F6, "f6"},
    {Key::F7, "f7"},
    {Key::F8, "f8"},
    {Key::F9, "f9"},
    {Key::F10, "f10"},
    {Key::F11, "f11"},
    {Key::F12, "f12"},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Key KeyFromName(std::string_view name) {
  const std::string lower = Lower(name);
  if (lower.size() == 1) {
    const char c = lower[0];
    // Relies on the letters being consecutive in Key, as the digits must be below: "C" is lowered
    // to 'c' and gives Key::A + 2.
    if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
  }
  for (const KeyEntry& e : KEY_NAMES) {
    if (e.name == lower) return e.key;
  }
  return Key::Unknown;
}

std::string_view KeyName(Key key) {
  // Static, because the returned views point into these strings and must stay valid after the
  // call.
  static const std::string LETTERS = "abcdefghijklmnopqrstuvwxyz";
  static const std::string DIGITS = "0123456789";
  const int k = static_cast<int>(key);
  if (k >= static_cast<int>(Key::A) && k <= static_cast<int>(Key::Z)) {
    return std::string_view(LETTERS).substr(static_cast<std::size_t>(k - static_cast<int>(Key::A)), 1);
  }
  if (k >= static_cast<int>(Key::Num0) && k <= static_cast<int>(Key::Num9)) {
    return std::string_view(DIGITS).substr(static_cast<std::size_t>(k - static_cast<int>(Key::Num0)), 1);
  }
  for (const KeyEntry& e : KEY_NAMES) {
    if (e.key == key) return e.name;
  }
  return "unknown";
}

// Splits at each plus sign and skips empty parts, so "ctrl+s" gives LeftControl and S, and
// "ctrl++s" gives the same. Spaces are not trimmed: "ctrl + s" looks up "ctrl " and fails.
std::vector<Key> ParseKeyCombination(std::string_view text) {
  std::vector<Key> keys;
  while (!text.empty()) {
    const std::size_t plus = text.find('+');
    const std::string_view part = text.substr(0, plus);
    if (!part.empty()) keys.push_back(KeyFromName(part));
    if (plus == std::string_view::npos) break;
    text.remove_prefix(plus + 1);
  }
  // One unknown name voids the whole combination, so a misspelt modifier cannot leave a bare key
  // behind.
  if (std::find(keys.begin(), keys.end(), Key::Unknown) != keys.end()) keys.clear();
  return keys;
}

void Input::Queue(InputRecord record) { _queue.push_back(record); }

void Input::QueuePointerDown(Vec2 screen, PointerButton button) {
  Queue({InputRecord::Type::PointerDown, screen, button, Key::Unknown, true, 0});
}
void Input::QueuePointerUp(Vec2 screen, PointerButton button) {
  Queue({InputRecord::Type::PointerUp, screen, button, Key::Unknown, true, 0});
}
void Input::QueuePointerMove(Vec2 screen) {
  Queue({InputRecord::Type::PointerMove, screen, PointerButton::Left, Key::Unknown, true, 0});
}
void Input::QueueKeyDown(Key key) { Queue({InputRecord::Type::KeyDown, {}, PointerButton::Left, key, true, 0}); }
void Input::QueueKeyUp(Key key) { Queue({InputRecord::Type::KeyUp, {}, PointerButton::Left, key, true, 0}); }
void Input::QueueKeyPress(Key key) {
  QueueKeyDown(key);
  // The delay of 1 puts the release one frame after the press.
  Queue({InputRecord::Type::KeyUp, {}, PointerButton::Left, key, true, 1});
}
void Input::QueueKeyCombination(const std::vector<Key>& keys) {
  for (Key k : keys) QueueKeyDown(k);
  // Released in reverse order, a frame after the presses: ctrl and s go down, then s comes up
  // before ctrl.
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    Queue({InputRecord::Type::KeyUp, {}, PointerButton::Left, *it, true, 1});
  }
}
void Input::QueueFocus(bool focused) {
  Queue({InputRecord::Type::Focus, {}, PointerButton::Left, Key::Unknown, focused, 0});
}
void Input::QueueTap(Vec2 screen, PointerButton button) {
  QueuePointerDown(screen, button);
  Queue({InputRecord::Type::PointerUp, screen, button, Key::Unknown, true, 1});
}
void Input::QueueDrag(Vec2 from, Vec2 to, int steps, PointerButton button) {
  // At least one step, which also keeps the division below from dividing by zero.
  steps = std::max(steps, 1);
  QueuePointerDown(from, button);
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    // Step i waits i frames. From (0, 0) to (100, 0) in 4 steps, the moves reach x = 25, 50, 75
    // and 100 on frames 1 to 4 after the press, and the release follows on frame 5.
    Queue({InputRecord::Type::PointerMove, from + (to - from) * t, button, Key::Unknown, true, i});
  }
  Queue({InputRecord::Type::PointerUp, to, button, Key::Unknown, true, steps + 1});
}

void Input::ProcessFrame(EventSystem* events) {
  // The edge flags last for one call, while _keys and _held carry over between frames.
  _keysDown.fill(false);
  _keysUp.fill(false);
  std::array<bool, 3> pressedThisFrame{};
  // Records queued by handlers while this runs belong to the next frame.
  _processing.clear();
  // Swapping also keeps the reference r below valid, since handlers and the deferrals here append
  // to the other vector.
  _processing.swap(_queue);
  std::size_t next = 0;
  for (; next < _processing.size(); ++next) {
    InputRecord& r = _processing[next];
    if (r.frameDelay > 0) {
      --r.frameDelay;
      _queue.push_back(r);
      continue;
    }
    const int b = static_cast<int>(r.button);
    const int k = static_cast<int>(r.key);
    // Asked again for each record, because a handler run by an earlier record may have switched
    // the event system off or on.
    auto active = [&]() { return events != nullptr && events->Enabled(); };
    switch (r.type) {
      case InputRecord::Type::PointerDown:
        _pointer = r.position;
        // Button state is tracked even while the event system is off or absent, so it stays right
        // when delivery resumes.
        _held[b] = true;
        pressedThisFrame[b] = true;
        if (active()) events->PointerDown(r.position, r.button);
        break;
      case InputRecord::Type::PointerUp:
        if (pressedThisFrame[b]) {
          _queue.push_back(r);  // seen held for one frame first
          break;
        }
        _pointer = r.position;
        _held[b] = false;
        if (active()) events->PointerUp(r.position, r.button);
        break;
      case InputRecord::Type::PointerMove:
        _pointer = r.position;
        if (active()) events->PointerMove(r.position);
        break;
      case InputRecord::Type::KeyDown:
        // Skipping a key already down makes KeyPressed fire once per press.
        if (r.key == Key::Unknown || _keys[k]) break;  // held keys repeat on some systems
        _keys[k] = true;
        _keysDown[k] = true;
        KeyPressed.Invoke(r.key);
        break;
      case InputRecord::Type::KeyUp:
        if (r.key == Key::Unknown || !_keys[k]) break;
        // As with the pointer, a release in the same frame as its press goes back to the queue, so
        // the key is seen held for a frame.
        if (_keysDown[k]) {
          _queue.push_back(r);
          break;
        }
        _keys[k] = false;
        // State is updated before the event, so a listener that asks about the key sees it
        // released.
        _keysUp[k] = true;
        KeyReleased.Invoke(r.key);
        break;
      case InputRecord::Type::Focus:
        if (r.focused == _focused) break;
        _focused = r.focused;
        FocusChanged.Invoke(r.focused);
        break;
    }
  }
  _processing.clear();
}

}  // namespace engine
