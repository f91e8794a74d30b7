/*
 * Splits text into lines and fields and turns bytes into hex digits and back; Lines and Unhex
 * return nothing at all for malformed input, not the part they could read.
 */
#include "autoclean/file_lines.h"

#include <algorithm>

namespace autoclean {

const char kLineEnd[] = "\r\n";

std::optional<std::vector<std::string>> Lines(const std::string& text) {
  // Text cut off inside its last line is refused here. The check also means that the find below
  // always succeeds.
  if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, kLineEnd) != 0)) return std::nullopt;
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find(kLineEnd, start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  // Starting with one part keeps empty fields: "a,,b" split at a comma gives "a", "" and "b", and
  // empty text gives one empty part.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    // Without the cast, a byte above 0x7F could be a negative index where char is signed.
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 0xF];
  }
  return out;
}

std::optional<std::string> Unhex(const std::string& digits) {
  if (digits.size() % 2 != 0) return std::nullopt;
  const auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    // Only the lower-case digits that Hex writes are taken, so "e9" is read and "E9" is refused.
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int high = value(digits[i]), low = value(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

bool IsDigits(const std::string& text, std::size_t from, std::size_t count) {
  if (text.size() < from + count) return false;
  return std::all_of(text.begin() + from, text.begin() + from + count, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace autoclean
