// Placement through parents, re-parenting, activity in the hierarchy, lookups by name and path,
// and the per-type registry.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "platform/core/Log.h"

namespace engine::testing {
namespace {

// Compares with a tolerance because rotations leave small rounding errors. A failure is reported
// at a line in this helper, so the calling line has to be found from the values.
void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class HierarchyTest : public ::testing::Test, public SceneTest {};

TEST_F(HierarchyTest, WorldPositionGoesThroughParentsPositionScaleAndRotation) {
  SceneObject* board = scene().CreateObject("board");
  board->SetLocalPosition({10, 0, 0});
  board->SetLocalScale({2, 2, 1});
  board->SetLocalRotation(90);
  SceneObject* chip = scene().CreateObject("chip", board);
  chip->SetLocalPosition({1, 0, 0});
  // Scale comes first, then rotation, then position: (1, 0) becomes (2, 0), a turn of 90 degrees
  // makes it (0, 2), and adding (10, 0) gives (10, 2).
  ExpectNear(chip->Position(), {10, 2, 0});
  EXPECT_NEAR(chip->Rotation(), 90.0f, 1e-4f);
  ExpectNear(chip->LossyScale(), {2, 2, 1});

  chip->SetPosition({10, -4, 0});
  // The same steps undone in reverse: (10, -4) minus (10, 0) is (0, -4), turning back by 90
  // degrees gives (-4, 0), and dividing by 2 gives (-2, 0).
  ExpectNear(chip->LocalPosition(), {-2, 0, 0});
  ExpectNear(chip->InverseTransformPoint(chip->TransformPoint({0.5f, 0.25f, 0})), {0.5f, 0.25f, 0});
}

TEST_F(HierarchyTest, SetParentKeepsLocalValuesOrWorldPlacementOnRequest) {
  SceneObject* a = scene().CreateObject("a");
  a->SetLocalPosition({5, 5, 0});
  a->SetLocalScale({2, 2, 1});
  SceneObject* b = scene().CreateObject("b");
  b->SetLocalPosition({1, 1, 0});

  b->SetParent(a);
  ExpectNear(b->LocalPosition(), {1, 1, 0});
  // The local values are kept, so the object jumps in the world: 5 + 2 * 1 = 7 on both axes.
  ExpectNear(b->Position(), {7, 7, 0});

  SceneObject* c = scene().CreateObject("c");
  c->SetLocalPosition({1, 1, 0});
  c->SetLocalRotation(30);
  // The second argument keeps the world placement, so the local values are recomputed: (1 - 5) / 2
  // = -2 for the position and 1 / 2 = 0.5 for the scale.
  c->SetParent(a, true);
  ExpectNear(c->Position(), {1, 1, 0});
  ExpectNear(c->LocalPosition(), {-2, -2, 0});
  ExpectNear(c->LocalScale(), {0.5f, 0.5f, 1});
  EXPECT_NEAR(c->Rotation(), 30.0f, 1e-4f);

  c->SetParent(nullptr, true);
  ExpectNear(c->LocalPosition(), {1, 1, 0});
  // An object that loses its parent goes to the end of the root list, not back to its old place.
  EXPECT_EQ(scene().Roots().back(), c);

  // A cycle is refused.
  LogCapture capture;
  // b is already a child of a, so this call would close a loop. The parent stays as it was and one
  // error is logged.
  a->SetParent(b);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(HierarchyTest, ActiveInHierarchyFollowsEveryAncestor) {
  SceneObject* panel = scene().CreateObject("panel");
  SceneObject* row = scene().CreateObject("row", panel);
  SceneObject* label = scene().CreateObject("label", row);
  row->SetActive(false);
  EXPECT_FALSE(label->ActiveInHierarchy());
  panel->SetActive(false);
  // Sets only the row's own flag. That flag is kept while the panel is off, so turning the panel
  // on is enough to make the label active again.
  row->SetActive(true);
  EXPECT_FALSE(label->ActiveInHierarchy()) << "the panel is still off";
  panel->SetActive(true);
  EXPECT_TRUE(label->ActiveInHierarchy());

  // Moving under an inactive parent turns it off; moving out turns it back on.
  SceneObject* hidden = scene().CreateObject("hidden");
  hidden->SetActive(false);
  // The label's own flag is not touched by the moves. Only the state it gets from its ancestors
  // changes.
  label->SetParent(hidden);
  EXPECT_FALSE(label->ActiveInHierarchy());
  label->SetParent(nullptr);
  EXPECT_TRUE(label->ActiveInHierarchy());
  // Created under an inactive parent.
  EXPECT_FALSE(scene().CreateObject("late", hidden)->ActiveInHierarchy());
}

TEST_F(HierarchyTest, FindsByNameAndPathIncludingInactiveObjects) {
  SceneObject* main = scene().CreateObject("MainPanel");
  SceneObject* buttons = scene().CreateObject("buttons", main);
  SceneObject* play = scene().CreateObject("buttonPlay", buttons);
  main->SetActive(false);
  EXPECT_EQ(scene().FindObject("buttonPlay"), play);
  EXPECT_EQ(scene().FindObjectByPath("MainPanel/buttons/buttonPlay"), play);
  EXPECT_EQ(scene().FindObjectByPath("MainPanel"), main);
  // The path is relative to the object it is called on, so it does not start with that object's
  // own name.
  EXPECT_EQ(main->FindChild("buttons/buttonPlay"), play);
  EXPECT_EQ(main->FindChild("buttonPlay"), nullptr) << "a path, not a deep search";
  EXPECT_EQ(main->FindDescendant("buttonPlay"), play);
  EXPECT_EQ(scene().FindObjectByPath("MainPanel/nothing"), nullptr);
  EXPECT_EQ(play->Path(), "MainPanel/buttons/buttonPlay");
}

TEST_F(HierarchyTest, SiblingOrderCanBeChanged) {
  SceneObject* p = scene().CreateObject("p");
  SceneObject* a = scene().CreateObject("a", p);
  SceneObject* b = scene().CreateObject("b", p);
  SceneObject* c = scene().CreateObject("c", p);
  a->SetAsLastSibling();
  EXPECT_EQ(p->Children(), (std::vector<SceneObject*>{b, c, a}));
  a->SetAsFirstSibling();
  // The move to the front restored a, b, c. Putting c at index 1 then pushes b to the end.
  c->SetSiblingIndex(1);
  EXPECT_EQ(p->Children(), (std::vector<SceneObject*>{a, c, b}));
  EXPECT_EQ(b->SiblingIndex(), 2u);
}

// Registry lookups: base types, inactive objects, destroyed and added components.
class Element : public Component {};
// Two separate types under one base, so a lookup by Element has to gather both while a lookup by
// ChipLike must leave the other out.
class ChipLike final : public Element {};
class NodeLike final : public Element {};

TEST_F(HierarchyTest, RegistryFindsByTypeAndBaseTypeInCreationOrder) {
  auto* n1 = scene().CreateObject("n1")->AddComponent<NodeLike>();
  EXPECT_EQ(scene().FindFirst<Element>(), n1);  // registry built on first use
  // Added after the first lookup, so the registry that already exists has to pick up new
  // components.
  auto* c1 = scene().CreateObject("c1")->AddComponent<ChipLike>();
  SceneObject* off = scene().CreateObject("off");
  auto* c2 = off->AddComponent<ChipLike>();
  off->SetActive(false);

  // Inactive objects are left out unless true is passed, which is why c2 is missing here and
  // present in the next list.
  EXPECT_EQ(scene().FindAll<Element>(), (std::vector<Element*>{n1, c1}));
  EXPECT_EQ(scene().FindAll<Element>(true), (std::vector<Element*>{n1, c1, c2}));
  EXPECT_EQ(scene().FindAll<ChipLike>(), (std::vector<ChipLike*>{c1}));
  EXPECT_EQ(scene().FindFirst<ChipLike>(true), c1);

  scene().Destroy(c1->Object());
  // The lookup drops the destroyed component before any frame has run, while its registry entry
  // goes only when the frame ends.
  EXPECT_EQ(scene().FindAll<ChipLike>(true), (std::vector<ChipLike*>{c2})) << "gone at once";
  runtime.RunFrames(1);
  EXPECT_EQ(scene().FindAll<Element>(true), (std::vector<Element*>{n1, c2}));
  EXPECT_EQ(scene().Registry<ChipLike>().size(), 1u) << "swept from the registry at frame end";

  auto* c3 = scene().CreateObject("c3")->AddComponent<ChipLike>();
  // The new component comes after n1 in creation order. c2 still exists but is left out because
  // its object is inactive.
  EXPECT_EQ(scene().FindAll<Element>(), (std::vector<Element*>{n1, c3}));
}

TEST_F(HierarchyTest, ComponentLookupsOnObjectsAndTheirChildren) {
  SceneObject* root = scene().CreateObject("root");
  SceneObject* hiddenChild = scene().CreateObject("hidden", root);
  SceneObject* child = scene().CreateObject("child", root);
  auto* hiddenChip = hiddenChild->AddComponent<ChipLike>();
  auto* chip = child->AddComponent<ChipLike>();
  hiddenChild->SetActive(false);
  // GetComponent looks only at the object itself, and the root has no chip of its own.
  EXPECT_EQ(root->GetComponent<ChipLike>(), nullptr);
  // The hidden child comes first in the hierarchy but is skipped, so the active child's chip is
  // returned. With true the hidden one wins.
  EXPECT_EQ(root->GetComponentInChildren<Element>(), chip);
  EXPECT_EQ(root->GetComponentInChildren<Element>(true), hiddenChip);
  EXPECT_EQ(root->GetComponentsInChildren<ChipLike>(true), (std::vector<ChipLike*>{hiddenChip, chip}));
  // The upward search starts at the object itself, not at its parent.
  EXPECT_EQ(child->GetComponentInParent<ChipLike>(), chip);
  EXPECT_EQ(chip->GetComponent<Element>(), chip);
}

TEST_F(HierarchyTest, TemplatesAreStampedOutWhereAsked) {
  SceneObject* panel = scene().CreateObject("panel");
  // A template is a callable that builds its objects under the given parent and returns the root,
  // which Instantiate then places.
  const Prefab effect = [](Scene& s, SceneObject* parent) {
    SceneObject* root = s.CreateObject("effect", parent);
    s.CreateObject("spark", root)->AddComponent<ParticleEmitter>();
    return root;
  };
  SceneObject* a = Instantiate(effect, {1.1f, 2.2f, 0}, 45.0f, panel);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Parent(), panel);
  ExpectNear(a->Position(), {1.1f, 2.2f, 0});
  EXPECT_NE(a->FindChild("spark")->GetComponent<ParticleEmitter>(), nullptr);
  // Each call runs the template again, so the result is a new object. Here the position, rotation
  // and parent are left at their defaults.
  EXPECT_NE(Instantiate(effect), a);

  LogCapture capture;
  // An empty template gives null and an error line, so callers have to be ready for a null result.
  EXPECT_EQ(Instantiate(Prefab{}), nullptr);
  EXPECT_TRUE(capture.Contains("Instantiate: the template is missing"));
}

TEST_F(HierarchyTest, RenderLayerMovesWithChildren) {
  SceneObject* chip = scene().CreateObject("chip");
  SceneObject* label = scene().CreateObject("label", chip);
  chip->SetLayerRecursively(RenderLayer::HIGHLIGHT);
  EXPECT_EQ(label->Layer(), "Highlight");
  EXPECT_EQ(label->LayerGroup(), 1);
  // Any name is accepted as a layer. One that is not known falls into group 0, while Highlight
  // above is group 1.
  chip->SetLayer("SomethingElse");
  EXPECT_EQ(chip->LayerGroup(), 0) << "unknown layers draw with Default";
}

}  // namespace
}  // namespace engine::testing
