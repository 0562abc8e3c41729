/*
 * Builds the whole application on Start, drops it on Stop, and in between turns its live state
 * into JSON for the host's state dump. The host asks for members by name through WriteDumpMember,
 * which reads the application, while WriteExtraDumpMembers works from the current scene and so
 * needs no application. The helpers in the unnamed namespaces walk the board, the screens and the
 * pressable controls, and write straight to the shared JsonWriter. Each key they write must be
 * followed by exactly one value, so a missing thing is written as null rather than skipped.
 */
#include "flow/MergeGameHost.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "board/Chip.h"
#include "board/ChipAttachment.h"
#include "board/Table.h"
#include "board/Unique.h"
#include "flow/DefaultModeController.h"
#include "flow/GameApplication.h"
#include "flow/Loading.h"
#include "flow/Main.h"
#include "turns/TurnController.h"
#include "flow/TutorialController.h"
#include "persistence/Coins.h"
#include "board/GameSave.h"
#include "platform/core/JsonWriter.h"
#include "platform/scene/Button.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Graphic.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "ui/widgets/CoinsPanel.h"
#include "ui/game/ComboLevelPanel.h"
#include "ui/game/GameplayAbilityPanel.h"
#include "ui/menu/LoadingPanel.h"
#include "ui/game/PausePanel.h"
#include "ui/widgets/Panel.h"
#include "ui/widgets/Toggle.h"
#include "ui/rewards/RewardVideoPanel.h"
#include "ui/menu/SettingsPanel.h"

