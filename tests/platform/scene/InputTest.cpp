// Which object a press lands on, what it receives, and the keyboard and focus records.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"

namespace engine::testing {
namespace {

// Queues pointer, key and focus input, runs frames to deliver it and checks which objects react.
// Pressable writes its calls into the shared CallLog as object name, event and, for a press, the
// button, so comparing the log shows both receiver and order. Chip() builds world targets and
// Tap() sends a press with its release, while canvas images carry the same handler. Tests run a
// frame between a Queue call and the check that depends on it, and clear the log where earlier
// calls would get in the way.
class Pressable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  explicit Pressable(CallLog& log) : _log(log) {}
  void OnPointerDown(const PointerEventData& data) override {
    _log.Add(Object()->Name() + ".down." + std::string(data.ButtonName()));
    lastDown = data;
  }
  void OnPointerUp(const PointerEventData&) override { _log.Add(Object()->Name() + ".up"); }
  PointerEventData lastDown;

 private:
  CallLog& _log;
};

class InputTest : public ::testing::Test, public SceneTest {
 protected:
  // A world chip with a box collider and a sprite on the given sorting data.
  SceneObject* Chip(const std::string& name, Vec3 position, std::string_view layer = "Default", int order = 0) {
    SceneObject* o = scene().CreateObject(name);
    o->SetLocalPosition(position);
    o->AddComponent<BoxCollider2D>(Vec2{1.0f, 1.0f});
    o->AddComponent<SpriteRenderer>()->SetSorting(layer, order);
    o->AddComponent<Pressable>(log);
    return o;
  }
  void Tap(Vec2 screen) {
    input().QueueTap(screen);
    // The press and the release take a frame each, so a single frame would leave the pointer held.
    runtime.RunFrames(2);
  }
};

// Screen (540, 960) is the world origin; 100 screen pixels a world unit.
constexpr Vec2 CENTRE{540.0f, 960.0f};

TEST_F(InputTest, WorldPressesGoToTheTopMostCollider) {
  struct Case {
    std::string_view lowerLayer;
    int lowerOrder;
    std::string_view upperLayer;
    int upperOrder;
  };
  // "upper" must win in every row; it is created first so creation order alone would not do it.
  const Case cases[] = {{"Default", 0, "Default", 5}, {"Background", 9, "Default", 0}, {"Default", 99, "UI", -3}};
  // Both colliders cover the tapped point: in x, upper spans -0.5 to 0.5 and lower -0.3 to 0.7.
  // The layer is compared before the order, so order -3 on UI beats 99 on Default.
  for (const Case& c : cases) {
    SceneObject* upper = Chip("upper", {0, 0, 0}, c.upperLayer, c.upperOrder);
    SceneObject* lower = Chip("lower", {0.2f, 0, 0}, c.lowerLayer, c.lowerOrder);
    log.calls.clear();
    Tap(CENTRE);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"upper.down.Left", "upper.up"})) << c.upperLayer << c.upperOrder;
    scene().Destroy(upper);
    scene().Destroy(lower);
    // Destroy is deferred, so a frame runs to remove this row's chips before the next row puts its
    // own in the same place.
    runtime.RunFrames(1);
  }

  // A bare collider counts as "Default", order 0: above the background, below a chip.
  SceneObject* bare = scene().CreateObject("bare");
  bare->AddComponent<BoxCollider2D>();
  bare->AddComponent<Pressable>(log);
  SceneObject* backdrop = Chip("backdrop", {0, 0, 0}, "Background", 50);
  log.calls.clear();
  Tap(CENTRE);
  EXPECT_EQ(log.calls.front(), "bare.down.Left");
  SceneObject* chip = Chip("chip", {0, 0, 0}, "Default", 1);
  log.calls.clear();
  Tap(CENTRE);
  EXPECT_EQ(log.calls.front(), "chip.down.Left");
  for (SceneObject* o : {bare, backdrop, chip}) scene().Destroy(o);
  runtime.RunFrames(1);

  // A highlighted chip is above everything on Default, whatever its order.
  Chip("plain", {0, 0, 0}, "Default", 50);
  SceneObject* focus = Chip("focus", {0, 0, 0}, "Default", 0);
  focus->SetLayer(RenderLayer::HIGHLIGHT);
  log.calls.clear();
  Tap(CENTRE);
  EXPECT_EQ(log.calls.front(), "focus.down.Left");
}

