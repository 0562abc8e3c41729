// Component lifecycle, update order, deferred destroys and the safety of adding and destroying
// while the scene is iterating.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "SceneTestSupport.h"

namespace engine::testing {
namespace {

class Probe : public Component {
 public:
  Probe(CallLog& log, std::string name) : _log(log), _name(std::move(name)) {}
  std::function<void(Probe&)> onUpdate;
  int updates = 0;
  void WantUpdates(bool wanted) { SetUpdateWanted(wanted); }

 protected:
  void Awake() override { _log.Add(_name + ".Awake"); }
  void OnEnable() override { _log.Add(_name + ".OnEnable"); }
  void Start() override { _log.Add(_name + ".Start"); }
  void Update(float) override {
    ++updates;
    _log.Add(_name + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate(float) override { _log.Add(_name + ".LateUpdate"); }
  void OnDisable() override { _log.Add(_name + ".OnDisable"); }
  void OnDestroy() override { _log.Add(_name + ".OnDestroy"); }

 private:
  CallLog& _log;
  std::string _name;
};

class LifecycleTest : public ::testing::Test, public SceneTest {};

TEST_F(LifecycleTest, CallsComeInFrameOrderAndCreationOrder) {
  SceneObject* a = scene().CreateObject("a");
  SceneObject* b = scene().CreateObject("b");
  b->AddComponent<Probe>(log, "B");
  a->AddComponent<Probe>(log, "A");
  runtime.tweenHook = [&](float) { log.Add("tweens"); };
  runtime.drawHook = [&](const DrawList&) { log.Add("draw"); };
  runtime.RunFrames(2);
  EXPECT_EQ(log.calls,
            (std::vector<std::string>{"B.Awake", "B.OnEnable", "A.Awake", "A.OnEnable", "B.Start", "B.Update",
                                      "A.Start", "A.Update", "tweens", "B.LateUpdate", "A.LateUpdate", "draw",
                                      "B.Update", "A.Update", "tweens", "B.LateUpdate", "A.LateUpdate", "draw"}));
}

TEST_F(LifecycleTest, InactiveComponentsWaitForStartAndEnableCallsFollowActivity) {
  SceneObject* parent = scene().CreateObject("parent");
  SceneObject* child = scene().CreateObject("child", parent);
  parent->SetActive(false);
  auto* probe = child->AddComponent<Probe>(log, "P");
  runtime.RunFrames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"P.Awake"}));
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());

  log.calls.clear();
  parent->SetActive(true);
  runtime.RunFrames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"P.OnEnable", "P.Start", "P.Update", "P.LateUpdate"}));

  log.calls.clear();
  probe->SetEnabled(false);
  runtime.RunFrames(1);
  probe->SetEnabled(true);
  child->SetActive(false);
  child->SetActive(false);  // no second OnDisable
  EXPECT_EQ(log.calls, (std::vector<std::string>{"P.OnDisable", "P.OnEnable", "P.OnDisable"}));
}

// The passes stop calling a component once they have seen it has no update of its own; one that
// has, also through a class in between, goes on being called, and one without still starts when
// it first becomes active, however late.
TEST_F(LifecycleTest, ComponentsWithoutUpdatesStillStartAndTheOthersKeepUpdating) {
  class StartOnly : public Component {
   public:
    explicit StartOnly(CallLog& log) : _log(log) {}

   protected:
    void Start() override { _log.Add("S.Start"); }

   private:
    CallLog& _log;
  };
  class Derived : public Probe {
   public:
    using Probe::Probe;
  };
  SceneObject* hidden = scene().CreateObject("hidden");
  hidden->SetActive(false);
  scene().CreateObject("a")->AddComponent<StartOnly>(log);
  hidden->AddComponent<StartOnly>(log);
  scene().CreateObject("b")->AddComponent<Derived>(log, "D");
  runtime.RunFrames(3);
  EXPECT_EQ(log.calls,
            (std::vector<std::string>{"D.Awake", "D.OnEnable", "S.Start", "D.Start", "D.Update", "D.LateUpdate",
                                      "D.Update", "D.LateUpdate", "D.Update", "D.LateUpdate"}));
  log.calls.clear();
  hidden->SetActive(true);
  runtime.RunFrames(2);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"S.Start", "D.Update", "D.LateUpdate", "D.Update", "D.LateUpdate"}));
}

