/*
 * Writes the state of a running game as one JSON object. WriteStateDump puts down a key and then
 * one value for it, asking the host first for the game's own members and falling back when it
 * gives none. The camera and ad screen helpers write null when there is nothing to describe, so
 * their keys stay present. A null host is allowed throughout.
 */
#include "platform/headless/StateDump.h"

#include <array>

#include "platform/EngineContext.h"
#include "platform/core/JsonWriter.h"
#include "platform/headless/GameHost.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneObject.h"

namespace engine {

namespace {

// These names serve as JSON keys and as arguments to WriteDumpMember, in this order.
constexpr std::array<const char*, 7> GAME_MEMBERS = {"coins",     "mode", "waitingForInput", "panels", "turn",
                                                     "tableData", "board"};

void WriteRootNames(JsonWriter& out, Scene& scene) {
  out.BeginArray();
  for (const SceneObject* root : scene.Roots()) {
    if (!root->IsDestroyed() && root->ActiveSelf()) out.String(root->Name());
  }
  out.EndArray();
}

void WriteCamera(JsonWriter& out, Scene& scene) {
  const Camera* camera = scene.MainCamera();
  if (camera == nullptr) {
    out.Null();
    return;
  }
  const Vec3 p = camera->Object()->Position();
  out.BeginObject();
  out.Key("x").Float(p.x);
  out.Key("y").Float(p.y);
  out.Key("orthographicSize").Float(camera->OrthographicSize());
  out.Key("screenWidth").Float(camera->ScreenSize().x);
  out.Key("screenHeight").Float(camera->ScreenSize().y);
  out.EndObject();
}

void WriteAdScreen(JsonWriter& out, GameHost* host) {
  LocalAdNetwork* network = host != nullptr ? host->AdNetwork() : nullptr;
  if (network == nullptr) {
    out.Null();
    return;
  }
  const AdScreenState screen = network->Screen();
  out.BeginObject();
  out.Key("visible").Bool(screen.visible);
  // Readers must check `visible` first: the two keys below are absent when it is false.
  if (screen.visible) {
    out.Key("kind").String(ToString(screen.kind));
    out.Key("placement").String(screen.placement);
  }
  out.Key("banner").Bool(network->IsBannerVisible());
  out.Key("behaviour").String(ToString(network->Behaviour()));
  out.EndObject();
}

}  // namespace

std::string WriteStateDump(EngineContext& context, GameHost* host) {
  Runtime& frames = context.Frames();
  JsonWriter out;
  out.BeginObject();
  out.Key("time").Double(frames.Time());
  for (const char* member : GAME_MEMBERS) {
    out.Key(member);
    // A game that writes nothing for a member leaves the writer waiting for its value.
    const std::size_t before = out.Text().size();
    // A host that returns false must have written nothing, or the fallback below would add a
    // second value for the same key.
    if (host != nullptr && host->WriteDumpMember(member, out) && out.Text().size() != before) continue;
    if (std::string_view(member) == "panels") {
      WriteRootNames(out, context.GetScene());
    } else {
      out.Null();
    }
  }
  out.Key("frame").Int64(static_cast<std::int64_t>(frames.FrameCount()));
  out.Key("camera");
  WriteCamera(out, context.GetScene());
  out.Key("adScreen");
  WriteAdScreen(out, host);
  // The object is still open here, so the host must write whole pairs of key and value.
  if (host != nullptr) host->WriteExtraDumpMembers(out);
  out.EndObject();
  return out.Take();
}

}  // namespace engine
