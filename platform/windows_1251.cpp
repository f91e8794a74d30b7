#include "platform/windows_1251.h"

#include <algorithm>
#include <iterator>

namespace platform {
namespace {

// Bytes 0x80 to 0xBF; 0xC0 to 0xFF are А to я, U+0410 to U+044F, in order.
constexpr char16_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

struct Reverse {
  char16_t unit;
  unsigned char byte;
};

// kUpperHalf sorted by character, for the way back.
struct ReverseTable {
  Reverse rows[64];
  constexpr ReverseTable() : rows() {
    for (int i = 0; i < 64; ++i) rows[i] = {kUpperHalf[i], static_cast<unsigned char>(0x80 + i)};
    for (int i = 1; i < 64; ++i) {
      for (int j = i; j > 0 && rows[j - 1].unit > rows[j].unit; --j) {
        const Reverse swapped = rows[j];
        rows[j] = rows[j - 1];
        rows[j - 1] = swapped;
      }
    }
  }
};
constexpr ReverseTable kReverse;

constexpr std::string_view kUtf16LeByteOrderMark = "\xFF\xFE";

}  // namespace

char16_t Utf16Unit(char byte) {
  const unsigned char u = static_cast<unsigned char>(byte);
  if (u < 0x80) return u;
  if (u >= 0xC0) return static_cast<char16_t>(0x0410 + (u - 0xC0));
  return kUpperHalf[u - 0x80];
}

std::optional<char> Windows1251Byte(char16_t unit) {
  if (unit < 0x80) return static_cast<char>(unit);
  if (unit >= 0x0410 && unit <= 0x044F) return static_cast<char>(0xC0 + (unit - 0x0410));
  const Reverse* begin = std::begin(kReverse.rows);
  const Reverse* end = std::end(kReverse.rows);
  const Reverse* found =
      std::lower_bound(begin, end, unit, [](const Reverse& row, char16_t wanted) { return row.unit < wanted; });
  if (found == end || found->unit != unit) return std::nullopt;
  return static_cast<char>(found->byte);
}

std::string Utf16LeBytes(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char byte : text) {
    const char16_t unit = Utf16Unit(byte);
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

std::optional<std::string> Windows1251FromUtf16Le(std::string_view bytes) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string text(bytes.size() / 2, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned low = static_cast<unsigned char>(bytes[2 * i]);
    const unsigned high = static_cast<unsigned char>(bytes[2 * i + 1]);
    const std::optional<char> byte = Windows1251Byte(static_cast<char16_t>(low | high << 8));
    if (!byte) return std::nullopt;
    text[i] = *byte;
  }
  return text;
}

std::string Utf16LeFileBytes(const std::string& text) {
  return std::string(kUtf16LeByteOrderMark) + Utf16LeBytes(text);
}

std::optional<std::string> Windows1251FromUtf16LeFile(std::string_view bytes) {
  if (bytes.substr(0, kUtf16LeByteOrderMark.size()) != kUtf16LeByteOrderMark) return std::nullopt;
  return Windows1251FromUtf16Le(bytes.substr(kUtf16LeByteOrderMark.size()));
}

}  // namespace platform
