// Per-frame costs of the engine core: dispatching Update, the timed-call scheduler, finding
// components, object churn (with its heap allocations), a pool scan and host messages.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/World.h"
#include "game/core/ObjectPooling.h"

namespace {

class Ticker : public engine::Component {
  ENGINE_COMPONENT(Ticker)
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
  void Tick() { ++ticks; }
};
ENGINE_DEFINE_METHODS(Ticker, engine::Component, ENGINE_OP(Ticker, Tick))

void BM_UpdateDispatch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  for (int i = 0; i < n; ++i) world.CreateObject("t")->AddComponent<Ticker>();
  world.Frame(1.0f / 60);
  for (auto _ : state) world.Frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

// 10,000 repeating calls spread over one second: every frame about 1/60 of them are due
// and go back into the queue.
void BM_SchedulerPending(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  std::vector<Ticker*> tickers;
  for (int i = 0; i < n; ++i) {
    auto* t = world.CreateObject("t")->AddComponent<Ticker>();
    t->InvokeRepeating("Tick", static_cast<float>(i % 1000) / 1000.0f, 1.0f);
  }
  for (auto _ : state) world.Frame(1.0f / 60);
  state.counters["pending"] = static_cast<double>(world.PendingCalls());
}
BENCHMARK(BM_SchedulerPending)->Arg(10000);

// The commonest pattern of the game: cancel a pending call by name and schedule it anew,
// with 10,000 other calls pending.
void BM_CancelAndReschedule(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 10000; ++i) world.CreateObject("t")->AddComponent<Ticker>()->Invoke("Tick", 100.0f + i);
  auto* target = world.CreateObject("target")->AddComponent<Ticker>();
  for (auto _ : state) {
    target->CancelInvoke("Tick");
    target->Invoke("Tick", 0.7f);
  }
}
BENCHMARK(BM_CancelAndReschedule);

// The same, naming the method itself.
void BM_TypedCancelAndReschedule(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 10000; ++i) world.CreateObject("t")->AddComponent<Ticker>()->Invoke(&Ticker::Tick, 100.0f + i);
  auto* target = world.CreateObject("target")->AddComponent<Ticker>();
  for (auto _ : state) {
    target->CancelInvoke(&Ticker::Tick);
    target->Invoke(&Ticker::Tick, 0.7f);
  }
}
BENCHMARK(BM_TypedCancelAndReschedule);

class Marker : public engine::Component {
  ENGINE_COMPONENT(Marker)
};
ENGINE_DEFINE_NO_METHODS(Marker, engine::Component)

// Finding the last of four components by class, and missing one that is not there.
void BM_GetComponent(benchmark::State& state) {
  engine::World world;
  engine::GameObject* o = world.CreateObject("o");
  for (int i = 0; i < 3; ++i) o->AddComponent<Ticker>();
  o->AddComponent<Marker>();
  engine::GameObject* without = world.CreateObject("without");
  for (int i = 0; i < 4; ++i) without->AddComponent<Ticker>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(o->GetComponent<Marker>());
    benchmark::DoNotOptimize(without->GetComponent<Marker>());
  }
}
BENCHMARK(BM_GetComponent);

// Finding an object by name in a world of 3,000 (the last one made, under a parent).
void BM_FindByName(benchmark::State& state) {
  engine::World world;
  engine::GameObject* parent = world.CreateObject("All Blocks");
  for (int i = 0; i < 3000; ++i) parent->CreateChild("Block " + std::to_string(i));
  for (auto _ : state) benchmark::DoNotOptimize(world.Find("Block 2999"));
}
BENCHMARK(BM_FindByName);

// Making and destroying a small tree of objects with components (three objects, four
// components, a repeating call) each frame; "allocs_per_cycle" counts heap allocations
// after a warm-up, which steady-state churn must keep at zero.
void BM_ObjectChurn(benchmark::State& state) {
  engine::World world;
  engine::Template tmpl{"Churn", true, [](engine::GameObject& root) {
                          root.AddComponent<Ticker>()->InvokeRepeating("Tick", 0.5f, 0.5f);
                          root.AddComponent<Marker>();
                          root.CreateChild("Left")->AddComponent<Ticker>();
                          root.CreateChild("Right")->AddComponent<Marker>();
                        }};
  auto cycle = [&] {
    engine::GameObject* o = world.Instantiate(tmpl);
    world.Frame(1.0f / 60);
    world.Destroy(o);
    world.Frame(1.0f / 60);
  };
  for (int i = 0; i < 64; ++i) cycle();
  const std::size_t before = allocation_counter::count;
  for (auto _ : state) cycle();
  state.counters["allocs_per_cycle"] =
      static_cast<double>(allocation_counter::count - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ObjectChurn);

// A pool whose objects are all in use but the last: one full scan per request.
void BM_PoolScan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  engine::Template coin{"Coin", true, nullptr};
  auto* pool = world.CreateObject("Coin Pooling")->AddComponent<brisko::ObjectPooling>();
  pool->objectToPool = &coin;
  std::vector<engine::GameObject*> made;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* o = pool->GetObject();
    o->SetActive(true);
    made.push_back(o);
  }
  made.back()->SetActive(false);
  for (auto _ : state) benchmark::DoNotOptimize(pool->GetObject());
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PoolScan)->Arg(64)->Arg(256)->Arg(1024);

// Host messages pushed (as a host thread would) and delivered in frame step 1 through the
// allow-list, a full frame's batch each iteration; "allocs_per_frame" after a warm-up must
// stay at zero: the queue and the batch reuse their strings.
void BM_HostMessages(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  world.CreateObject("Host Target")->AddComponent<Ticker>();
  world.AllowHostMessages("Host Target", {"Tick"});
  engine::HostMessageQueue& queue = world.hostMessages();
  auto frame = [&] {
    for (int i = 0; i < n; ++i) queue.Push("Host Target", "Tick");
    world.Frame(1.0f / 60);
  };
  for (int i = 0; i < 64; ++i) frame();
  const std::size_t before = allocation_counter::count;
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocation_counter::count - before) / static_cast<double>(state.iterations());
  state.counters["ns_per_message"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HostMessages)->Arg(1)->Arg(static_cast<int>(engine::World::kHostMessagesPerFrame));

}  // namespace
