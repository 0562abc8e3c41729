#pragma once
// The frame fixture plus what the screens read and write: a profile with its coins, the remote
// configuration with its defaults, the analytics log, the link opener and a fixed wall clock.
// Taps go through the real input queue and event system.
#include <string>
#include <vector>

#include "persistence/ProfileContext.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Current.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Input.h"
#include "platform/scene/Scene.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/UrlOpener.h"
#include "platform/time/Clock.h"
#include "services/EventLogger.h"
#include "services/RemoteConfig.h"
#include "services/WebUtils.h"
#include "ui/FrameFixture.h"

namespace game::testutil {

class UiFixture : public FrameFixture {
 protected:
  // Taps the middle of an object's rectangle: pressed in the next frame, released in the one after.
  void Tap(const engine::SceneObject* object) {
    ASSERT_NE(object, nullptr);
    engine::Camera* camera = Scene().MainCamera();
    context.Frames().GetInput().QueueTap(camera->ScreenPointOf(*object));
    RunFrames(3);
  }
  template <typename T>
  void Tap(const T* component) {
    ASSERT_NE(component, nullptr);
    Tap(component->Object());
  }
  void PressKey(engine::Key key) {
    context.Frames().GetInput().QueueKeyPress(key);
    RunFrames(2);
  }
  // The analytics events sent so far, by name.
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (const auto& e : ads.LoggedEvents()) names.push_back(e.name);
    return names;
  }
  std::vector<std::string> Sounds() { return context.Audio().DeviceAs<engine::HeadlessAudioDevice>()->PlayedClips(); }
  engine::SceneObject* Find(std::string_view path) { return Scene().FindObjectByPath(path); }

  engine::TestClock clock{engine::DateTime(2026, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc)};
  engine::CurrentBinding<engine::Clock> clockBinding{clock};
  engine::LocalAdNetwork ads;
  engine::ScopedCurrent<EventLogger> logger{ads};
  engine::LocalRemoteConfigService remoteService{data.Path()};
  engine::ScopedCurrent<RemoteConfig> remote{remoteService};
  engine::RecordingUrlOpener urls;
  engine::ScopedCurrent<WebUtils> web{urls,
                                      WebUtilsSettings{"support@example.com", "https://example.com/store", "1.0"}};
  ProfileContext profile;
};

}  // namespace game::testutil
