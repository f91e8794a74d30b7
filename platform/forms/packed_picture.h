#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace forms {

// A picture as the programs carry it in their resources, a few per cent of
// its size as a bitmap: the four letters "VPIC", its width and height (16 bits
// each, little-endian), and its pixels as a 24-bit DIB holds them (blue,
// green, red; rows from the bottom up, each padded to 4 bytes), packed as
// LZ77 sequences. A sequence is a token byte, whose high half counts the
// literal bytes that follow and whose low half is the length of the copy after
// them less 4, either half at 15 continued by bytes added to it, each 255
// meaning another follows; the literals; then the copy's distance back from
// the end of the output (16 bits, little-endian, 1 or more), which may overlap
// the bytes it copies. The last sequence, whose literals (maybe none) complete
// the pixels, has no copy. scripts/make_art.py packs them.
struct PictureBits {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;  // PictureStride(width) * height bytes
};

// The bytes of one row of a 24-bit DIB `width` pixels wide.
constexpr std::size_t PictureStride(int width) {
  return (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
}

// The picture packed in `size` bytes at `data`; nothing when they are not one
// whole packed picture (a wrong header, a sequence running past the input or
// copying from before the output, pixels too few or too many, bytes left over).
std::optional<PictureBits> UnpackPicture(const std::uint8_t* data, std::size_t size);

}  // namespace forms
