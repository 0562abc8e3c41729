#pragma once
// Calls from the game flow into the screens. The flow drives many panels, and each panel may be
// missing from a scene (tools, tests that build only the board, a screen not built yet): a call
// on a null panel does nothing, and so does a call the panel type does not offer. Handlers are
// added with the caller as owner, so one RemoveAll(owner) per event undoes them.
#include <string>
#include <type_traits>
#include <utility>

// MERGE_UI_CALL(panel, SetGameCost(20)): the call, when the panel exists and has it.
#define MERGE_UI_CALL(ptr, ...)                                           \
  [&]<typename MergeUiP_>(MergeUiP_* mergeUiP_) {                         \
    if constexpr (requires { mergeUiP_->__VA_ARGS__; }) {                 \
      if (mergeUiP_ != nullptr) mergeUiP_->__VA_ARGS__;                   \
    }                                                                     \
  }(ptr)



// MERGE_UI_GET(panel, isShowing, false): a member or call's value, else the fallback.
#define MERGE_UI_GET(ptr, fallback, ...)                                  \
  [&]<typename MergeUiP_>(MergeUiP_* mergeUiP_) {                         \
    if constexpr (requires { mergeUiP_->__VA_ARGS__; }) {                 \
      if (mergeUiP_ != nullptr) return static_cast<std::decay_t<decltype(fallback)>>(mergeUiP_->__VA_ARGS__); \
    }                                                                     \
    return static_cast<std::decay_t<decltype(fallback)>>(fallback);       \
  }(ptr)

// MERGE_UI_SUB(panel, PlayButtonPress, handler, owner): subscribes when the panel has the event.
#define MERGE_UI_SUB(ptr, event, handler, owner)                          \
  [&]<typename MergeUiP_>(MergeUiP_* mergeUiP_) {                         \
    if constexpr (requires { mergeUiP_->event.Add(handler, owner); }) {   \
      if (mergeUiP_ != nullptr) mergeUiP_->event.Add(handler, owner);     \
    }                                                                     \
  }(ptr)

// MERGE_UI_UNSUB(panel, PlayButtonPress, owner).
#define MERGE_UI_UNSUB(ptr, event, owner)                                 \
  [&]<typename MergeUiP_>(MergeUiP_* mergeUiP_) {                         \
    if constexpr (requires { mergeUiP_->event.RemoveAll(owner); }) {      \
      if (mergeUiP_ != nullptr) mergeUiP_->event.RemoveAll(owner);        \
    }                                                                     \
  }(ptr)

namespace game::ui_call {

// The first string among a handler's arguments (the mode id of a ModeSelect, whatever its shape).
inline std::string FirstString() { return {}; }
template <typename A, typename... Rest>
std::string FirstString(A&& a, Rest&&... rest) {
  if constexpr (std::is_convertible_v<A, std::string>) {
    return std::string(std::forward<A>(a));
  } else {
    return FirstString(std::forward<Rest>(rest)...);
  }
}

}  // namespace game::ui_call
