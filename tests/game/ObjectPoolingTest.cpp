/*
 * Exercises a pool that hands out child objects made from a template and grows when none is free.
 * The fixture gives each test a new world with one pool; Take activates what it gets, which marks
 * it as in use, and SetActive(false) gives it back. The tests read objectArrayList directly to see
 * size and order. One test runs without the fixture and follows the manager's static instance from
 * creation to destruction.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/core/ObjectPooling.h"
#include "game/core/ObjectPoolingManager.h"

using namespace brisko;
using engine::GameObject;

namespace {

class ObjectPoolingTest : public ::testing::Test {
 protected:
  ObjectPoolingTest() {
    poolObject = world.CreateObject("Coin Pooling");
    // Away from the origin, so that a new object found at world (0, 0, 0) can't merely have taken
    // its parent's position.
    poolObject->transform().SetPosition({5, 5, 5});
    pool = poolObject->AddComponent<ObjectPooling>();
    pool->objectToPool = &gold;
  }
  // An object stays free until it is active, so the activation here is what makes the next Take
  // return a different one. The result is used unchecked: a template must be set.
  GameObject* Take() {
    GameObject* o = pool->GetObject();
    o->SetActive(true);
    return o;
  }
  // The templates are declared before the world and so destroyed after it; the pool is given only
  // their addresses.
  engine::Template gold{"Gold Coin", true, [](GameObject& root) { root.SetTag("Coin"); }};
  engine::Template silver{"Silver Coin", true, [](GameObject& root) { root.SetTag("Coin"); }};
  engine::World world;
  GameObject* poolObject;
  ObjectPooling* pool;
};

}  // namespace

TEST_F(ObjectPoolingTest, GrowsByABatchOnlyWhenEverythingIsInUse) {
  GameObject* a = Take();
  EXPECT_EQ(pool->objectArrayList.size(), 8u);  // one handed out, seven spares
  EXPECT_EQ(a->parent(), poolObject);
  EXPECT_EQ(a->transform().position(), engine::Vec3(0, 0, 0));  // made at the world origin
  for (size_t i = 1; i < 8; ++i) EXPECT_FALSE(pool->objectArrayList[i]->activeSelf()) << i;
  GameObject* b = Take();
  EXPECT_EQ(b, pool->objectArrayList[1].get());  // the spares go in order
  // Each object is given back before the next request, so 50 requests need no growth.
  for (int i = 0; i < 50; ++i) {
    GameObject* o = Take();
    o->SetActive(false);
  }
  EXPECT_EQ(pool->objectArrayList.size(), 8u);
  // Past the first batches a pool grows by a quarter of its size.
  while (pool->objectArrayList.size() < 40) Take();
  const size_t before = pool->objectArrayList.size();
  while (pool->objectArrayList.size() == before) Take();
  // Integer division: a pool of 40 goes to 50, and so would one of 42 go up by 10.
  EXPECT_EQ(pool->objectArrayList.size(), before + before / 4);
}

TEST_F(ObjectPoolingTest, HandsOutTheOldestFreeObjectAtOnce) {
  GameObject* a = Take();
  GameObject* b = Take();
  GameObject* c = Take();
  c->SetActive(false);
  b->SetActive(false);
  // c was freed before b, yet b comes back: list order decides, not the time of freeing.
  EXPECT_EQ(pool->GetObject(), b);  // freed earlier in the same frame still counts
  a->SetActive(false);
  EXPECT_EQ(pool->GetObject(), a);
}

TEST_F(ObjectPoolingTest, FreeMeansItsOwnFlagNotItsParents) {
  GameObject* a = Take();
  poolObject->SetActive(false);
  EXPECT_FALSE(a->activeInHierarchy());
  // a's own flag is still on. Judging by activeInHierarchy would hand out an object already in
  // use.
  EXPECT_NE(pool->GetObject(), a);
}

TEST_F(ObjectPoolingTest, ChangingTheTemplateLeavesMadeObjectsAlone) {
  GameObject* a = Take();
  pool->objectToPool = &silver;
  GameObject* b = Take();
  EXPECT_EQ(a->name(), "Gold Coin");
  // The gold spares made with the first coin don't serve this request, yet a gold coin that was
  // used and given back is handed out again below.
  EXPECT_EQ(b->name(), "Silver Coin");
  a->SetActive(false);
  EXPECT_EQ(pool->GetObject()->name(), "Gold Coin");
}

TEST_F(ObjectPoolingTest, CopiesOfAnInactiveTemplateStartInactive) {
  engine::Template sleeping{"Train", false, nullptr};
  pool->objectToPool = &sleeping;
  GameObject* o = pool->GetObject();
  EXPECT_FALSE(o->activeSelf());
  EXPECT_EQ(pool->GetObject(), o);  // still free until someone activates it
}

TEST_F(ObjectPoolingTest, NoTemplateIsLoggedNotFatal) {
  engine::GlobalLog().Clear();
  pool->objectToPool = nullptr;
  EXPECT_EQ(pool->GetObject(), nullptr);
  EXPECT_EQ(engine::GlobalLog().ErrorCount(), 1u);
}

TEST(ObjectPoolingManagerTest, RegistersItselfAndForgetsOnDestroy) {
  engine::World world;
  GameObject* o = world.CreateObject("Pools");
  o->AddComponent<ObjectPoolingManager>();
  EXPECT_TRUE(ObjectPoolingManager::instance);
  world.Destroy(o);
  world.Frame(0.01f);
  // Checked a frame after Destroy, so this doesn't tell whether the instance is cleared at once.
  EXPECT_FALSE(ObjectPoolingManager::instance);
}

TEST_F(ObjectPoolingTest, AReserveIsMadeAtTheFirstRequestAndCoversTheBusiestMoment) {
  // Set before the first request, which is when the reserve is made.
  pool->reserve = 20;
  std::vector<GameObject*> taken;
  taken.push_back(Take());
  ASSERT_EQ(pool->objectArrayList.size(), 20u);
  for (size_t i = 1; i < 20; ++i) EXPECT_FALSE(pool->objectArrayList[i]->activeSelf()) << i;
  const uint64_t made = world.ObjectsCreated();
  while (taken.size() < 20) taken.push_back(Take());
  EXPECT_EQ(world.ObjectsCreated(), made);  // everything in use came from the reserve
  // Past the reserve the pool grows as it always does.
  Take();
  EXPECT_GT(pool->objectArrayList.size(), 20u);
}
