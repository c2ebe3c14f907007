#include "engine/core/Registration.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/engine/EngineFixture.h"

namespace {

struct Counter {
  virtual ~Counter() = default;
  virtual void Add(int n) = 0;
};

struct CountingScript : engine::Component, Counter {
  int total = 0;
  void Add(int n) override { total += n; }
};

using RegistrationTest = EngineTest;

TEST_F(RegistrationTest, EmptiesItselfWhenTheScriptIsDestroyed) {
  engine::Registration<Counter> counter;
  counter.Call(&Counter::Add, 1);  // nothing registered yet: nothing happens
  EXPECT_FALSE(counter);

  engine::GameObject* host = engine::GameObject::Create("Host");
  auto* script = host->AddComponent<CountingScript>();
  counter.Register(script);
  counter.Call(&Counter::Add, 2);
  EXPECT_EQ(script->total, 2);
  EXPECT_EQ(counter.get(), script);

  engine::GameObject::Destroy(host);
  EXPECT_FALSE(counter);  // at once, not only when the memory goes
  counter.Call(&Counter::Add, 3);
  EXPECT_EQ(script->total, 2);
  Frames(1);  // the script's memory is freed here; calls still go nowhere
  counter.Call(&Counter::Add, 4);
  EXPECT_EQ(counter.get(), nullptr);
}

TEST_F(RegistrationTest, AnotherScriptReplacesItAndOnlyTheRegisteredOneUnregisters) {
  engine::GameObject* host = engine::GameObject::Create("Host");
  auto* first = host->AddComponent<CountingScript>();
  auto* second = host->AddComponent<CountingScript>();
  engine::Registration<Counter> counter;
  counter.Register(first);
  counter.Register(second);
  counter.Call(&Counter::Add, 1);
  EXPECT_EQ(first->total, 0);
  EXPECT_EQ(second->total, 1);

  counter.Unregister(first);  // a script leaving does not drop its successor
  EXPECT_EQ(counter.get(), second);
  counter.Unregister(second);
  EXPECT_FALSE(counter);

  counter.Register(host, nullptr);  // an object that does not implement the interface
  EXPECT_FALSE(counter);
  counter.Register(first);
  counter = nullptr;
  EXPECT_FALSE(counter);
}

}  // namespace
