#pragma once
// The frame loop, the tween engine and the audio of a real run, a pinned wall clock and a fresh
// profile in a scratch folder: what the wheel and the daily rewards need to run end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/ProfileContext.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/time/Clock.h"
#include "ui/FrameFixture.h"

namespace game::wheeltest {

class WheelFixture : public testutil::FrameFixture {
 protected:
  engine::HeadlessAudioDevice& Device() { return *context.Audio().DeviceAs<engine::HeadlessAudioDevice>(); }
  // How many times the effect has been played so far.
  int Played(const std::string& clip) {
    int count = 0;
    for (const auto& sound : Device().Played()) count += sound.clip == clip ? 1 : 0;
    return count;
  }
  engine::DateTime UtcNow() { return clock->UtcNow(); }

  // 12:00 UTC, in a zone at +02:00.
  engine::ScopedTestClock clock{engine::DateTime(2026, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc),
                                engine::TimeSpan(2, 0, 0)};
  ProfileContext profile;
};

}  // namespace game::wheeltest
