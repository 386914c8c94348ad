// Frame cost of the renderer against a bare loop: a run-like scene of about 600 mesh
// renderers drawn at 540x960 in SDL's offscreen driver (llvmpipe here), then the same GL
// work replayed from the already-uploaded buffers with no scene reading. The ratio is what
// walking the scene, culling, sorting and uploading add on top of the drawing itself.
//
//   brisko_render_bench [--frames N] [--width W] [--height H] [--png FILE [--scale S]]
//                       [--run-scene SECONDS]
//
// --run-scene draws the game's own run scene, started with a tap, after playing it headless
// for SECONDS instead of the built-in scene; --png also writes the frame (S times the size) as PNG.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "content/SceneList.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/PngWriter.h"
#include "engine/render/gl/Renderer.h"
#include "engine/ui/Text.h"
#include "game/core/Game.h"

// Heap allocations are counted (bench/AllocationCounter.h) to show the renderer makes none
// per frame once warmed up.

namespace {

using engine::Color;
using engine::GameObject;
using engine::MakeMaterial;
using engine::MaterialRef;
using engine::MeshKind;
using engine::ProceduralTexture;
using engine::Quat;
using engine::Vec3;

engine::MeshRenderer* Mesh(GameObject* o, MeshKind kind, Vec3 size, const MaterialRef& m, Vec3 offset = {}) {
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = kind;
  r->size = size;
  r->offset = offset;
  r->sharedMaterial = m;
  return r;
}

MaterialRef Curved(Color c, ProceduralTexture t = ProceduralTexture::None, Color tint = {0, 0, 0, 1},
                   engine::Vec2 scale = {1, 1}) {
  MaterialRef m = MakeMaterial(c, t);
  m->textureTint = tint;
  m->textureScale = scale;
  m->SetVector("_QOffset", {0, -0.0009f, 0, 0});
  return m;
}

// Track, rails, buildings, trees, trains, barricades, ramps, coins and a runner, laid
// out like a stretch of the run.
void BuildScene(engine::World& world) {
  GameObject* cam = world.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 9, -14});
  cam->transform().SetRotation(Quat::Euler({14, 0, 0}));
  cam->AddComponent<engine::Camera>();
  GameObject* sun = world.CreateObject("Sun");
  sun->transform().SetRotation(Quat::Euler({50, -35, 0}));
  sun->AddComponent<engine::Light>()->intensity = 1.05f;
  auto* look = world.CreateObject("Look")->AddComponent<engine::SceneLook>();
  look->skyTop = {0.30f, 0.62f, 0.98f, 1};
  look->skyHorizon = {0.80f, 0.92f, 1.0f, 1};
  look->fogColor = {0.80f, 0.90f, 1.0f, 1};
  look->ambient = {0.50f, 0.53f, 0.60f, 1};

  MaterialRef ground = Curved({0.55f, 0.42f, 0.30f, 1}, ProceduralTexture::Planks, {0.52f, 0.50f, 0.48f, 1}, {1, 8});
  MaterialRef gravel = Curved({0.62f, 0.60f, 0.56f, 1}, ProceduralTexture::Noise, {0.3f, 0.28f, 0.25f, 1}, {6, 20});
  MaterialRef rail = Curved({0.75f, 0.75f, 0.80f, 1});
  rail->specular = 0.8f;
  MaterialRef brick = Curved({0.85f, 0.45f, 0.32f, 1}, ProceduralTexture::Bricks, {0.9f, 0.85f, 0.78f, 1}, {3, 4});
  MaterialRef tower = Curved({0.95f, 0.85f, 0.55f, 1}, ProceduralTexture::Windows, {0.35f, 0.55f, 0.85f, 1}, {4, 6});
  MaterialRef bulb = Curved({1, 0.95f, 0.8f, 1});
  bulb->emission = {0.6f, 0.55f, 0.4f, 1};
  MaterialRef leaves = Curved({0.25f, 0.70f, 0.30f, 1});
  MaterialRef trunk = Curved({0.50f, 0.32f, 0.18f, 1});
  MaterialRef trainRed = Curved({0.90f, 0.20f, 0.18f, 1}, ProceduralTexture::Windows, {0.25f, 0.35f, 0.5f, 1}, {6, 1});
  trainRed->emission = {0.4f, 0.35f, 0.2f, 1};
  MaterialRef trainGreen =
      Curved({0.20f, 0.70f, 0.35f, 1}, ProceduralTexture::Windows, {0.25f, 0.35f, 0.5f, 1}, {6, 1});
  MaterialRef roof = Curved({0.85f, 0.85f, 0.88f, 1});
  MaterialRef barrier = Curved({0.95f, 0.95f, 0.95f, 1}, ProceduralTexture::Stripes, {0.95f, 0.30f, 0.15f, 1}, {1, 2});
  MaterialRef rampMat = Curved({0.95f, 0.75f, 0.25f, 1}, ProceduralTexture::Checker, {0.3f, 0.3f, 0.3f, 1}, {2, 4});
  MaterialRef coin = Curved({1.0f, 0.80f, 0.15f, 1});
  coin->emission = {0.25f, 0.18f, 0.0f, 1};
  coin->specular = 1.0f;
  MaterialRef body = Curved({0.95f, 0.45f, 0.10f, 1});
  MaterialRef skin = Curved({0.96f, 0.78f, 0.62f, 1});
  MaterialRef glow = Curved({1.0f, 0.9f, 0.4f, 0.8f}, ProceduralTexture::Glow);
  glow->transparent = true;
  glow->unlit = true;

  const float lane = 7, seg = 20;
  const int segments = 22;
  for (int s = 0; s < segments; ++s) {
    float z = static_cast<float>(s) * seg;
    GameObject* block = world.CreateObject("Block");
    block->transform().SetPosition({0, 0, z});
    Mesh(block, MeshKind::Box, {3 * lane + 2, 0.5f, seg}, ground, {0, -0.25f, 0});
    Mesh(block, MeshKind::Box, {14, 0.4f, seg}, gravel, {-3 * lane + 1.5f, -0.2f, 0});
    Mesh(block, MeshKind::Box, {14, 0.4f, seg}, gravel, {3 * lane - 1.5f, -0.2f, 0});
    for (int l = -1; l <= 1; ++l)
      for (float side : {-1.4f, 1.4f})
        Mesh(block, MeshKind::Box, {0.3f, 0.3f, seg}, rail, {static_cast<float>(l) * lane + side, 0.15f, 0});
    for (float x : {-26.0f, 26.0f}) {
      float h = 18 + static_cast<float>((s * 7 + (x > 0 ? 3 : 0)) % 5) * 6;
      Mesh(block, MeshKind::Box, {12, h, 16}, (s + (x > 0)) % 2 ? brick : tower, {x, h / 2, 0});
    }
    GameObject* lamp = block->CreateChild("Lamp");
    lamp->transform().SetLocalPosition({(s % 2) ? 12.0f : -12.0f, 0, -5});
    Mesh(lamp, MeshKind::Cylinder, {0.3f, 7, 0.3f}, rail, {0, 3.5f, 0});
    Mesh(lamp, MeshKind::Sphere, {0.9f, 0.9f, 0.9f}, bulb, {0, 7.2f, 0});
    GameObject* tree = block->CreateChild("Tree");
    tree->transform().SetLocalPosition({(s % 2) ? -16.0f : 16.0f, 0, 5});
    Mesh(tree, MeshKind::Cylinder, {0.8f, 3, 0.8f}, trunk, {0, 1.5f, 0});
    Mesh(tree, MeshKind::Cone, {4, 7, 4}, leaves, {0, 6, 0});
  }
  for (int t = 0; t < 10; ++t) {
    GameObject* train = world.CreateObject("Train");
    float x = static_cast<float>((t % 3) - 1) * lane;
    train->transform().SetPosition({x, 0, 40 + static_cast<float>(t) * 38});
    Mesh(train, MeshKind::Box, {5, 8, 20}, t % 2 ? trainRed : trainGreen, {0, 4.4f, 0});
    auto* top = Mesh(train, MeshKind::Cylinder, {4.6f, 19.5f, 1.6f}, roof, {0, 8.4f, 0});
    top->rotation = Quat::Euler({90, 0, 0});
  }
  for (int b = 0; b < 14; ++b) {
    GameObject* bar = world.CreateObject("Barricade");
    bar->transform().SetPosition({static_cast<float>((b % 3) - 1) * lane, 0, 25 + static_cast<float>(b) * 29});
    Mesh(bar, MeshKind::Box, {5, 1.2f, 0.6f}, barrier, {0, 2.2f, 0});
    Mesh(bar, MeshKind::Box, {0.4f, 2.2f, 0.4f}, rail, {-2, 1.1f, 0});
    Mesh(bar, MeshKind::Box, {0.4f, 2.2f, 0.4f}, rail, {2, 1.1f, 0});
  }
  for (int r = 0; r < 4; ++r) {
    GameObject* ramp = world.CreateObject("Ramp");
    ramp->transform().SetPosition({static_cast<float>(r % 3 - 1) * lane, 0, 70 + static_cast<float>(r) * 90});
    Mesh(ramp, MeshKind::Ramp, {5, 8, 16}, rampMat, {0, 4, 0});
  }
  for (int row = 0; row < 24; ++row) {
    float x = static_cast<float>((row % 3) - 1) * lane;
    for (int c = 0; c < 8; ++c) {
      GameObject* coinObject = world.CreateObject("Coin");
      coinObject->transform().SetPosition({x, 1.5f, 12 + static_cast<float>(row) * 18 + static_cast<float>(c) * 2});
      coinObject->transform().SetRotation(Quat::Euler({0, static_cast<float>(c) * 22.5f, 0}));
      Mesh(coinObject, MeshKind::CoinDisc, {1.4f, 1.4f, 0.22f}, coin);
    }
  }
  GameObject* runner = world.CreateObject("Runner");
  runner->transform().SetPosition({0, 0, 2});
  Mesh(runner, MeshKind::Capsule, {1.2f, 2.4f, 1.0f}, body, {0, 1.4f, 0});
  Mesh(runner, MeshKind::Sphere, {0.9f, 0.9f, 0.9f}, skin, {0, 3.0f, 0});
  Mesh(runner, MeshKind::Torus, {1.2f, 1.2f, 1.2f}, coin, {0, 4.0f, 0});
  Mesh(runner, MeshKind::Quad, {3, 3, 1}, glow, {0, 4.0f, -1});
  GameObject* score = cam->CreateChild("Score Text");
  score->transform().SetLocalPosition({-1.6f, 3.6f, 8});
  auto* text = score->AddComponent<engine::TextMesh>();
  text->text = "12345";
  text->characterSize = 1;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 200, width = 540, height = 960, scale = 1;
  double runSceneSeconds = -1;
  std::string png;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--frames")
      frames = std::max(1, std::atoi(argv[i + 1]));
    else if (flag == "--width")
      width = std::max(1, std::atoi(argv[i + 1]));
    else if (flag == "--height")
      height = std::max(1, std::atoi(argv[i + 1]));
    else if (flag == "--png")
      png = argv[i + 1];
    else if (flag == "--scale")
      scale = std::max(1, std::atoi(argv[i + 1]));
    else if (flag == "--run-scene")
      runSceneSeconds = std::atof(argv[i + 1]);
    else {
      std::fprintf(stderr, "render_bench: unknown flag %s\n", flag.c_str());
      return 2;
    }
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::SdlPlatform platform;
  engine::PlatformOptions options;
  options.width = width;
  options.height = height;
  options.vsync = false;
  std::string error;
  if (!platform.Open(options, error)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  engine::Renderer renderer;
  if (!renderer.Init(&error)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }

  engine::World world({1, nullptr});
  if (runSceneSeconds >= 0) {
    world.SetSceneList(brisko::content::BuildSceneList());
    brisko::Game::OnLaunch();
    if (!world.LoadSceneImmediately(1)) return 2;
    for (int f = 0; f < static_cast<int>(runSceneSeconds * 60); ++f) {
      // A tap half a second in starts the run.
      engine::InputState& in = world.input();
      in.pointerPosition = {static_cast<float>(width) / 2, static_cast<float>(height) / 2};
      in.pointerWentDown = f == 30;
      in.pointerHeld = f >= 30 && f < 33;
      in.pointerCameUp = f == 33;
      world.Frame(1.0f / 60);
      world.input().BeginFrame();
    }
  } else {
    BuildScene(world);
    world.Frame(1.0f / 60);
  }

  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < 20; ++i) renderer.RenderFrame(world, width, height);
  renderer.Finish();
  std::vector<double> full;
  full.reserve(static_cast<size_t>(frames));
  size_t allocationsBefore = allocation_counter::count;
  for (int i = 0; i < frames; ++i) {
    auto t0 = Clock::now();
    renderer.RenderFrame(world, width, height);
    renderer.Finish();
    auto t1 = Clock::now();
    full.push_back(Milliseconds(t1 - t0));
  }
  const size_t allocations = allocation_counter::count - allocationsBefore;
  renderer.RenderFrame(world, width, height);
  const engine::Renderer::Stats stats = renderer.lastFrameStats();
  double f = Median(full);
  int renderers = 0;
  for (const engine::MeshRenderer* r : engine::MeshRenderer::Enabled()) renderers += r->enabled ? 1 : 0;
  std::printf("scene: %s, %d active mesh renderers, %dx%d, %d frames\n",
              runSceneSeconds >= 0 ? "run scene" : "built-in", renderers, width, height, frames);
  std::printf("renderer frame  %.3f ms (median)\n", f);
  std::printf("draw calls %d, instances %d, triangles %d\n", stats.drawCalls, stats.instances, stats.triangles);
  std::printf("heap allocations in %d measured frames: %zu\n", frames, allocations);

  if (!png.empty()) {
    std::vector<uint8_t> pixels;
    if (!renderer.RenderToPixels(world, width * scale, height * scale, pixels)) {
      std::fprintf(stderr, "render_bench: cannot render %dx%d\n", width * scale, height * scale);
      return 1;
    }
    if (!engine::WritePng(png, width * scale, height * scale, pixels, &error)) {
      std::fprintf(stderr, "render_bench: %s\n", error.c_str());
      return 1;
    }
    std::printf("wrote %s\n", png.c_str());
  }
  renderer.Shutdown();
  return 0;
}