TEST_F(InputTest, PressCarriesWorldPositionButtonNameAndReleaseGoesToThePressedObject) {
  SceneObject* chip = Chip("chip", {1, 2, 0});
  // World (1, 2) is 100 pixels right of the centre and 200 above it, and screen y grows downwards:
  // 540 + 100 = 640 and 960 - 200 = 760. Only the press is queued, which leaves the button held
  // for the checks.
  input().QueuePointerDown({640.0f, 760.0f}, PointerButton::Right);  // world (1, 2)
  runtime.RunFrames(1);
  const auto& down = chip->GetComponent<Pressable>()->lastDown;
  EXPECT_EQ(down.ButtonName(), "Right");
  EXPECT_NEAR(down.worldPosition.x, 1.0f, 1e-4f);
  EXPECT_NEAR(down.worldPosition.y, 2.0f, 1e-4f);
  EXPECT_TRUE(input().IsPointerHeld(PointerButton::Right));
  EXPECT_EQ(events().PressedObject(PointerButton::Right), chip);
  // Released far away: the chip still hears it (a dragged chip always gets its release).
  input().QueuePointerUp({10.0f, 10.0f}, PointerButton::Right);
  // The point is far outside the chip's one-unit box, so the release follows the remembered press
  // and not a new hit test.
  runtime.RunFrames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"chip.down.Right", "chip.up"}));
  EXPECT_FALSE(input().IsPointerHeld(PointerButton::Right));
}

TEST_F(InputTest, InterfaceIsHitBeforeTheWorldAndTheLastDrawnWins) {
  // A sorting layer called UI with order 1000 does not lift a world chip above the interface.
  Chip("chip", {0, 0, 0}, "UI", 1000);
  SceneObject* canvas = MakeCanvas();
  SceneObject* back = MakeImage("back", canvas, {0, 0}, {400, 400});
  back->AddComponent<Pressable>(log);
  SceneObject* front = MakeImage("front", canvas, {100, 0}, {400, 400});
  front->AddComponent<Pressable>(log);

  // In screen x, back spans 340 to 740 and front 440 to 840. Both contain 540, where the later
  // sibling wins; 390 is left to back alone.
  Tap(CENTRE);
  EXPECT_EQ(log.calls.front(), "front.down.Left");
  log.calls.clear();
  Tap({CENTRE.x - 150.0f, CENTRE.y});  // only the back image is there
  EXPECT_EQ(log.calls.front(), "back.down.Left");

  // Reordering the hierarchy reorders the hits.
  log.calls.clear();
  back->SetAsLastSibling();
  Tap(CENTRE);
  EXPECT_EQ(log.calls.front(), "back.down.Left");
}

