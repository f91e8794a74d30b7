#include "platform/text.h"

#include <cmath>
#include <cstdio>

namespace platform {

std::string FormatFixed2(double value, char decimalSeparator) {
  // Rounded in integer hundredths so that the separator is ours, not the C locale's.
  const double hundredths = std::round(std::fabs(value) * 100.0);
  const auto whole = static_cast<unsigned long long>(hundredths / 100.0);
  const auto cents = static_cast<unsigned>(hundredths - static_cast<double>(whole) * 100.0);
  char digits[64];
  std::snprintf(digits, sizeof digits, "%llu%c%02u", whole, decimalSeparator, cents);
  std::string result = digits;
  if (value < 0 && hundredths != 0) result.insert(result.begin(), '-');
  return result;
}

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

namespace {

// The lower-case byte of each upper-case letter of Windows-1251 outside A to Z and А to Я.
struct CaseDifference {
  unsigned char upper, lower;
};
constexpr CaseDifference kOtherCp1251Letters[] = {
    {0x80, 0x90},  // Ђ ђ
    {0x81, 0x83},  // Ѓ ѓ
    {0x8A, 0x9A},  // Љ љ
    {0x8C, 0x9C},  // Њ њ
    {0x8D, 0x9D},  // Ќ ќ
    {0x8E, 0x9E},  // Ћ ћ
    {0x8F, 0x9F},  // Џ џ
    {0xA1, 0xA2},  // Ў ў
    {0xA3, 0xBC},  // Ј ј
    {0xA5, 0xB4},  // Ґ ґ
    {0xA8, 0xB8},  // Ё ё
    {0xAA, 0xBA},  // Є є
    {0xAF, 0xBF},  // Ї ї
    {0xB2, 0xB3},  // І і
    {0xBD, 0xBE},  // Ѕ ѕ
};

}  // namespace

char Cp1251Lower(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDF)) return static_cast<char>(u + 0x20);
  if (u < 0x80) return c;
  for (const CaseDifference& letter : kOtherCp1251Letters) {
    if (letter.upper == u) return static_cast<char>(letter.lower);
  }
  return c;
}

std::string Cp1251Lower(std::string text) {
  for (char& c : text) c = Cp1251Lower(c);
  return text;
}

bool EqualsAsciiNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

}  // namespace platform
