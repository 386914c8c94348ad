// Screenshots as PNG files: what is written reads back the same, and failures leave no file.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/PngWriter.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Uses libpng's simplified reader: the first call reads the header, the last decodes into the
// caller's buffer. Returns false if either fails, in which case out may already be partly filled.
bool ReadPng(const std::string& path, Picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format has to be set before PNG_IMAGE_SIZE, which derives the byte count from it. For RGBA
  // that is width · height · 4.
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

class RenderPng : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name holds the run's seed and the test's name, so the tests of this fixture don't
    // share one. Leftovers are removed first because the tests count what is in it.
    dir =
        fs::temp_directory_path() / ("brisko_png_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                     "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(RenderPng, WrittenPixelsReadBackTopRowFirst) {
  const int w = 5, h = 3;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      // Red follows the column and green the row, so a flipped, mirrored or transposed picture
      // can't compare equal. The largest values, 200 each, still fit a byte. The half-transparent
      // first column shows whether alpha survives.
      p[0] = static_cast<uint8_t>(x * 50);
      p[1] = static_cast<uint8_t>(y * 100);
      p[2] = static_cast<uint8_t>(200 - x - y);
      p[3] = static_cast<uint8_t>(x == 0 ? 128 : 255);
    }
  std::string path = (dir / "shot.png").string();
  std::string error;
  ASSERT_TRUE(engine::WritePng(path, w, h, rgba, &error)) << error;
  Picture back;
  ASSERT_TRUE(ReadPng(path, back));
  EXPECT_EQ(back.width, w);
  EXPECT_EQ(back.height, h);
  EXPECT_EQ(back.rgba, rgba);
  // Only the file itself was made.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(RenderPng, RefusesBadInputAndLeavesNoFile) {
  std::vector<uint8_t> four(4 * 4 * 4, 255);
  // Each case breaks one thing only: 63 bytes where 64 are needed, a width of 0 with a matching
  // empty buffer, and a valid picture whose folder doesn't exist.
  struct Case {
    const char* what;
    std::string path;
    int w, h;
    size_t bytes;
  } cases[] = {
      {"buffer too small", (dir / "a.png").string(), 4, 4, 4 * 4 * 4 - 1},
      {"zero size", (dir / "b.png").string(), 0, 4, 0},
      {"missing folder", (dir / "no" / "such" / "c.png").string(), 4, 4, 4 * 4 * 4},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> px(four.begin(), four.begin() + static_cast<std::ptrdiff_t>(c.bytes));
    std::string error;
    EXPECT_FALSE(engine::WritePng(c.path, c.w, c.h, px, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // This also fails if the missing folders were created on the way.
  EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