// The hit test walks only what can be hit: a canvas held by a world object deep down is found,
// the world's own drawables in between change nothing, and the last drawn still wins.
TEST_F(InputTest, ACanvasUnderWorldObjectsIsHitAndTheLastDrawnStillWins) {
  SceneObject* board = scene().CreateObject("board");
  SceneObject* cells = scene().CreateObject("cells", board);
  for (int i = 0; i < 3; ++i) scene().CreateObject("cell", cells)->AddComponent<SpriteRenderer>();
  SceneObject* holder = scene().CreateObject("holder", board);
  SceneObject* badges = scene().CreateUIObject("badges", holder);
  badges->AddComponent<Canvas>();
  SceneObject* badge = MakeImage("badge", badges, {0, 0}, {400, 400});
  badge->AddComponent<Pressable>(log);
  scene().CreateObject("more cells")->AddComponent<SpriteRenderer>();
  SceneObject* top = MakeCanvas("top");
  SceneObject* cover = MakeImage("cover", top, {300, 0}, {400, 400});
  cover->AddComponent<Pressable>(log);

  // The badge spans 340 to 740 in screen x and the cover 640 to 1040, so 390 meets the badge alone
  // and 690 meets both.
  Tap({CENTRE.x - 150.0f, CENTRE.y});
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.calls.front(), "badge.down.Left");
  log.calls.clear();
  Tap({CENTRE.x + 150.0f, CENTRE.y});  // both are there: the cover is drawn later
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.calls.front(), "cover.down.Left");
  log.calls.clear();
  top->SetAsFirstSibling();
  Tap({CENTRE.x + 150.0f, CENTRE.y});
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.calls.front(), "badge.down.Left") << "now the badge's canvas comes last";
}

TEST_F(InputTest, InactiveUninteractiveAndNonTargetElementsAreSkipped) {
  SceneObject* chip = Chip("chip", {0, 0, 0});
  SceneObject* canvas = MakeCanvas();
  SceneObject* panel = MakeImage("panel", canvas, {0, 0}, {1080, 1920});
  auto* group = panel->AddComponent<GroupOpacity>();

  // A raycast target blocks the world even without a handler.
  Tap(CENTRE);
  EXPECT_TRUE(log.calls.empty());

  struct Step {
    const char* what;
    std::function<void()> apply;
    std::function<void()> undo;
  };
  const Step steps[] = {
      {"inactive panel", [&] { panel->SetActive(false); }, [&] { panel->SetActive(true); }},
      {"group not blocking", [&] { group->SetBlocksRaycasts(false); }, [&] { group->SetBlocksRaycasts(true); }},
      {"not a raycast target", [&] { panel->GetComponent<Image>()->SetRaycastTarget(false); },
       [&] { panel->GetComponent<Image>()->SetRaycastTarget(true); }},
      {"image disabled", [&] { panel->GetComponent<Image>()->SetEnabled(false); },
       [&] { panel->GetComponent<Image>()->SetEnabled(true); }},
      {"canvas inactive", [&] { canvas->SetActive(false); }, [&] { canvas->SetActive(true); }},
      {"canvas raycaster off", [&] { canvas->AddComponent<GraphicRaycaster>()->SetEnabled(false); },
       [&] { canvas->GetComponent<GraphicRaycaster>()->SetEnabled(true); }},
  };
  // The panel fills the screen, so the chip hears the tap only if the step took the panel out of
  // the hit test. Each undo runs before the next row, so a row tests one switch alone. The
  // raycaster's undo enables it again but does not remove it.
  for (const Step& s : steps) {
    log.calls.clear();
    s.apply();
    Tap(CENTRE);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"chip.down.Left", "chip.up"})) << s.what;
    s.undo();
  }

  // An inactive chip or a disabled handler hears nothing.
  panel->SetActive(false);
  chip->GetComponent<Pressable>()->SetEnabled(false);
  log.calls.clear();
  Tap(CENTRE);
  EXPECT_TRUE(log.calls.empty());
  chip->GetComponent<Pressable>()->SetEnabled(true);
  chip->SetActive(false);
  Tap(CENTRE);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(InputTest, DisabledEventSystemDeliversNothingButPointerStateIsKept) {
  SceneObject* chip = Chip("chip", {0, 0, 0});
  events().SetEnabled(false);
  input().QueuePointerDown(CENTRE);
  runtime.RunFrames(1);
  EXPECT_TRUE(log.calls.empty());
  EXPECT_TRUE(input().IsPointerHeld());
  EXPECT_EQ(input().PointerPosition(), CENTRE);

  // A press held while the system goes off is forgotten: no release arrives later.
  input().QueuePointerUp(CENTRE);
  // The chip never received the first press, so its release adds nothing to the log even with the
  // system on. That release and the new press take a frame each, hence the two frames before the
  // system goes off again.
  events().SetEnabled(true);
  input().QueuePointerDown(CENTRE);
  runtime.RunFrames(2);
  events().SetEnabled(false);
  input().QueuePointerUp(CENTRE);
  // The release is processed while the system is off. Enabling the system afterwards must not send
  // it late, and the remembered pressed object has to be gone as well.
  runtime.RunFrames(1);
  events().SetEnabled(true);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"chip.down.Left"}));
  EXPECT_EQ(events().PressedObject(), nullptr);
  (void)chip;
}

