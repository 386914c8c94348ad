/*
 * Builds small object trees and checks how a World and its objects are searched: by component
 * type, by type name, by object name, by visiting, and through handles. Two rules run through most
 * of the tests. Searches skip whatever is inactive in the hierarchy unless asked not to, and where
 * several objects match, the first in depth-first hierarchy order wins, not the first one made.
 * The tests therefore create objects in one order and arrange them in another, then switch, move,
 * rename or destroy them and search again. The last two also check that memory reused for new
 * objects carries nothing over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// Shape, Round and Wheel form a chain, each deriving from the one before, while Other stands
// beside it. Matching a base, a middle class and an unrelated one can thus be told apart.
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
// Adds nothing to its base, so only its type can tell the two systems apart.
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
  EXPECT_EQ(o->GetComponent<Wheel>(), nullptr);    // a derived class does not find its base
  EXPECT_EQ(o->GetComponent<Component>(), other);  // the first one added
  // A component can search its own object directly, with the same result.
  EXPECT_EQ(other->GetComponent<Round>(), round);

  Wheel* wheel = world.CreateObject("w")->AddComponent<Wheel>();
  EXPECT_EQ(ComponentCast<Shape>(wheel), wheel);
  EXPECT_EQ(ComponentCast<Other>(wheel), nullptr);
  // Null goes in and null comes out, so a failed look-up can be passed straight on.
  EXPECT_EQ(ComponentCast<Shape>(nullptr), nullptr);
}

TEST_F(ComponentLookupTest, ChildSearchesSkipInactiveSubtreesUnlessAsked) {
  GameObject* root = world.CreateObject("root");
  GameObject* on = root->CreateChild("on");
  GameObject* off = root->CreateChild("off", false);
  // Active in its own right, but under an inactive parent. Searches go by the state of the whole
  // chain, so it is skipped along with "off".
  GameObject* underOff = off->CreateChild("underOff");
  GameObject* last = on->CreateChild("last");
  Wheel* offWheel = underOff->AddComponent<Wheel>();
  Round* lastRound = last->AddComponent<Round>();
  // Added after the others, yet found first, because results follow the hierarchy and not the
  // order of creation.
  Shape* rootShape = root->AddComponent<Shape>();

  EXPECT_EQ(root->GetComponentInChildren<Round>(), lastRound);
  // The rule also holds for the object the search starts from: "off" itself is inactive, so
  // nothing below it is found.
  EXPECT_EQ(off->GetComponentInChildren<Round>(), nullptr);
  EXPECT_EQ(off->GetComponentInChildren<Round>(true), offWheel);

  std::vector<Shape*> found;
  root->GetComponentsInChildren(found);
  EXPECT_EQ(found, (std::vector<Shape*>{rootShape, lastRound}));
  found.clear();
  root->GetComponentsInChildren(found, true);
  // "on" was created before "off", so its subtree comes first although offWheel was added before
  // lastRound.
  EXPECT_EQ(found, (std::vector<Shape*>{rootShape, lastRound, offWheel}));  // hierarchy order
}

TEST_F(ComponentLookupTest, WorldSearchesFindTheFirstActiveInHierarchyOrder) {
  GameObject* first = world.CreateObject("first", false);
  first->AddComponent<Wheel>();
  GameObject* second = world.CreateObject("second");
  GameObject* deep = second->CreateChild("deep");
  Round* deepRound = deep->AddComponent<Round>();
  Wheel* later = world.CreateObject("third")->AddComponent<Wheel>();

  // The Wheel on "first" would match but is inactive. A child of the second root comes before the
  // third root: each root's subtree is searched to the bottom before the next root.
  EXPECT_EQ(world.FindObjectOfType<Shape>(), deepRound);
  EXPECT_EQ(world.FindObjectOfType<Wheel>(), later);
  EXPECT_EQ(world.FindObjectOfType<Other>(), nullptr);
  EXPECT_EQ(world.FindComponentByTypeName("Shape"), deepRound);  // by a base's name
  EXPECT_EQ(world.FindComponentByTypeName("Wheel"), later);
  EXPECT_EQ(world.FindComponentByTypeName("NoSuchClass"), nullptr);
  // Searches by name follow the base classes as searches by type do, here on a single object.
  EXPECT_EQ(deep->GetComponentByTypeName("Shape"), deepRound);

  first->SetActive(true);
  EXPECT_EQ(world.FindObjectOfType<Shape>(), first->GetComponent<Wheel>());
  second->SetActive(false);
  // With "second" off, its Round is hidden, so the Wheel on "first" answers, found through its
  // base's name.
  EXPECT_EQ(world.FindComponentByTypeName("Round"), first->GetComponent<Wheel>());
}

TEST_F(ComponentLookupTest, VisitActiveSkipsInactiveSubtreesAndStopsWhenAsked) {
  GameObject* a = world.CreateObject("a");
  a->CreateChild("a1");
  a->CreateChild("a2", false)->CreateChild("a2x");
  world.CreateObject("b")->CreateChild("b1");
  std::vector<std::string> seen;
  // The result says whether the visitor ended the walk. This one never asks to, so it is false
  // after a complete visit. "a2x" is missing because its parent is off.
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
  // Returning true at "a1" ends the walk at once, so "b" is never visited.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "a1"}));
}

TEST_F(ComponentLookupTest, SystemsAreMadeOncePerExactType) {
  EXPECT_EQ(world.FindSystem<Counter>(), nullptr);
  Counter& c = world.GetOrCreateSystem<Counter>();
  EXPECT_EQ(&world.GetOrCreateSystem<Counter>(), &c);
  EXPECT_EQ(world.FindSystem<Counter>(), &c);
  // Unlike components, systems are matched by exact type. An existing Counter does not stand in
  // for a SubCounter, and after both exist each type still finds its own.
  EXPECT_EQ(world.FindSystem<SubCounter>(), nullptr);
  SubCounter& sub = world.GetOrCreateSystem<SubCounter>();
  EXPECT_NE(static_cast<Counter*>(&sub), &c);
  EXPECT_EQ(world.FindSystem<Counter>(), &c);
}

TEST_F(ComponentLookupTest, FindByNameTakesTheFirstActiveInHierarchyOrderAndFollowsRenames) {
  // Several objects share a name, made in an order unlike the hierarchy's.
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  GameObject* inB = b->CreateChild("Coin");
  GameObject* deepInA = a->CreateChild("Row")->CreateChild("Coin");
  GameObject* inA = a->CreateChild("Coin");
  GameObject* top = world.CreateObject("Coin", false);
  // "Row" was created before inA, so the Coin inside it comes first, although it lies deeper and
  // was made after the one in B.
  EXPECT_EQ(world.Find("Coin"), deepInA);
  deepInA->SetActive(false);
  EXPECT_EQ(world.Find("Coin"), inA);
  a->SetActive(false);
  EXPECT_EQ(world.Find("Coin"), inB);
  top->SetActive(true);
  EXPECT_EQ(world.Find("Coin"), inB);   // a later root
  // Moved to the top level it goes behind the existing roots, so "top" now comes first.
  inB->transform().SetParent(nullptr);  // now a root after `top`
  EXPECT_EQ(world.Find("Coin"), top);

  // The new name must be found and the old one forgotten. Once A is active again, inA would
  // otherwise be the first active Coin, ahead of "top".
  inA->SetName("Magnet");
  a->SetActive(true);
  EXPECT_EQ(world.Find("Magnet"), inA);
  EXPECT_EQ(world.Find("Coin"), top);
  world.Destroy(top);
  world.Frame(0.01f);
  // "top" is gone after the frame, and inB, now a root, is the next active Coin.
  EXPECT_EQ(world.Find("Coin"), inB);
  // Part of a name is no match, and an empty name finds nothing.
  EXPECT_EQ(world.Find("Coi"), nullptr);
  EXPECT_EQ(world.Find(""), nullptr);
}

TEST_F(ComponentLookupTest, FindOrdersObjectsSharingANameAtAnyDepth) {
  // Deeper than the order check keeps on its stack, made in an order unlike the hierarchy's.
  GameObject* chainA = world.CreateObject("chainA");
  GameObject* chainB = world.CreateObject("chainB");
  // Both chains grow together, B one step ahead of A, so creation order gives no hint of hierarchy
  // order. The two ends share only the world's root level, a hundred links up.
  for (int i = 0; i < 100; ++i) {
    chainB = chainB->CreateChild("link");
    chainA = chainA->CreateChild("link");
  }
  GameObject* deepB = chainB->CreateChild("Deep");
  GameObject* deepA = chainA->CreateChild("Deep");
  // chainA has moved down to its last link by now, so the top of the first chain is fetched again
  // from the world.
  GameObject* rootA = world.roots().front();
  EXPECT_TRUE(world.HierarchyBefore(*rootA, *deepA));  // an ancestor first
  EXPECT_FALSE(world.HierarchyBefore(*deepA, *rootA));
  EXPECT_TRUE(world.HierarchyBefore(*deepA, *deepB));
  // A strict order: an object is not before itself.
  EXPECT_FALSE(world.HierarchyBefore(*deepA, *deepA));
  EXPECT_EQ(world.Find("Deep"), deepA);
  deepA->SetActive(false);
  // With the first match off, the search moves on to the one in the other chain.
  EXPECT_EQ(world.Find("Deep"), deepB);
}

TEST_F(ComponentLookupTest, FindKeepsUpWithManyObjectsComingAndGoing) {
  // Past the index's first size, and with freed objects reused for new ones.
  std::vector<GameObject*> made;
  for (int i = 0; i < 3000; ++i) made.push_back(world.CreateObject("o" + std::to_string(i)));
  // Destroys the even ones, 1,500 in all. The frame then frees them, so the next 1,500 objects can
  // take their place.
  for (int i = 0; i < 3000; i += 2) world.Destroy(made[i]);
  world.Frame(0.01f);
  for (int i = 0; i < 1500; ++i) world.CreateObject("n" + std::to_string(i));
  // The odd ones survived: they are found under their names at unchanged addresses, even after the
  // later creations.
  for (int i : {1, 1001, 2999}) EXPECT_EQ(world.Find("o" + std::to_string(i)), made[i]);
  for (int i : {0, 1000, 2998}) EXPECT_EQ(world.Find("o" + std::to_string(i)), nullptr);
  EXPECT_NE(world.Find("n1499"), nullptr);
  // 3000 - 1500 + 1500.
  EXPECT_EQ(world.ObjectCount(), 3000u);
}

TEST_F(ComponentLookupTest, HandlesToAFreedObjectStayEmptyWhenItsMemoryIsReused) {
  GameObject* first = world.CreateObject("first");
  // The tag, position, keep-across-loads mark and component are there to leave traces that would
  // show if reuse did not reset them.
  first->SetTag("Coin");
  first->transform().SetPosition({1, 2, 3});
  world.DontDestroyOnLoad(first);
  Ref<GameObject> oldObject = first;
  Ref<Round> oldComponent = first->AddComponent<Round>();
  world.Destroy(first);
  world.Frame(0.01f);
  GameObject* second = world.CreateObject("second");
  // The checks below prove something only if the address is the same, so the test stops here
  // otherwise.
  ASSERT_EQ(second, first) << "the freed object was expected to be reused";
  Round* round = second->AddComponent<Round>();
  // The address matches again, so a handle must tell one life of the memory from the next;
  // comparing pointers would wrongly bring it back.
  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldComponent);
  EXPECT_EQ(Ref<GameObject>(second).get(), second);
  EXPECT_EQ(Ref<Round>(round).get(), round);
  // Nothing of the old object's life is left on the new one.
  EXPECT_EQ(second->name(), "second");
  EXPECT_EQ(second->tag(), "");
  // Just the new Round: the old one is gone, and the transform is not counted among the
  // components.
  EXPECT_EQ(second->components().size(), 1u);
  EXPECT_TRUE(second->children().empty());
  EXPECT_EQ(second->parent(), nullptr);
  EXPECT_FALSE(second->IsDestroying());
  EXPECT_TRUE(second->activeInHierarchy());
  EXPECT_EQ(second->transform().position(), (Vec3{0, 0, 0}));
  Ref<GameObject> secondRef = second;
  // A scene without a build function is allowed and loads as an empty one.
  world.SetSceneList({{"Empty", nullptr}});
  world.LoadSceneImmediately(0);
  EXPECT_FALSE(secondRef);  // not kept across loads, as the first was
}
