#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

std::string g_events;

struct Probe : Component {
  std::string tag = "p";
  void Awake() override { g_events += tag + ".Awake "; }
  void OnEnable() override { g_events += tag + ".OnEnable "; }
  void Start() override { g_events += tag + ".Start "; }
  void Update() override { g_events += tag + ".Update "; }
  void OnDisable() override { g_events += tag + ".OnDisable "; }
  void OnDestroy() override { g_events += tag + ".OnDestroy "; }
};

struct Quiet : Component {};
struct Child : Quiet {};

struct Lifecycle : EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    g_events.clear();
  }
};

}  // namespace

TEST_F(Lifecycle, CallbacksFollowActivationAndFrames) {
  GameObject* o = GameObject::Create("O");
  Probe* p = o->AddComponent<Probe>();
  EXPECT_EQ(g_events, "p.Awake p.OnEnable ");
  g_events.clear();
  Frames(2);
  EXPECT_EQ(g_events, "p.Start p.Update p.Update ");
  g_events.clear();
  o->SetActive(false);
  Frames(1);
  p->enabled = false;  // no callback while the object is inactive
  o->SetActive(true);
  p->enabled = true;
  Frames(1);
  EXPECT_EQ(g_events, "p.OnDisable p.OnEnable p.Update ");
  g_events.clear();
  GameObject::Destroy(o);
  EXPECT_EQ(g_events, "p.OnDisable ");
  Frames(1);
  EXPECT_EQ(g_events, "p.OnDisable p.OnDestroy ");
}

TEST_F(Lifecycle, StartWaitsUntilTheComponentIsActive) {
  GameObject* parent = GameObject::Create("Parent");
  parent->SetActive(false);
  GameObject* o = GameObject::Create("O", parent);
  EXPECT_FALSE(o->activeInHierarchy());
  EXPECT_TRUE(o->activeSelf());
  o->AddComponent<Probe>();
  Frames(2);
  EXPECT_EQ(g_events, "p.Awake ");
  parent->SetActive(true);
  Frames(1);
  EXPECT_EQ(g_events, "p.Awake p.OnEnable p.Start p.Update ");
}

// Handles see the destruction at once; memory goes at the end of the frame, and the parent
// still counts the child until then.
TEST_F(Lifecycle, DestructionSeenThroughHandles) {
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A", root);
  GameObject* b = GameObject::Create("B", a);
  Quiet* q = b->AddComponent<Quiet>();
  Ref<GameObject> ra(a), rb(b), rroot(root);
  Ref<Quiet> rq(q);
  Ref<Component> base = rq;
  const size_t before = World::objectCount();
  EXPECT_TRUE(ra && rb && rq && base);

  GameObject::Destroy(b);
  GameObject::Destroy(a);  // parent after child in the same frame
  GameObject::Destroy(a);  // twice is harmless
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  EXPECT_FALSE(rq);
  EXPECT_FALSE(base);
  EXPECT_EQ(rq.get(), nullptr);
  EXPECT_TRUE(rroot);
  EXPECT_FALSE(b->activeInHierarchy());
  EXPECT_EQ(GameObject::Find("B"), nullptr);
  EXPECT_EQ(root->transform().Find("A"), nullptr);
  EXPECT_EQ(root->transform().childCount(), 1u);
  EXPECT_EQ(World::objectCount(), before);

  Frames(1);
  EXPECT_EQ(World::objectCount(), before - 2);
  EXPECT_EQ(root->transform().childCount(), 0u);
  EXPECT_FALSE(ra);  // the handle outlives the object and still answers
  Ref<GameObject> copy = ra;
  EXPECT_FALSE(copy);
  EXPECT_TRUE(ra == copy);

  // Creating under a destroyed parent makes a root instead of a child of a dying tree.
  Ref<GameObject> child(GameObject::Create("C", root));
  GameObject::Destroy(root);
  GameObject* orphan = GameObject::Create("Orphan", root);
  EXPECT_EQ(orphan->transform().parent(), nullptr);
  Frames(1);
  EXPECT_FALSE(child);
  EXPECT_TRUE(Ref<GameObject>(orphan));
  EXPECT_EQ(GameObject::Find("Orphan"), orphan);
}

// What is done to a dying object between its Destroy and the end of the frame goes with it.
TEST_F(Lifecycle, ADyingObjectTakesLateAdditionsWithIt) {
  GameObject* keeper = GameObject::Create("Keeper");
  GameObject* doomed = GameObject::Create("Doomed");
  GameObject* child = GameObject::Create("Child", doomed);
  const size_t before = World::objectCount();
  GameObject::Destroy(doomed);
  Ref<Probe> late(doomed->AddComponent<Probe>());
  child->transform().SetParent(&keeper->transform());  // refused: the child is dying too
  EXPECT_FALSE(late);
  EXPECT_EQ(keeper->transform().childCount(), 0u);
  Frames(2);
  EXPECT_EQ(g_events, "");  // the late component never woke, started or updated
  EXPECT_EQ(World::objectCount(), before - 2);
}

TEST_F(Lifecycle, OnDestroyMayDestroyMore) {
  struct Chain : Component {
    Ref<GameObject> next;
    void OnDestroy() override { GameObject::Destroy(next.get()); }
  };
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  a->AddComponent<Chain>()->next = b;
  const size_t before = World::objectCount();
  GameObject::Destroy(a);
  Frames(1);
  EXPECT_EQ(World::objectCount(), before - 2);
}

TEST_F(Lifecycle, ComponentLookups) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root);
  GameObject* leaf = GameObject::Create("Leaf", mid);
  Child* c = leaf->AddComponent<Child>();
  Quiet* q = root->AddComponent<Quiet>();
  EXPECT_EQ(leaf->GetComponent<Quiet>(), c);  // by base class
  EXPECT_EQ(root->GetComponent<Child>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Child>(), c);
  EXPECT_EQ(leaf->GetComponentInParent<Quiet>(), c);
  EXPECT_EQ(mid->GetComponentInParent<Quiet>(), q);
  EXPECT_EQ(leaf->GetComponent<RectTransform>(), &leaf->transform());
  EXPECT_EQ(c->transform().gameObject(), leaf);
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Child>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Child>(true), c);
  std::vector<Quiet*> all;
  root->GetComponentsInChildren<Quiet>(all, true);
  EXPECT_EQ(all.size(), 2u);
}
