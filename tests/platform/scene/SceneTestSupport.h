#pragma once
// A runtime with a camera whose numbers are easy to reason about: a 1080 x 1920 screen, a view
// 10.8 x 19.2 world units centred on the origin, so one world unit is 100 screen pixels and one
// canvas pixel is one screen pixel.
#include <string>
#include <vector>

#include "platform/scene/All.h"

namespace engine::testing {

// Records named calls in order, shared by the test components.
struct CallLog {
  std::vector<std::string> calls;
  void Add(std::string s) { calls.push_back(std::move(s)); }
};

class SceneTest {
 public:
  SceneTest() {
    cameraObject = scene().CreateObject("Main Camera");
    camera = cameraObject->AddComponent<Camera>();
    camera->SetOrthographicSize(9.6f);
    camera->SetScreenSize({1080.0f, 1920.0f});
  }

  Scene& scene() { return runtime.GetScene(); }
  Input& input() { return runtime.GetInput(); }
  EventSystem& events() { return runtime.GetEventSystem(); }

  // A canvas root and a full-size image under it, placed in canvas pixels.
  SceneObject* MakeCanvas(const std::string& name = "Canvas") {
    SceneObject* root = scene().CreateUIObject(name, nullptr);
    root->AddComponent<Canvas>();
    return root;
  }
  SceneObject* MakeImage(const std::string& name, SceneObject* parent, Vec2 anchoredPosition, Vec2 size) {
    SceneObject* o = scene().CreateUIObject(name, parent);
    o->GetRectTransform()->Place({0.5f, 0.5f}, anchoredPosition, size);
    o->AddComponent<Image>();
    return o;
  }

  CallLog log;  // before the runtime: components still write to it while the scene is emptied
  Runtime runtime;
  SceneObject* cameraObject = nullptr;
  Camera* camera = nullptr;
};

}  // namespace engine::testing
