// Whole-run check: runs a scene headless at a fixed 1/60 s and counts heap allocations on
// every frame after the warm-up. Exits 1 if any steady-state frame allocated.
//
//   brisko_alloc_check [--scene N] [--warmup-seconds S] [--seconds S] [--seed N]
//
// In a run scene it starts the run with a press and plays it: lane changes, jumps and
// rolls on a fixed rhythm, so timed calls and sequences keep running.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "content/SceneList.h"
#include "engine/core/World.h"
#include "game/core/Game.h"

namespace {
size_t gAllocations = 0;
}

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  int scene = brisko::content::kStartScene;
  double warmup = 60, seconds = 540;
  unsigned long long seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--scene") scene = std::atoi(argv[i + 1]);
    else if (flag == "--warmup-seconds") warmup = std::atof(argv[i + 1]);
    else if (flag == "--seconds") seconds = std::atof(argv[i + 1]);
    else if (flag == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    else {
      std::fprintf(stderr, "alloc_check: unknown flag %s\n", argv[i]);
      return 2;
    }
  }
  const float dt = 1.0f / 60;
  engine::World world({seed, nullptr});
  world.SetSceneList(brisko::content::BuildSceneList());
  brisko::Game::OnLaunch();
  if (!world.LoadSceneImmediately(scene)) return 2;

  const long warmFrames = static_cast<long>(warmup * 60);
  const long frames = static_cast<long>(seconds * 60);
  long frameNo = 0;
  auto play = [&] {
    engine::InputState& in = world.input();
    in.BeginFrame();
    if (frameNo == 1) {
      in.pointerWentDown = true;
      in.pointerPosition = {270, 300};
    } else if (frameNo == 2) {
      in.pointerCameUp = true;
    } else if (frameNo % 150 == 0) {
      in.PressKey((frameNo / 150) % 2 ? engine::Key::Left : engine::Key::Right);
    } else if (frameNo % 97 == 0) {
      in.PressKey(engine::Key::Up);
    } else if (frameNo % 211 == 0) {
      in.PressKey(engine::Key::Down);
    }
    ++frameNo;
    world.Frame(dt);
  };
  for (long i = 0; i < warmFrames; ++i) play();

  size_t total = 0, worst = 0;
  long framesThatAllocated = 0;
  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < frames; ++i) {
    size_t before = gAllocations;
    play();
    size_t n = gAllocations - before;
    total += n;
    if (n > worst) worst = n;
    if (n) ++framesThatAllocated;
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("alloc_check: scene %d, %ld steady-state frames after %ld warm-up frames\n", scene, frames, warmFrames);
  std::printf("alloc_check: allocations %zu in total, %ld frames allocated, worst frame %zu\n", total,
              framesThatAllocated, worst);
  std::printf("alloc_check: simulated %.0f frames per second\n", frames / secs);
  return total == 0 ? 0 : 1;
}
