#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

class Shape : public Component {
  ENGINE_COMPONENT(Shape)
};
ENGINE_DEFINE_NO_METHODS(Shape, Component)

class Round : public Shape {
  ENGINE_COMPONENT(Round)
};
ENGINE_DEFINE_NO_METHODS(Round, Shape)

class Wheel final : public Round {
  ENGINE_COMPONENT(Wheel)
};
ENGINE_DEFINE_NO_METHODS(Wheel, Round)

class Other : public Component {
  ENGINE_COMPONENT(Other)
};
ENGINE_DEFINE_NO_METHODS(Other, Component)

struct Counter : WorldSystem {
  explicit Counter(World&) {}
};
struct SubCounter : Counter {
  using Counter::Counter;
};

class ComponentLookupTest : public ::testing::Test {
 protected:
  World world;
};

}  // namespace

TEST_F(ComponentLookupTest, GetComponentMatchesTheClassAndItsBasesOnly) {
  GameObject* o = world.CreateObject("o");
  Other* other = o->AddComponent<Other>();
  Round* round = o->AddComponent<Round>();
  EXPECT_EQ(o->GetComponent<Other>(), other);
  EXPECT_EQ(o->GetComponent<Shape>(), round);  // a base finds the derived class
  EXPECT_EQ(o->GetComponent<Round>(), round);
  EXPECT_EQ(o->GetComponent<Wheel>(), nullptr);  // a derived class does not find its base
  EXPECT_EQ(o->GetComponent<Component>(), other);  // the first one added
  EXPECT_EQ(other->GetComponent<Round>(), round);

  Wheel* wheel = world.CreateObject("w")->AddComponent<Wheel>();
  EXPECT_EQ(ComponentCast<Shape>(wheel), wheel);
  EXPECT_EQ(ComponentCast<Other>(wheel), nullptr);
  EXPECT_EQ(ComponentCast<Shape>(nullptr), nullptr);
}

TEST_F(ComponentLookupTest, ChildSearchesSkipInactiveSubtreesUnlessAsked) {
  GameObject* root = world.CreateObject("root");
  GameObject* on = root->CreateChild("on");
  GameObject* off = root->CreateChild("off", false);
  GameObject* underOff = off->CreateChild("underOff");
  GameObject* last = on->CreateChild("last");
  Wheel* offWheel = underOff->AddComponent<Wheel>();
  Round* lastRound = last->AddComponent<Round>();
  Shape* rootShape = root->AddComponent<Shape>();

  EXPECT_EQ(root->GetComponentInChildren<Round>(), lastRound);
  EXPECT_EQ(off->GetComponentInChildren<Round>(), nullptr);
  EXPECT_EQ(off->GetComponentInChildren<Round>(true), offWheel);

  std::vector<Shape*> found;
  root->GetComponentsInChildren(found);
  EXPECT_EQ(found, (std::vector<Shape*>{rootShape, lastRound}));
  found.clear();
  root->GetComponentsInChildren(found, true);
  EXPECT_EQ(found, (std::vector<Shape*>{rootShape, lastRound, offWheel}));  // hierarchy order
}

TEST_F(ComponentLookupTest, WorldSearchesFindTheFirstActiveInHierarchyOrder) {
  GameObject* first = world.CreateObject("first", false);
  first->AddComponent<Wheel>();
  GameObject* second = world.CreateObject("second");
  GameObject* deep = second->CreateChild("deep");
  Round* deepRound = deep->AddComponent<Round>();
  Wheel* later = world.CreateObject("third")->AddComponent<Wheel>();

  EXPECT_EQ(world.FindObjectOfType<Shape>(), deepRound);
  EXPECT_EQ(world.FindObjectOfType<Wheel>(), later);
  EXPECT_EQ(world.FindObjectOfType<Other>(), nullptr);
  EXPECT_EQ(world.FindComponentByTypeName("Shape"), deepRound);  // by a base's name
  EXPECT_EQ(world.FindComponentByTypeName("Wheel"), later);
  EXPECT_EQ(world.FindComponentByTypeName("NoSuchClass"), nullptr);
  EXPECT_EQ(deep->GetComponentByTypeName("Shape"), deepRound);

  first->SetActive(true);
  EXPECT_EQ(world.FindObjectOfType<Shape>(), first->GetComponent<Wheel>());
  second->SetActive(false);
  EXPECT_EQ(world.FindComponentByTypeName("Round"), first->GetComponent<Wheel>());
}

TEST_F(ComponentLookupTest, VisitActiveSkipsInactiveSubtreesAndStopsWhenAsked) {
  GameObject* a = world.CreateObject("a");
  a->CreateChild("a1");
  a->CreateChild("a2", false)->CreateChild("a2x");
  world.CreateObject("b")->CreateChild("b1");
  std::vector<std::string> seen;
  EXPECT_FALSE(world.VisitActive([&](GameObject& o) {
    seen.push_back(o.name());
    return false;
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "a1", "b", "b1"}));
  seen.clear();
  EXPECT_TRUE(world.VisitActive([&](GameObject& o) {
    seen.push_back(o.name());
    return o.name() == "a1";
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "a1"}));
}

TEST_F(ComponentLookupTest, SystemsAreMadeOncePerExactType) {
  EXPECT_EQ(world.FindSystem<Counter>(), nullptr);
  Counter& c = world.GetOrCreateSystem<Counter>();
  EXPECT_EQ(&world.GetOrCreateSystem<Counter>(), &c);
  EXPECT_EQ(world.FindSystem<Counter>(), &c);
  EXPECT_EQ(world.FindSystem<SubCounter>(), nullptr);
  SubCounter& sub = world.GetOrCreateSystem<SubCounter>();
  EXPECT_NE(static_cast<Counter*>(&sub), &c);
  EXPECT_EQ(world.FindSystem<Counter>(), &c);
}
