/*
 * Times one quaternion-by-vector rotation per iteration.
 */
#include <benchmark/benchmark.h>

#include "engine/math/Vec.h"

static void BM_QuatRotate(benchmark::State& state) {
  engine::Quat q = engine::Quat::Euler({10, 20, 30});
  engine::Vec3 v{1, 2, 3};
  for (auto _ : state) {
    // Each rotation needs the previous result, so this measures latency.
    v = q * v;
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_QuatRotate);
