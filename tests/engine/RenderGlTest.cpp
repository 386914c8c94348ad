// Real drawing through OpenGL ES 3 in SDL's offscreen driver (Mesa's llvmpipe on a desktop
// without a screen). Skipped where no such context can be made.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/gl/Renderer.h"
#include "engine/ui/Canvas.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::MakeMaterial;
using engine::MaterialRef;
using engine::MeshKind;
using engine::Quat;
using engine::Vec3;

// Draws small worlds through the real GL renderer, reads the pixels back and judges them by colour
// at chosen points, together with the renderer's instance and draw counts. SDL, the window, the
// context and the renderer are made once and shared by the whole suite, while each test gets its
// own world, camera, sun and sky. A test adds meshes or interface objects, calls Render, and then
// reads the stored picture through At. If the shared setup fails, the tests are skipped with the
// recorded reason.
struct Rgba {
  int r, g, b, a;
};

class RenderGl : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. A failure leaves renderer_ null and a text in
  // skipReason_, which SetUp turns into a skip instead of a failed test.
  static void SetUpTestSuite() {
    // Has to come before SDL_Init, which reads the variable to pick its video driver; the final 1
    // replaces a value that is already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      skipReason_ = std::string("no SDL video: ") + SDL_GetError();
      return;
    }
    // These attributes apply to windows and contexts created afterwards, so they must be set
    // before the window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("render test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // Creating the context also makes it current, which the renderer needs for its GL calls.
    // Without a window the context stays null and one check covers both failures.
    context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
    if (!context_) {
      skipReason_ = std::string("no GL ES 3 context: ") + SDL_GetError();
      return;
    }
    renderer_ = new engine::Renderer;
    std::string error;
    if (!renderer_->Init(&error)) {
      skipReason_ = "renderer cannot start here: " + error;
      delete renderer_;
      renderer_ = nullptr;
    }
  }
  // The context and SDL stay up until the process ends: the GL driver keeps allocations
  // for its lifetime that the leak checker could only name while the driver is loaded.
  static void TearDownTestSuite() {
    // Runs while the context still exists, so GL objects can be released; deleting null after a
    // failed setup does nothing.
    delete renderer_;
    renderer_ = nullptr;
  }
  void SetUp() override {
    // The skip returns from SetUp at once, and the test body is then not run, so tests may use
    // renderer_ without checking it.
    if (!renderer_) GTEST_SKIP() << skipReason_;
    GameObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<engine::Camera>();
    GameObject* sun = world.CreateObject("Sun");
    sun->transform().SetRotation(Quat::Euler({60, 20, 0}));
    sun->AddComponent<engine::Light>();
    look = world.CreateObject("Look")->AddComponent<engine::SceneLook>();
    // Sky and fog share one blue, so a background pixel is blue wherever it lies and cannot pass
    // as Reddish.
    look->skyTop = look->skyHorizon = look->fogColor = {0.1f, 0.3f, 0.9f, 1};
  }

  engine::MeshRenderer* Add(MeshKind kind, Vec3 position, Vec3 size, const MaterialRef& m) {
    GameObject* o = world.CreateObject("Mesh");
    o->transform().SetPosition(position);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = kind;
    r->size = size;
    r->sharedMaterial = m;
    return r;
  }
  // Replaces the previous picture and records its size for At and TopOfRed. A failed assertion
  // here leaves only this helper; the calling test carries on.
  void Render(int w, int h) {
    width = w;
    height = h;
    ASSERT_TRUE(renderer_->RenderToPixels(world, w, h, pixels));
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  }
  // x from the left, y from the top (the pixels' own order).
  Rgba At(int x, int y) const {
    // Four bytes per pixel, row after row: with a width of 64, At(32, 32) starts at byte (32 * 64
    // + 32) * 4 = 8320. The point must lie inside the last rendered picture.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // Compares red with the other channels because lighting changes the brightness of a surface; a
  // shaded red still has more than twice as much red as green or blue.
  static bool Reddish(Rgba c) { return c.r > 120 && c.r > 2 * c.g && c.r > 2 * c.b; }
  // The first row from the top where the column at `x` turns red; -1 if none.
  int TopOfRed(int x) const {
    for (int y = 0; y < height; ++y)
      if (Reddish(At(x, y))) return y;
    return -1;
  }

  static inline engine::Renderer* renderer_ = nullptr;
  static inline SDL_Window* window_ = nullptr;
  static inline SDL_GLContext context_ = nullptr;
  static inline std::string skipReason_;

  engine::World world;
  engine::Camera* camera = nullptr;
  engine::SceneLook* look = nullptr;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  const engine::Renderer::Stats& stats() const { return renderer_->lastFrameStats(); }
};

