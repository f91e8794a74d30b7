#pragma once

#include <cstdint>
#include <string>

namespace platform {

// `value` with the number pattern "0.00": at least one digit before the
// separator, exactly two after it, rounded to the nearest hundredth, no
// thousands separators.
std::string FormatFixed2(double value, char decimalSeparator);

// `text` with the ASCII letters A to Z lower-cased; every other byte unchanged.
std::string AsciiLower(std::string text);

// `text` with every upper-case letter of Windows-1251 lower-cased as the
// platform's CharLowerA does for that code page: A to Z, А to Я, Ё, and the
// Ukrainian, Belarusian, Serbian and Macedonian letters (І, Ї, Є, Ґ, Ў, Ј, Љ,
// Њ, Ћ, Џ, Ђ, Ѓ, Ќ, Ѕ); every other byte unchanged.
std::string Cp1251Lower(std::string text);
// The same for one byte.
char Cp1251Lower(char c);

// True when `a` and `b` are equal once both are ASCII lower-cased.
bool EqualsAsciiNoCase(const std::string& a, const std::string& b);

}  // namespace platform