// The pass skips sleeping components in bulk: a board of pooled objects of which a few are up.
// Whoever is woken during the pass behind the one waking it is updated in the same frame, one
// woken ahead of it in the next (as when every component was visited); one that wants no update
// still starts, and is updated again once it asks; a compaction of the list keeps all this.
TEST_F(LifecycleTest, SleepingComponentsAreSkippedAndWakeInTheFrameTheirTurnComes) {
  constexpr int COUNT = 200;  // several words of the pass's bits
  std::vector<Probe*> probes;
  for (int i = 0; i < COUNT; ++i) {
    SceneObject* o = scene().CreateObject("o" + std::to_string(i));
    probes.push_back(o->AddComponent<Probe>(log, "P" + std::to_string(i)));
    if (i % 10 != 0) o->SetActive(false);
  }
  runtime.RunFrames(1);
  for (int i = 0; i < COUNT; ++i) EXPECT_EQ(probes[i]->updates, i % 10 == 0 ? 1 : 0) << i;

  probes[100]->onUpdate = [&](Probe&) {
    probes[151]->Object()->SetActive(true);  // behind: this frame
    probes[63]->Object()->SetActive(true);   // ahead: the next
    probes[130]->Object()->SetActive(false);
  };
  runtime.RunFrames(1);
  EXPECT_EQ(probes[151]->updates, 1);
  EXPECT_EQ(probes[63]->updates, 0);
  EXPECT_EQ(probes[130]->updates, 1);
  probes[100]->onUpdate = nullptr;
  runtime.RunFrames(1);
  EXPECT_EQ(probes[63]->updates, 1);
  EXPECT_EQ(probes[130]->updates, 1);

  // Asleep from birth: started all the same, no update until it asks.
  Probe* late = scene().CreateObject("late")->AddComponent<Probe>(log, "L");
  late->WantUpdates(false);
  log.calls.clear();
  runtime.RunFrames(2);
  EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "L.Start"), 1);
  EXPECT_EQ(late->updates, 0);
  EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "L.LateUpdate"), 2) << "late updates go on";

  // A destroy compacts the lists: the slots after it still wake and sleep as asked.
  scene().Destroy(probes[0]->Object());
  runtime.RunFrames(1);
  late->WantUpdates(true);
  probes[199]->Object()->SetActive(true);
  probes[151]->WantUpdates(false);
  const int before151 = probes[151]->updates, before199 = probes[199]->updates;
  runtime.RunFrames(2);
  EXPECT_EQ(late->updates, 2);
  EXPECT_EQ(probes[199]->updates, before199 + 2);
  EXPECT_EQ(probes[151]->updates, before151);
  int awake = 0;
  for (int i = 1; i < COUNT; ++i)
    awake += probes[i]->Object()->ActiveInHierarchy() && probes[i]->UpdateWanted() ? 1 : 0;
  log.calls.clear();
  runtime.RunFrames(1);
  EXPECT_EQ(
      static_cast<int>(std::count_if(log.calls.begin(), log.calls.end(),
                                     [](const std::string& c) { return c.find(".Update") != std::string::npos; })),
      awake + 1);  // and the late one
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndNeverCallsAgain) {
  SceneObject* root = scene().CreateObject("root");
  SceneObject* child = scene().CreateObject("child", root);
  auto* killer = scene().CreateObject("killer")->AddComponent<Probe>(log, "K");
  auto* victim = child->AddComponent<Probe>(log, "V");
  std::vector<std::string> destroyedNames;
  const auto subscription = scene().ObjectDestroyed.Add([&](SceneObject* o) {
    destroyedNames.push_back(o->Name());
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr) << "destroyed components are not found any more";
  });
  runtime.RunFrames(1);
  log.calls.clear();

  killer->onUpdate = [&](Probe&) {
    scene().Destroy(root);
    // Still readable for the rest of the frame, but not found and not updated.
    EXPECT_EQ(child->Name(), "child");
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_EQ(scene().FindObject("child"), nullptr);
  };
  runtime.tweenHook = [&](float) { EXPECT_EQ(victim->Object(), child); };
  runtime.RunFrames(1);
  runtime.tweenHook = nullptr;
  EXPECT_EQ(log.calls, (std::vector<std::string>{"K.Update", "K.LateUpdate", "V.OnDisable", "V.OnDestroy"}));
  EXPECT_EQ(destroyedNames, (std::vector<std::string>{"child", "root"}));
  EXPECT_EQ(scene().FindObject("root"), nullptr);
  EXPECT_TRUE(scene().FindAll<Probe>(true).size() == 1);

  log.calls.clear();
  killer->onUpdate = nullptr;
  runtime.RunFrames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"K.Update", "K.LateUpdate"}));
  scene().ObjectDestroyed.Remove(subscription);
}