TEST_F(RenderGl, LitMeshInFrontOfTheSky) {
  MaterialRef red = MakeMaterial({0.9f, 0.1f, 0.1f, 1});
  Add(MeshKind::Box, {0, 0, 10}, {3, 3, 3}, red);
  Render(64, 64);
  EXPECT_TRUE(Reddish(At(32, 32)));
  Rgba corner = At(1, 1);
  EXPECT_GT(corner.b, 150);  // sky
  EXPECT_LT(corner.r, 80);
  EXPECT_EQ(At(32, 32).a, 255);
  EXPECT_EQ(corner.a, 255);
  EXPECT_EQ(stats().instances, 1);
}

TEST_F(RenderGl, TheSameSceneDrawsTheSamePixels) {
  MaterialRef m = MakeMaterial({0.2f, 0.8f, 0.3f, 1}, engine::ProceduralTexture::Bricks);
  for (int i = 0; i < 5; ++i) Add(MeshKind::Sphere, {static_cast<float>(i) - 2, 0, 8}, {1, 1, 1}, m);
  Render(80, 120);
  // A copy is needed because the second Render writes into the same vector.
  std::vector<uint8_t> first = pixels;
  Render(80, 120);
  EXPECT_EQ(first, pixels);
}

TEST_F(RenderGl, ManyRenderersOfOneLookCostOneDraw) {
  camera->transform().SetPosition({0, 9, -14});
  camera->transform().SetRotation(Quat::Euler({14, 0, 0}));
  MaterialRef gold = MakeMaterial({1, 0.8f, 0.2f, 1});
  MaterialRef grey = MakeMaterial({0.5f, 0.5f, 0.5f, 1});
  for (int i = 0; i < 300; ++i)
    Add(MeshKind::CoinDisc, {static_cast<float>(i % 3 - 1) * 7, 1.5f, 5.0f + static_cast<float>(i)}, {1.4f, 1.4f, 0.2f},
        gold);
  for (int i = 0; i < 100; ++i)
    Add(MeshKind::Box, {static_cast<float>(i % 3 - 1) * 7, 4, 20.0f + static_cast<float>(i) * 3}, {5, 8, 2}, grey);
  Render(90, 160);
  // All 300 coins and 100 boxes must pass culling; otherwise the low draw count could come from
  // missing objects.
  EXPECT_EQ(stats().instances, 400);
  // Two scene draws, at most two shadow draws, the sky.
  EXPECT_LE(stats().drawCalls, 5);
}

TEST_F(RenderGl, CulledRenderersAreNotDrawn) {
  MaterialRef m = MakeMaterial({1, 0, 0, 1});
  Add(MeshKind::Box, {0, 0, 10}, {1, 1, 1}, m);
  Add(MeshKind::Box, {0, 0, -10}, {1, 1, 1}, m);  // behind
  Add(MeshKind::Box, {80, 0, 10}, {1, 1, 1}, m);  // far to the side
  Add(MeshKind::Box, {0, 0, 900}, {1, 1, 1}, m);  // past the far plane
  // This box and the next stand straight ahead inside the view, so only the disabled flag and the
  // missing material can keep them out of the count.
  Add(MeshKind::Box, {0, 0, 12}, {1, 1, 1}, m)->enabled = false;
  Add(MeshKind::Box, {0, 0, 14}, {1, 1, 1}, nullptr);
  Render(32, 32);
  EXPECT_EQ(stats().instances, 1);
}

