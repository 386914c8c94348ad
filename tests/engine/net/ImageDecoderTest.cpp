/*
 * Runs the image decoder on small pictures encoded in memory, so the expected pixels are known.
 * Each test views a file's bytes as a span, decodes them under default or explicit size limits,
 * and looks at the status, the error text or the pixels. Good files must match the source colours,
 * headers claiming huge sizes must be refused with that size named, and broken files must leave
 * the image empty.
 */
#include "engine/net/ImageDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/engine/net/TestPictures.h"

using engine::DecodedImage;
using engine::ImageDecoder;
using Status = engine::ImageDecoder::Status;

namespace {

// The span only points into `s`, so the string must outlive the decode; the tests pass strings
// held in their case tables or in a local.
std::span<const unsigned char> Bytes(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// Pixels are packed with red in the top byte: shift 24 gives red, 16 green, 8 blue and 0 alpha.
int Channel(uint32_t rgba, int shift) { return static_cast<int>((rgba >> shift) & 0xFF); }

TEST(ImageDecoder, DecodesEachFormatToSpritePixels) {
  struct Case {
    const char* name;
    std::string file;
    engine::ImageFormat format;
    bool exact;
  };
  const Case cases[] = {{"png", testpictures::Png(), engine::ImageFormat::Png, true},
                        {"jpeg", testpictures::Jpeg(), engine::ImageFormat::Jpeg, false},
                        {"webp", testpictures::Webp(), engine::ImageFormat::Webp, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ImageDecoder::Sniff(Bytes(c.file)), c.format);
    DecodedImage image;
    std::string error;
    ASSERT_EQ(ImageDecoder::Decode(Bytes(c.file), {}, image, error), Status::Ok) << error;
    // A wrong size ends the test here, because the loop below indexes by the expected size and
    // could read past the end. The buffer has one 32-bit value per pixel, 4 x 3 = 12.
    ASSERT_EQ(image.width, testpictures::kWidth);
    ASSERT_EQ(image.height, testpictures::kHeight);
    ASSERT_EQ(image.rgba.size(), size_t{testpictures::kWidth * testpictures::kHeight});
    for (int y = 0; y < testpictures::kHeight; ++y)
      for (int x = 0; x < testpictures::kWidth; ++x) {
        const uint32_t got = image.rgba[static_cast<size_t>(y) * testpictures::kWidth + x];
        // Pixel (1, 0) is 90, 30, 180, 255, so 0x5A1EB4FF. Column 0 has alpha 128, so an exact
        // match also shows that colours are not multiplied by alpha.
        const uint32_t want = testpictures::Packed(x, y);
        if (c.exact) {
          EXPECT_EQ(got, want) << "pixel " << x << "," << y;
        } else {
          // JPEG is lossy and opaque: near colours, full alpha, same byte order.
          for (int shift : {24, 16, 8}) EXPECT_NEAR(Channel(got, shift), Channel(want, shift), 24) << x << "," << y;
          EXPECT_EQ(Channel(got, 0), 255);
        }
      }
  }
}

TEST(ImageDecoder, SizeCapIsCheckedFromTheHeader) {
  struct Case {
    const char* name;
    std::string file;
    const char* claimed;
  };
  const Case cases[] = {
      {"png", testpictures::PngClaiming(100000, 100000), "100000x100000"},
      {"jpeg", testpictures::JpegClaiming(65000, 65000), "65000x65000"},
      {"webp", testpictures::WebpClaiming(16384, 16384), "16384x16384"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage image;
    std::string error;
    // Gigabytes of pixels would be asked for if the header were believed.
    EXPECT_EQ(ImageDecoder::Decode(Bytes(c.file), {}, image, error), Status::TooLarge);
    // The claimed size in the message shows that the refusal came from the header's numbers.
    EXPECT_NE(error.find(c.claimed), std::string::npos) << error;
    EXPECT_TRUE(image.rgba.empty());
  }
  // The cap is inclusive, per side.
  const std::string png = testpictures::Png();
  DecodedImage image;
  std::string error;
  EXPECT_EQ(ImageDecoder::Decode(Bytes(png), {testpictures::kWidth, testpictures::kHeight}, image, error), Status::Ok);
  // The picture is 4 x 3, so 3 x 100 fails on width alone and 100 x 2 on height alone.
  EXPECT_EQ(ImageDecoder::Decode(Bytes(png), {testpictures::kWidth - 1, 100}, image, error), Status::TooLarge);
  EXPECT_EQ(ImageDecoder::Decode(Bytes(png), {100, testpictures::kHeight - 1}, image, error), Status::TooLarge);
}

TEST(ImageDecoder, BrokenFilesGiveNoPixels) {
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      {"png cut in half", testpictures::Cut(testpictures::Png(), 0.5)},
      {"png cut inside its pixel data", testpictures::Cut(testpictures::Png(), 0.75)},
      {"jpeg cut in half", testpictures::Cut(testpictures::Jpeg(), 0.5)},
      {"webp cut in half", testpictures::Cut(testpictures::Webp(), 0.5)},
      {"png signature alone", testpictures::Png().substr(0, 8)},
      {"empty", ""},
      {"a web page", "<html><body>not found</body></html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh image for each case, so pixels found in it afterwards could only come from this
    // failed decode.
    DecodedImage image;
    std::string error;
    EXPECT_EQ(ImageDecoder::Decode(Bytes(c.file), {}, image, error), Status::Bad);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(image.rgba.empty());
    EXPECT_EQ(image.width, 0);
  }
}

}  // namespace
