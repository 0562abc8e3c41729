#include "platform/scene/Runtime.h"

#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"

namespace engine {

Runtime::Runtime()
    : _events(_scene), _sceneBinding(_scene), _inputBinding(_input), _eventsBinding(_events), _runtimeBinding(*this) {}

Runtime::~Runtime() {
  // Components' OnDestroy may still reach the current scene, so empty it while it is installed.
  _scene.Clear();
}

void Runtime::Frame(float dt) {
  struct InFrame {
    bool& flag;
    explicit InFrame(bool& f) : flag(f) { flag = true; }
    ~InFrame() { flag = false; }
  } inFrame(_inFrame);
  _deltaTime = dt;
  ++_frameCount;
  _time += dt;
  // 0 what is due by this frame's time
  if (frameStartHook) frameStartHook(_time);

  // 1 input (interface placement brought up to date first, so hit tests see the current view)
  if (const Camera* camera = _scene.MainCamera()) {
    for (Component* c : _scene.Registry<Canvas>()) {
      if (!c->IsDestroyed()) static_cast<Canvas*>(c)->FitToCamera(*camera);
    }
  }
  _input.ProcessFrame(&_events);
  // 2 updates
  _scene.Update(dt);
  // 3 tweens
  if (tweenHook) tweenHook(dt);
  // 4 late updates
  _scene.LateUpdate(dt);
  // 5 deferred destroys
  _scene.FlushDestroyed();
  if (handOverHook) handOverHook();
  // 6 drawing; with nobody drawing (headless runs, the simulator) the list is built only when
  // someone asks for it, which keeps a frame of play several times cheaper.
  if (drawHook) {
    _drawList.Build(_scene);
    _drawListStale = false;
    drawHook(_drawList);
  } else {
    _drawListStale = true;
  }
}

const DrawList& Runtime::GetDrawList() {
  if (_drawListStale) {
    _drawList.Build(_scene);
    _drawListStale = false;
  }
  return _drawList;
}

void Runtime::RunFrames(int count) {
  for (int i = 0; i < count; ++i) Frame(_clock.Tick());
}

void Runtime::RunSeconds(float seconds) {
  const int frames = static_cast<int>(seconds / _clock.Step() + 0.5f);
  RunFrames(frames);
}

}  // namespace engine
