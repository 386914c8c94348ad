// Materials' named vectors and sharing, and the procedural textures they sample.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderComponents.h"

namespace {

using engine::Color;
using engine::MakeMaterial;
using engine::Material;
using engine::ProceduralTexture;
using engine::Vec4;

TEST(RenderMaterial, NamedVectorsSetReadAndReplace) {
  Material m;
  EXPECT_FALSE(m.HasVector("_QOffset"));
  EXPECT_EQ(m.GetVector("_QOffset"), Vec4{});  // unset reads as zero: no bend
  m.SetVector("_QOffset", {0, -0.0009f, 0, 0});
  m.SetVector("_Other", {1, 2, 3, 4});
  m.SetVector("_QOffset", {0.0012f, -0.0006f, 0, 0});
  EXPECT_TRUE(m.HasVector("_QOffset"));
  EXPECT_EQ(m.GetVector("_QOffset"), (Vec4{0.0012f, -0.0006f, 0, 0}));
  EXPECT_EQ(m.GetVector("_Other"), (Vec4{1, 2, 3, 4}));
  EXPECT_FALSE(m.HasVector("_qoffset"));  // names are exact
}

TEST(RenderMaterial, RenderersSharingAMaterialFollowItsChanges) {
  engine::MaterialRef track = MakeMaterial({0.5f, 0.4f, 0.3f, 1}, ProceduralTexture::Planks);
  EXPECT_EQ(track->texture, ProceduralTexture::Planks);
  EXPECT_FLOAT_EQ(track->color.g, 0.4f);
  engine::MaterialRef a = track, b = track;
  a->SetVector("_QOffset", {0, -0.001f, 0, 0});
  EXPECT_EQ(b->GetVector("_QOffset").y, -0.001f);
}

const ProceduralTexture kTiling[] = {ProceduralTexture::Checker, ProceduralTexture::Stripes, ProceduralTexture::Windows,
                                     ProceduralTexture::Bricks,  ProceduralTexture::Planks,  ProceduralTexture::Noise};

// The largest channel step between neighbouring texels along a row or a column, with the
// texel pairs across the wrap counted separately.
void Steps(const engine::render::TexturePixels& t, int& inside, int& acrossWrap) {
  inside = acrossWrap = 0;
  auto at = [&](int x, int y, int c) {
    return static_cast<int>(t.rgba[(static_cast<size_t>(y) * t.width + x) * 4 + c]);
  };
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      for (int c = 0; c < 4; ++c) {
        int right = std::abs(at(x, y, c) - at((x + 1) % t.width, y, c));
        int up = std::abs(at(x, y, c) - at(x, (y + 1) % t.height, c));
        bool wrapX = x == t.width - 1, wrapY = y == t.height - 1;
        (wrapX ? acrossWrap : inside) = std::max(wrapX ? acrossWrap : inside, right);
        (wrapY ? acrossWrap : inside) = std::max(wrapY ? acrossWrap : inside, up);
      }
}

TEST(RenderMaterial, RepeatingTexturesTileWithoutASeam) {
  for (ProceduralTexture kind : kTiling) {
    engine::render::TexturePixels t = engine::render::GenerateTexture(kind, 64);
    ASSERT_EQ(t.rgba.size(), 64u * 64u * 4u);
    EXPECT_FALSE(t.clampToEdge);
    int inside = 0, wrap = 0;
    Steps(t, inside, wrap);
    EXPECT_LE(wrap, inside) << "kind " << static_cast<int>(kind);
  }
}

TEST(RenderMaterial, TextureChannelsKeepTheirMeaning) {
  // No texture: the material colour itself, full brightness, emission and coverage.
  engine::render::TexturePixels none = engine::render::GenerateTexture(ProceduralTexture::None);
  ASSERT_EQ(none.rgba.size(), 4u);
  EXPECT_EQ(none.rgba, (std::vector<uint8_t>{0, 255, 255, 255}));
  // Windows: emission shows on the glass only, and the glass is tinted.
  engine::render::TexturePixels win = engine::render::GenerateTexture(ProceduralTexture::Windows, 64);
  auto px = [&](const engine::render::TexturePixels& t, float u, float v) {
    return &t.rgba[(static_cast<size_t>(v * t.height) * t.width + static_cast<size_t>(u * t.width)) * 4];
  };
  EXPECT_EQ(px(win, 0.5f, 0.6f)[2], 255);
  EXPECT_EQ(px(win, 0.5f, 0.6f)[0], 255);
  EXPECT_EQ(px(win, 0.5f, 0.1f)[2], 0);
  EXPECT_EQ(px(win, 0.5f, 0.1f)[0], 0);
  // The glow fades out before its edge, so a quad shows no border.
  engine::render::TexturePixels glow = engine::render::GenerateTexture(ProceduralTexture::Glow, 64);
  EXPECT_TRUE(glow.clampToEdge);
  EXPECT_GT(px(glow, 0.5f, 0.5f)[3], 200);
  EXPECT_EQ(px(glow, 0.0f, 0.5f)[3], 0);
  EXPECT_EQ(px(glow, 0.0f, 0.0f)[3], 0);
}

}  // namespace
