#pragma once
// What the pause menu and the settings menu share: the sound and music switches bound to the
// sound controller, and the way both menus pop in and out (from twice their size with a fade).
#include <functional>

namespace engine {
class GroupOpacity;
class SceneObject;
}  // namespace engine

namespace game {

class Toggle;

// Shows the stored sound-effects and music settings on the two switches (either may be null).
void RefreshSoundToggles(Toggle* sfx, Toggle* music);
// A tap on a switch writes its new state to the sound controller; the handlers belong to `owner`.
void WireSoundToggles(Toggle* sfx, Toggle* music, const void* owner);

// Activates `object` and grows it from twice its size while `group` (if any) fades in.
void PopIn(engine::SceneObject* object, engine::GroupOpacity* group, float seconds);
// Grows `object` to twice its size, then deactivates it, while `group` fades out; `onComplete`
// runs when the fade ends (at once without a group).
void PopOut(engine::SceneObject* object, engine::GroupOpacity* group, float seconds,
            std::function<void()> onComplete = {});

}  // namespace game
