#include "platform/forms/packed_picture.h"

#include <cstring>

namespace forms {
namespace {

constexpr std::uint8_t kMagic[4] = {'V', 'P', 'I', 'C'};
constexpr std::size_t kHeaderSize = 8;

// Reads the packed bytes front to back, never past their end.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}

  bool AtEnd() const { return at_ == end_; }
  std::size_t Left() const { return static_cast<std::size_t>(end_ - at_); }

  bool Byte(std::uint8_t& out) {
    if (at_ == end_) return false;
    out = *at_++;
    return true;
  }

  // A token's half `first`, continued while it is at 15 and each added byte at 255.
  bool Length(unsigned first, std::size_t& out) {
    out = first;
    if (first != 15) return true;
    std::uint8_t more = 255;
    while (more == 255) {
      if (!Byte(more)) return false;
      out += more;
    }
    return true;
  }

  const std::uint8_t* Take(std::size_t count) {
    if (Left() < count) return nullptr;
    const std::uint8_t* taken = at_;
    at_ += count;
    return taken;
  }

 private:
  const std::uint8_t* at_;
  const std::uint8_t* end_;
};

}  // namespace

std::optional<PictureBits> UnpackPicture(const std::uint8_t* data, std::size_t size) {
  if (!data || size < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0) return std::nullopt;
  PictureBits picture;
  picture.width = data[4] | data[5] << 8;
  picture.height = data[6] | data[7] << 8;
  if (picture.width == 0 || picture.height == 0) return std::nullopt;
  const std::size_t total = PictureStride(picture.width) * static_cast<std::size_t>(picture.height);
  std::vector<std::uint8_t>& out = picture.bits;
  out.reserve(total);
  Reader in(data + kHeaderSize, size - kHeaderSize);
  for (;;) {
    std::uint8_t token = 0;
    std::size_t literals = 0;
    if (!in.Byte(token) || !in.Length(token >> 4, literals)) return std::nullopt;
    const std::uint8_t* bytes = in.Take(literals);
    if (!bytes || literals > total - out.size()) return std::nullopt;
    out.insert(out.end(), bytes, bytes + literals);
    if (out.size() == total) break;
    std::uint8_t low = 0, high = 0;
    std::size_t copy = 0;
    if (!in.Byte(low) || !in.Byte(high) || !in.Length(token & 15, copy)) return std::nullopt;
    const std::size_t distance = low | static_cast<std::size_t>(high) << 8;
    copy += 4;
    if (distance == 0 || distance > out.size() || copy > total - out.size()) return std::nullopt;
    // Byte by byte: a copy from nearer than its length repeats what it has just written.
    for (std::size_t from = out.size() - distance; copy > 0; --copy) out.push_back(out[from++]);
  }
  if (!in.AtEnd()) return std::nullopt;
  return picture;
}

}  // namespace forms