TEST_F(RenderGl, CurvedWorldBendsFarGeometryDown) {
  camera->transform().SetPosition({0, 2, 0});
  // Moves the fog far behind the box at 60 units; a blue tint could otherwise keep it from
  // counting as red.
  look->fogStart = 1000;
  look->fogEnd = 2000;
  MaterialRef track = MakeMaterial({1, 0, 0, 1});
  Add(MeshKind::Box, {0, 0, 60}, {4, 4, 4}, track);
  Render(64, 64);
  const int straight = TopOfRed(32);
  // Stops here if no red was found, since -1 would make the later comparison meaningless.
  ASSERT_GE(straight, 0);

  // Changes the material the renderer already shares, so the next frame must pick up the new
  // value.
  track->SetVector("_QOffset", {0, -0.001f, 0, 0});
  Render(64, 64);
  const int bent = TopOfRed(32);
  // 0.001 * 60^2 = 3.6 units down at 60 units away: about 0.06 of the view's height.
  EXPECT_GT(bent, straight + 2);

  // The offset stays set; turning the flag off must bring back exactly the straight row.
  track->curvedWorld = false;
  Render(64, 64);
  EXPECT_EQ(TopOfRed(32), straight);
}

TEST_F(RenderGl, MirroredObjectsKeepTheirFrontFaces) {
  MaterialRef red = MakeMaterial({1, 0, 0, 1});
  // Unlit, so the result does not depend on which way the mirrored normals face.
  red->unlit = true;
  // A one-sided quad: were its flipped winding culled as a back face, the sky would show.
  Add(MeshKind::Quad, {-1.5f, 0, 6}, {2, 2, 1}, red)->gameObject()->transform().SetLocalScale({-1, 1, 1});
  // Mirrors through a negative size, while the first quad mirrors through its transform's scale:
  // two separate ways to flip the winding.
  Add(MeshKind::Quad, {1.5f, 0, 6}, {2, -2, 1}, red);
  Render(32, 32);
  EXPECT_TRUE(Reddish(At(9, 16)));
  EXPECT_TRUE(Reddish(At(23, 16)));
}

TEST_F(RenderGl, TransparentMeshesBlendOverOpaqueOnes) {
  MaterialRef red = MakeMaterial({1, 0, 0, 1});
  red->unlit = true;
  MaterialRef glass = MakeMaterial({0, 0, 1, 0.5f});
  glass->unlit = true;
  glass->transparent = true;
  Add(MeshKind::Box, {0, 0, 12}, {6, 6, 1}, red);
  Add(MeshKind::Quad, {0, 0, 8}, {2, 2, 1}, glass);
  Render(64, 64);
  Rgba c = At(32, 32);
  // Half of the blue glass over full red gives 255 * 0.5 = 127.5 in both channels; the unlit
  // materials keep lighting out of the sum.
  EXPECT_NEAR(c.r, 128, 12);
  EXPECT_NEAR(c.b, 128, 12);
  EXPECT_EQ(c.a, 255);  // screenshots stay opaque
}

TEST_F(RenderGl, InterfaceDrawsOverTheScene) {
  GameObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  GameObject* panel = canvas->CreateChild("Panel");
  panel->AddComponent<engine::RectTransform>()->Stretch();
  panel->AddComponent<engine::Image>()->color = {0, 1, 0, 1};
  Render(48, 48);
  // Two opposite corners and the centre show that the stretched panel covers the whole picture and
  // hides the sky.
  for (auto [x, y] : {std::pair{0, 0}, {47, 47}, {24, 24}}) {
    Rgba c = At(x, y);
    EXPECT_LT(c.r, 10);
    EXPECT_GT(c.g, 245);
    EXPECT_LT(c.b, 10);
  }
}

TEST_F(RenderGl, PhoneScreenshotAtFourTimesTheWindow) {
  MaterialRef red = MakeMaterial({0.9f, 0.1f, 0.1f, 1});
  Add(MeshKind::Box, {0, 0, 10}, {3, 3, 3}, red);
  // The window is 64 by 64, so a picture of this size shows that the output is not limited to the
  // window.
  Render(2160, 3840);
  EXPECT_TRUE(Reddish(At(1080, 1920)));
  EXPECT_GT(At(5, 5).b, 150);
  // Top row first: a box low in the view shows in the lower half of the pixels.
  world.Destroy(world.Find("Mesh"));
  world.Frame(0.01f);
  Add(MeshKind::Box, {0, -3, 10}, {2, 2, 2}, red);
  Render(216, 384);
  // Row 192 is the middle of 384. A picture stored upside down would swap the results of rows 252
  // and 132.
  EXPECT_TRUE(Reddish(At(108, 192 + 60)));
  EXPECT_FALSE(Reddish(At(108, 192 - 60)));
}

}  // namespace
