#pragma once
// The frame loop. Owns the scene, the input queue, the event system and the draw list, and
// installs them as the current instances for its lifetime. One call of Frame(dt) is one frame:
//   0 the frame's time advances by dt and the frame-start hook runs with it (the local services'
//     due jobs, when they run on the game's clock);
//   1 queued input is processed (pointer presses and releases reach the top-most hit);
//   2 every active component's Update, in creation order (Start before its first Update);
//   3 the tween hook (the tween engine advances);
//   4 every active component's LateUpdate;
//   5 the deferred destroys, then the frame's file writes are handed over (the hand-over hook);
//   6 the draw list is rebuilt and handed to the draw hook (the backend).
// Frame is a plain function called once per frame, so any host loop can drive it.
#include <cstdint>
#include <functional>

#include "platform/core/Current.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/EventSystem.h"
#include "platform/scene/FixedStepClock.h"
#include "platform/scene/Input.h"
#include "platform/scene/Scene.h"

namespace engine {

class Runtime final {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Get() { return Current<Runtime>::Get(); }

  Scene& GetScene() { return _scene; }
  Input& GetInput() { return _input; }
  EventSystem& GetEventSystem() { return _events; }
  // The draw list of the last frame (built on demand when no draw hook is set).
  const DrawList& GetDrawList();

  // Step 0: called with the frame's time (Time(), seconds since start).
  std::function<void(double)> frameStartHook;
  // Step 3: the lead wires the tween engine here.
  std::function<void(float)> tweenHook;
  // End of step 5: the frame's file writes go to the writer.
  std::function<void()> handOverHook;
  // Step 6: the backend draws the finished list.
  std::function<void(const DrawList&)> drawHook;

  void Frame(float dt);
  // Runs frames of the fixed step (tests, the headless host).
  void RunFrames(int count);
  void RunSeconds(float seconds);
  FixedStepClock& Clock() { return _clock; }

  std::uint64_t FrameCount() const { return _frameCount; }
  double Time() const { return _time; }  // seconds of frame time since start
  float DeltaTime() const { return _deltaTime; }
  bool InFrame() const { return _inFrame; }

  // The application's wishes, for the host to act on.
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
  int TargetFrameRate() const { return _targetFrameRate; }
  void Quit() { _quitRequested = true; }
  bool QuitRequested() const { return _quitRequested; }

 private:
  Scene _scene;
  Input _input;
  EventSystem _events;
  DrawList _drawList;
  FixedStepClock _clock;
  CurrentBinding<Scene> _sceneBinding;
  CurrentBinding<Input> _inputBinding;
  CurrentBinding<EventSystem> _eventsBinding;
  CurrentBinding<Runtime> _runtimeBinding;
  std::uint64_t _frameCount = 0;
  double _time = 0.0;
  float _deltaTime = 0.0f;
  int _targetFrameRate = 60;
  bool _quitRequested = false;
  bool _inFrame = false;
  bool _drawListStale = true;
};

}  // namespace engine