TEST_F(InputTest, ButtonClicksOnlyOnAReleaseOverItWhenInteractable) {
  SceneObject* canvas = MakeCanvas();
  SceneObject* panel = scene().CreateUIObject("panel", canvas);
  auto* group = panel->AddComponent<GroupOpacity>();
  SceneObject* play = MakeImage("buttonPlay", panel, {0, 0}, {300, 120});
  auto* button = play->AddComponent<Button>();
  SceneObject* label = scene().CreateUIObject("label", play);
  label->AddComponent<TextLabel>()->SetText("Play");
  int clicks = 0;
  button->Click.Add([&] { ++clicks; });

  Tap(CENTRE);
  EXPECT_EQ(clicks, 1);
  // Found and tapped by name, the way a script does it, with the button off-centre this time.
  play->GetRectTransform()->Place({0, 1}, {200, -100}, {300, 120}, {0, 1});
  // The pivot is now the button's top-left corner, so this tap works only if ScreenPointOf still
  // gives a point that the button's rect contains.
  Tap(camera->ScreenPointOf(*scene().FindObjectByPath("Canvas/panel/buttonPlay")));
  EXPECT_EQ(clicks, 2);
  play->GetRectTransform()->Place({0.5f, 0.5f}, {0, 0}, {300, 120});
  clicks = 1;
  // The pointer ends at 940, while the button's right edge is at 540 + 150 = 690. Press, three
  // moves and release take five of the six frames.
  input().QueueDrag(CENTRE, {CENTRE.x + 400.0f, CENTRE.y}, 3);  // slides off before lifting
  runtime.RunFrames(6);
  EXPECT_EQ(clicks, 1);

  button->SetInteractable(false);
  Tap(CENTRE);
  EXPECT_FALSE(button->Press());
  button->SetInteractable(true);
  // The button's own switch is on again, so the group above it is the one reason it refuses the
  // tap.
  group->SetInteractable(false);
  Tap(CENTRE);
  EXPECT_FALSE(button->IsInteractable());
  EXPECT_EQ(clicks, 1);
  group->SetInteractable(true);
  EXPECT_TRUE(button->Press());
  EXPECT_EQ(clicks, 2);
}

TEST_F(InputTest, DragEventsReachThePressedObject) {
  class Draggable : public Component, public IPointerDownHandler, public IDragHandler {
   public:
    void OnPointerDown(const PointerEventData&) override {}
    void OnBeginDrag(const PointerEventData&) override { ++begins; }
    void OnDrag(const PointerEventData& d) override {
      last = d.position;
      ++drags;
    }
    void OnEndDrag(const PointerEventData&) override { ++ends; }
    int begins = 0, drags = 0, ends = 0;
    Vec2 last;
  };
  SceneObject* o = scene().CreateObject("o");
  o->AddComponent<CircleCollider2D>(0.5f);
  auto* d = o->AddComponent<Draggable>();
  // 300 pixels in 4 steps are 75 a frame: 615, 690, 765, 840. The first frame delivers the press
  // at 540 and is left out of the record. The fifth recorded frame is the release, at 840 again,
  // which is why the held check stops at i = 3.
  input().QueueDrag(CENTRE, {CENTRE.x + 300.0f, CENTRE.y}, 4);
  std::vector<float> seen;
  runtime.RunFrames(1);
  for (int i = 0; i < 5; ++i) {
    runtime.RunFrames(1);
    seen.push_back(input().PointerPosition().x);
    if (i < 4) {
      EXPECT_TRUE(input().IsPointerHeld()) << "held while the finger moves, frame " << i;
    }
  }
  EXPECT_EQ(seen, (std::vector<float>{615.0f, 690.0f, 765.0f, 840.0f, 840.0f}));
  EXPECT_EQ(d->begins, 1);
  EXPECT_EQ(d->drags, 4);
  EXPECT_EQ(d->ends, 1);
  EXPECT_EQ(d->last, (Vec2{840.0f, 960.0f}));
}