TEST_F(LifecycleTest, AddingAndDestroyingDuringUpdateIsSafe) {
  // Each updater adds a new component and destroys the one after it: the list grows and loses
  // members while it is being walked.
  std::vector<Probe*> probes;
  for (int i = 0; i < 4; ++i) {
    probes.push_back(scene().CreateObject("o" + std::to_string(i))->AddComponent<Probe>(log, "P" + std::to_string(i)));
  }
  runtime.RunFrames(1);
  log.calls.clear();
  probes[0]->onUpdate = [&](Probe& self) {
    for (int i = 0; i < 50; ++i) self.Object()->AddComponent<Probe>(log, "N");
    scene().Destroy(probes[1]);
    scene().Destroy(probes[2]->Object());
  };
  runtime.RunFrames(1);
  // P1 and P2 are skipped at once; the 50 new ones wait for the next frame before Start/Update.
  int newUpdates = 0;
  for (const auto& c : log.calls) newUpdates += c == "N.Update";
  EXPECT_EQ(newUpdates, 0);
  EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "P1.Update"), 0);
  EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "P2.Update"), 0);
  EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "P3.Update"), 1);
  EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "P1.OnDestroy"), 1);

  probes[0]->onUpdate = nullptr;
  log.calls.clear();
  runtime.RunFrames(1);
  EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "N.Start"), 50);
  EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "N.Update"), 50);
  EXPECT_EQ(scene().FindAll<Probe>().size(), 52u);  // P0, P3 and the 50 new ones
}

TEST_F(LifecycleTest, OnDestroyMayDestroyAndCreateMore) {
  class Chain : public Component {
   public:
    explicit Chain(SceneObject* next) : _next(next) {}

   protected:
    void OnDestroy() override {
      if (_next != nullptr) GetScene()->Destroy(_next);
      GetScene()->CreateObject("born while dying");
    }

   private:
    SceneObject* _next;
  };
  SceneObject* c = scene().CreateObject("c");
  SceneObject* b = scene().CreateObject("b");
  b->AddComponent<Chain>(c);
  SceneObject* a = scene().CreateObject("a");
  a->AddComponent<Chain>(b);
  scene().Destroy(a);
  scene().FlushDestroyed();
  EXPECT_EQ(scene().FindObject("a"), nullptr);
  EXPECT_EQ(scene().FindObject("b"), nullptr);
  EXPECT_EQ(scene().FindObject("c"), nullptr);
  EXPECT_NE(scene().FindObject("born while dying"), nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
  SceneObject* o = scene().CreateObject("o");
  auto* first = o->AddComponent<Probe>(log, "A");
  auto* sprite = o->AddComponent<SpriteRenderer>();
  o->AddComponent<Probe>(log, "B");
  scene().Destroy(first);
  scene().Destroy(sprite);
  runtime.RunFrames(1);
  EXPECT_EQ(o->Components().size(), 1u);
  EXPECT_TRUE(o->Drawables().empty());
  EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "A.OnDestroy"), 1);
  EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "A.Update"), 0);
  EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "B.Update"), 1);
}

TEST_F(LifecycleTest, ClearingTheSceneCallsEveryOnDestroy) {
  {
    Runtime local;  // its own scene, installed as the current one while it lives
    EXPECT_EQ(&Scene::Get(), &local.GetScene());
    local.GetScene().CreateObject("x")->AddComponent<Probe>(log, "X");
  }
  EXPECT_EQ(log.calls.back(), "X.OnDestroy");
  EXPECT_EQ(&Scene::Get(), &scene()) << "the previous current scene is back";
}

}  // namespace
}  // namespace engine::testing
