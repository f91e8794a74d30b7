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

bool EqualsAsciiNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

}  // namespace platform