namespace game {

// Constructor and destructor are defined here because the header only forward-declares
// GameApplication, and the unique_ptr needs the complete type to delete it.
MergeGameHost::MergeGameHost() = default;
MergeGameHost::~MergeGameHost() = default;

// Translates the host's options into the application's own and builds it. A second Start without a
// Stop would construct the new application while the old one still exists, because the assignment
// releases the old one afterwards.
void MergeGameHost::Start(engine::EngineContext& context, const engine::HostOptions& options) {
  GameApplicationOptions appOptions;
  // An unset option leaves the ad service's default behaviour in place.
  if (options.ads) appOptions.services.ads.behaviour = *options.ads;
  // A seeded run makes the same device id every time, so its files repeat byte for byte.
  appOptions.services.attribution.deviceIdSeed = options.seed;
  appOptions.urlOpener = options.urlOpener;
  appOptions.liveServices = true;
  _app = std::make_unique<GameApplication>(context, appOptions);
}

// Destroys the application; afterwards CellToWorld uses the base class's answer, AdNetwork returns
// null and WriteDumpMember returns false. Stopping twice does nothing more.
void MergeGameHost::Stop() { _app.reset(); }

// Scales a cell by the table's node spacing, with cell (0, 0) at the world origin. With a spacing
// of 1.5, column 2 and row 3 give (3, 4.5, 0). Fractional cells give points between nodes.
engine::Vec3 MergeGameHost::CellToWorld(float column, float row) const {
  if (!_app) return GameHost::CellToWorld(column, row);
  const float spacing = _app->GetTable().NodeSpacing();
  return {column * spacing, row * spacing, 0.0f};
}

// The pointer goes into the application's services, so it must not be kept past Stop.
engine::LocalAdNetwork* MergeGameHost::AdNetwork() { return _app ? &_app->Services().ads : nullptr; }

namespace {

// Writes the board as one object: its flags, then the two layers of the grid as flat arrays of
// elements that carry their own coordinates. Empty cells are left out, so a reader must go by x
// and y and not by array position.
void WriteBoard(engine::JsonWriter& out, Table& table) {
  out.BeginObject();
  out.Key("width").Int(table.Width);
  out.Key("height").Int(table.Height);
  out.Key("inputEnabled").Bool(table.inputEnabled);
  out.Key("settling").Bool(table.RecursiveDropdownActive());
  // Shared by both layers, so chips and overlaps have the same members. The coordinates come from
  // the caller's loop, not from the element.
  auto writeElement = [&out, &table](GridElement* e, int x, int y) {
    out.BeginObject();
    out.Key("x").Int(x);
    out.Key("y").Int(y);
    // The type is tested before AsChip or AsInfinity is used, and "number" and "timesMerged"
    // appear just for those types. An element that matches none of the tests is reported as
    // "unique".
    if (e->IsChip()) {
      out.Key("type").String("number");
      out.Key("number").Int(e->AsChip()->number);
    } else if (e->IsStar()) {
      out.Key("type").String("star");
    } else if (e->IsInfinity()) {
      out.Key("type").String("infinity");
      out.Key("timesMerged").Int(e->AsInfinity()->timesMerged);
    } else if (e->IsPumpkin()) {
      out.Key("type").String("pumpkin");
    } else {
      out.Key("type").String("unique");
    }
    out.Key("id").Int(e->id);
    out.Key("badge");
    // The badge is a component somewhere below the element's scene object; an element without an
    // object is written as having no badge.
    ChipAttachment* badge = e->Object() != nullptr ? e->Object()->GetComponentInChildren<ChipAttachment>() : nullptr;
    if (badge == nullptr) {
      out.Null();
    } else {
      // The "badge" key is already out, so each attachment type needs a case that writes its
      // value.
      switch (badge->AttachmentType()) {
        case ChipAttachmentType::Coin:
          out.String("coin");
          break;
        case ChipAttachmentType::WheelSpin:
          out.String("wheel");
          break;
        case ChipAttachmentType::Bell:
          out.String("bell");
          break;
      }
    }
    // Index of the element's group in the manager's list, or -1 when it is in none. It is a
    // position in the current list, so it can differ from one dump to the next. The search runs
    // over all groups for each element.
    int group = -1;
    const auto& groups = table.GroupManager().groups;
    for (std::size_t i = 0; i < groups.size(); ++i) {
      if (groups[i]->Contains(e)) group = static_cast<int>(i);
    }
    out.Key("group").Int(group);
    out.EndObject();
  };
  out.Key("chips").BeginArray();
  const auto& grid = table.Grid();
  // Column by column, and within a column by rising y, so equal boards give equal text.
  for (int x = 0; x < grid.Width(); ++x) {
    for (int y = 0; y < grid.Height(); ++y) {
      if (GridElement* e = grid(x, y, Table::CHIP_INDEX)) writeElement(e, x, y);
    }
  }
  out.EndArray();
  out.Key("overlaps").BeginArray();
  for (int x = 0; x < grid.Width(); ++x) {
    for (int y = 0; y < grid.Height(); ++y) {
      if (GridElement* e = grid(x, y, Table::OVERLAP_INDEX)) writeElement(e, x, y);
    }
  }
  out.EndArray();
  out.EndObject();
}

// The screens a player sees now: every panel whose object is active in the hierarchy, and the
// few screens that are plain components, each named after its class (its root object's name).
template <typename T>
void CollectActiveScreens(engine::Scene& scene, std::vector<std::string>& names, const char* className = nullptr) {
  // Names are appended without removing duplicates: two active screens with the same name give two
  // entries.
  for (T* screen : scene.FindAll<T>()) {
    if (!screen->Object()->ActiveInHierarchy()) continue;
    names.push_back(className != nullptr ? std::string(className) : screen->Object()->Name());
  }
}

// The list is grouped by type in the order of the calls, not by which screen is in front. The
// types after Panel pass their class name, because their object's name is not what the dump should
// show.
void WritePanels(engine::JsonWriter& out, engine::Scene& scene) {
  std::vector<std::string> names;
  CollectActiveScreens<Panel>(scene, names);
  CollectActiveScreens<PausePanel>(scene, names, "PausePanel");
  CollectActiveScreens<SettingsPanel>(scene, names, "SettingsPanel");
  CollectActiveScreens<CoinsPanel>(scene, names, "CoinsPanel");
  CollectActiveScreens<GameplayAbilityPanel>(scene, names, "GameplayAbilityPanel");
  CollectActiveScreens<RewardVideoPanel>(scene, names, "RewardVideoPanel");
  CollectActiveScreens<ComboLevelPanel>(scene, names, "ComboLevelPanel");
  out.BeginArray();
  for (const std::string& name : names) out.String(name);
  out.EndArray();
}

}  // namespace

namespace {

// The area a press on a control lands in, in the main camera's screen pixels: its own graphic
// and those below it that take hits (none: the control takes no press).
std::optional<engine::Rect> HitArea(engine::SceneObject& control, const engine::Camera& camera) {
  std::optional<engine::Rect> area;
  // An explicit stack instead of recursion; the visiting order doesn't matter because the result
  // is a union.
  std::vector<engine::SceneObject*> pending{&control};
  while (!pending.empty()) {
    engine::SceneObject* object = pending.back();
    pending.pop_back();
    // Skipping an inactive object also skips its children, which are pushed further down.
    if (!object->ActiveInHierarchy()) continue;
    for (engine::Component* d : object->Drawables()) {
      const auto* graphic = dynamic_cast<const engine::Graphic*>(d);
      if (graphic == nullptr || !d->Enabled() || !graphic->RaycastTarget()) continue;
      const engine::Rect r = graphic->LocalRect();
      const engine::Vec2 a = camera.WorldToScreen(object->TransformPoint({r.x, r.y, 0.0f}));
      const engine::Vec2 b = camera.WorldToScreen(object->TransformPoint({r.x + r.width, r.y + r.height, 0.0f}));
      // Projection may swap the corners, so they are sorted to keep width and height from going
      // negative: (100, 80) and (40, 20) become x 40, y 20, width 60, height 60.
      const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
      const float x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
      if (!area) {
        area = engine::Rect{x0, y0, x1 - x0, y1 - y0};
      } else {
        // Grows the area to the bounding box of both rectangles: {0, 0, 10, 10} with {5, 5, 20,
        // 10} gives {0, 0, 25, 15}. Gaps between graphics are therefore inside the area too.
        const float ax0 = std::min(area->x, x0), ay0 = std::min(area->y, y0);
        const float ax1 = std::max(area->x + area->width, x1), ay1 = std::max(area->y + area->height, y1);
        area = engine::Rect{ax0, ay0, ax1 - ax0, ay1 - ay0};
      }
    }
    for (engine::SceneObject* child : object->Children()) pending.push_back(child);
  }
  return area;
}

// Every control a finger can press now (active, interactable buttons and enabled toggles), with
// the screen rectangle its press lands in: `name` is its root's name and its own (root/object).
void WriteTargets(engine::JsonWriter& out, engine::Scene* scene) {
  // Screen rectangles need a camera, so without a scene or a main camera the value is null, which
  // differs from the empty array of a scene with nothing to press.
  const engine::Camera* camera = scene != nullptr ? scene->MainCamera() : nullptr;
  if (camera == nullptr) {
    out.Null();
    return;
  }
  // Collected first and written afterwards, buttons before toggles.
  std::vector<engine::SceneObject*> controls;
  for (engine::Button* button : scene->FindAll<engine::Button>(false)) {
    if (button->Object()->ActiveInHierarchy() && button->IsInteractable()) controls.push_back(button->Object());
  }
  for (Toggle* toggle : scene->FindAll<Toggle>(false)) {
    if (toggle->Object()->ActiveInHierarchy() && toggle->Enabled()) controls.push_back(toggle->Object());
  }
  out.BeginArray();
  for (engine::SceneObject* object : controls) {
    const auto area = HitArea(*object, *camera);
    // Without a graphic that takes hits a press can't land, so the control is not listed.
    if (!area) continue;
    const engine::SceneObject* root = object;
    while (root->Parent() != nullptr) root = root->Parent();
    out.BeginObject();
    // Objects between root and control are left out: a button "Play" at any depth below "Menu" is
    // "Menu/Play". Such names need not be unique.
    out.Key("name").String(root != object ? root->Name() + "/" + object->Name() : object->Name());
    out.Key("rect").BeginArray();
    out.Float(area->x).Float(area->y).Float(area->width).Float(area->height);
    out.EndArray();
    out.EndObject();
  }
  out.EndArray();
}

}  // namespace

void MergeGameHost::WriteExtraDumpMembers(engine::JsonWriter& out) {
  // Either view takes every touch while it is up: a script waits for both to be false before
  // it plays the board or the menus.
  engine::Scene* scene = engine::Current<engine::Scene>::TryGet();
  // A view that was not found, or has no object, counts as not up.
  auto up = [](const engine::Component* view) {
    return view != nullptr && view->Object() != nullptr && view->Object()->ActiveInHierarchy();
  };
  out.Key("loading").BeginObject();
  out.Key("startup").Bool(scene != nullptr && up(scene->FindFirst<Loading>(true)));
  out.Key("ad").Bool(scene != nullptr && up(scene->FindFirst<LoadingPanel>(true)));
  out.EndObject();
  out.Key("targets");
  WriteTargets(out, scene);
}

// Writes the value of one named member and returns true, or returns false with nothing written
// when there is no application or the name is unknown. A new branch must keep to that: one
// complete value, then true.
bool MergeGameHost::WriteDumpMember(std::string_view name, engine::JsonWriter& out) {
  if (!_app) return false;
  Main& main = _app->GetMain();
  if (name == "coins") {
    out.Int(Coins::Value());
    return true;
  }
  if (name == "panels") {
    WritePanels(out, engine::Current<engine::Scene>::Get());
    return true;
  }
  if (name == "waitingForInput") {
    out.Bool(main.IsWaitingForClick());
    return true;
  }
  if (name == "mode") {
    BaseModeController* mode = main.CurrentMode();
    // The name is known even when no mode runs, so null is written and true returned.
    if (mode == nullptr) {
      out.Null();
      return true;
    }
    out.BeginObject();
    out.Key("id").String(mode->ModeId());
    // These members exist just while the application has a default mode controller; a reader must
    // expect "id" without them.
    if (DefaultModeController* game = _app->Mode()) {
      out.Key("level").OptionalString(game->gameStartSettings.startMode);
      out.Key("playing").Bool(game->isUpdatingGameplay);
      out.Key("continueSelected").Bool(game->gameStartSettings.loadLastSave);
      out.Key("startPrice").Int(game->gameStartSettings.startPrice);
      out.Key("secondsPlayed").Float(game->secondsPlayed);
    }
    out.Key("tutorialStep");
    if (_app->Tutorial().IsRunning()) {
      out.Int(_app->Tutorial().StepIndex());
    } else {
      out.Null();
    }
    out.Key("adBreakCounter").Int(main.AdBreakCounter());
    out.EndObject();
    return true;
  }
  if (name == "turn") {
    TurnController* turns = main.GetTurnController();
    // Between turns there is a controller but no current turn, and both cases give null.
    if (turns == nullptr || turns->CurrentTurn() == nullptr) {
      out.Null();
      return true;
    }
    out.BeginObject();
    out.Key("id").Int(turns->CurrentTurn()->id);
    out.Key("timeCurrent").Float(turns->CurrentTurn()->timeCurrent);
    out.Key("timeMax").Float(turns->CurrentTurn()->timeMax);
    out.Key("blocked").Bool(turns->IsBlocked());
    out.EndObject();
    return true;
  }
  if (name == "tableData") {
    WriteTableData(out, *_app->GetTable().currentTableData);
    return true;
  }
  if (name == "board") {
    WriteBoard(out, _app->GetTable());
    return true;
  }
  return false;
}

}  // namespace game
