#include "platform/forms/packed_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace forms {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A header for a picture `width` x `height`, then `sequences`.
Bytes Packed(int width, int height, const Bytes& sequences) {
  Bytes packed = {'V', 'P', 'I', 'C'};
  for (int value : {width, height}) {
    packed.push_back(static_cast<std::uint8_t>(value));
    packed.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  for (std::uint8_t byte : sequences) packed.push_back(byte);
  return packed;
}

std::optional<PictureBits> Unpack(const Bytes& packed) {
  return UnpackPicture(packed.data(), packed.size());
}

TEST(PackedPicture, RowsArePaddedToFourBytes) {
  EXPECT_EQ(PictureStride(1), 4u);
  EXPECT_EQ(PictureStride(4), 12u);
  EXPECT_EQ(PictureStride(249), 748u);
  EXPECT_EQ(PictureStride(531), 1596u);
}

TEST(PackedPicture, LiteralsAndCopiesMakeThePixels) {
  // 2 x 2: rows of 8 bytes, one blue-green-red pixel repeated by a copy that
  // overlaps what it writes, then the padding and the second row.
  const auto two = Unpack(Packed(2, 2, {0x39, 1, 2, 3, 3, 0, 0x00}));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->width, 2);
  EXPECT_EQ(two->height, 2);
  EXPECT_EQ(two->bits, (Bytes{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1}));

  // 300 literals (15 + 255 + 30) and a copy of 4 + 15 + 255 + 0 = 274 bytes:
  // lengths continued past one added byte. 288 x 2: two rows of 864 bytes.
  Bytes sequences = {0xFF, 255, 30};
  for (int i = 0; i < 300; ++i) sequences.push_back(static_cast<std::uint8_t>(i));
  sequences.insert(sequences.end(), {44, 1, 255, 0});  // distance 300
  sequences.push_back(0xF0);                           // the rest as literals: 1728 - 574 = 1154 = 15 + 4 * 255 + 119
  sequences.insert(sequences.end(), {255, 255, 255, 255, 119});
  for (int i = 0; i < 1154; ++i) sequences.push_back(7);
  const auto long_ = Unpack(Packed(288, 2, sequences));
  ASSERT_TRUE(long_);
  ASSERT_EQ(long_->bits.size(), 1728u);
  EXPECT_EQ(long_->bits[299], static_cast<std::uint8_t>(299));
  EXPECT_EQ(long_->bits[300], 0);
  EXPECT_EQ(long_->bits[573], static_cast<std::uint8_t>(273));
  EXPECT_EQ(long_->bits[574], 7);
  EXPECT_EQ(long_->bits[1727], 7);
}

struct DamagedCase {
  const char* what;
  Bytes packed;
};

TEST(PackedPicture, WhatIsNotOneWholePictureIsRefused) {
  const Bytes good = Packed(1, 1, {0x40, 9, 9, 9, 0});
  ASSERT_TRUE(Unpack(good));
  Bytes wrongMagic = good;
  wrongMagic[0] = 'B';
  const DamagedCase cases[] = {
      {"a bitmap's header", wrongMagic},
      {"the header cut short", Bytes(good.begin(), good.begin() + 6)},
      {"no pixels", Packed(0, 1, {0x00})},
      {"literals running past the input", Packed(1, 1, {0x40, 9, 9})},
      {"more literals than pixels", Packed(1, 1, {0x50, 9, 9, 9, 0, 0})},
      {"a length continued past the input", Packed(1, 1, {0xF0, 255})},
      {"a copy from nowhere", Packed(1, 1, {0x10, 9, 0, 0})},
      {"a copy from before the output", Packed(1, 1, {0x10, 9, 2, 0})},
      {"a copy past the pixels", Packed(1, 1, {0x11, 9, 1, 0, 0x00})},
      {"the copy's distance cut short", Packed(1, 1, {0x10, 9, 1})},
      {"no last sequence", Packed(2, 2, {0x39, 1, 2, 3, 3, 0})},
      {"bytes after the pixels", Packed(1, 1, {0x40, 9, 9, 9, 0, 0x00})},
  };
  for (const DamagedCase& c : cases) EXPECT_FALSE(Unpack(c.packed)) << c.what;
  EXPECT_FALSE(UnpackPicture(nullptr, 0));
}

}  // namespace
}  // namespace forms