TEST_F(InputTest, ADestroyedPressTargetGetsNoRelease) {
  SceneObject* chip = Chip("chip", {0, 0, 0});
  input().QueuePointerDown(CENTRE);
  runtime.RunFrames(1);
  // Destroy marks the chip and its removal waits for the end of a frame, so the release can meet
  // an object that still exists but must not be called.
  scene().Destroy(chip);
  input().QueuePointerUp(CENTRE);
  runtime.RunFrames(2);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"chip.down.Left"}));
}

TEST_F(InputTest, KeysAreSeenForOneFrameAndCombinationsHoldTheModifier) {
  std::vector<Key> pressed;
  input().KeyPressed.Add([&](Key k) { pressed.push_back(k); });
  class Poller : public Component {
   public:
    int ctrlT = 0, back = 0;

   protected:
    void Update(float) override {
      const Input& in = Input::Get();
      // GetKeyDown holds only for the frame of the press, so three frames of polling count each
      // key once. Control must still be held in the frame in which T goes down.
      if (in.ControlHeld() && in.GetKeyDown(Key::T)) ++ctrlT;
      if (in.GetKeyDown(Key::Back)) ++back;
    }
  };
  auto* poller = scene().CreateObject("poller")->AddComponent<Poller>();
  input().QueueKeyCombination(ParseKeyCombination("ctrl+t"));
  input().QueueKeyPress(KeyFromName("back"));
  runtime.RunFrames(3);
  EXPECT_EQ(poller->ctrlT, 1);
  EXPECT_EQ(poller->back, 1);
  EXPECT_EQ(pressed, (std::vector<Key>{Key::LeftControl, Key::T, Key::Back}));
  EXPECT_FALSE(input().GetKey(Key::LeftControl));

  // A plain t is not ctrl+t.
  input().QueueKeyPress(Key::T);
  runtime.RunFrames(2);
  EXPECT_EQ(poller->ctrlT, 1);

  const std::pair<std::string_view, Key> names[] = {{"f4", Key::F4},       {"F6", Key::F6},  {"p", Key::P},
                                                    {"escape", Key::Back}, {"7", Key::Num7}, {"nope", Key::Unknown}};
  // Letter case does not matter, escape gives the same key as back, and an unknown name gives
  // Key::Unknown. In a combination, one unknown part empties the whole result, so control is not
  // sent alone.
  for (const auto& [name, key] : names) EXPECT_EQ(KeyFromName(name), key) << name;
  EXPECT_TRUE(ParseKeyCombination("ctrl+nope").empty());
}

TEST_F(InputTest, FocusChangesAreRaisedOncePerChange) {
  std::vector<bool> changes;
  input().FocusChanged.Add([&](bool focused) { changes.push_back(focused); });
  input().QueueFocus(false);
  input().QueueFocus(false);
  input().QueueFocus(true);
  // All three events are handled in one frame. The second false repeats the state and raises
  // nothing, while both real changes are reported in order although focus ends where it began.
  runtime.RunFrames(1);
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
  EXPECT_TRUE(input().HasFocus());
}

}  // namespace
}  // namespace engine::testing
