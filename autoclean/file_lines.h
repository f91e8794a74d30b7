#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace autoclean {

// The line end of every file the cleaner writes.
extern const char kLineEnd[];

// The lines of a file this program wrote, each ended by CRLF; nothing when
// the last one is not, as in a file cut short.
std::optional<std::vector<std::string>> Lines(const std::string& text);

// `text` cut at every `separator`; one part more than there are separators.
std::vector<std::string> Split(const std::string& text, char separator);

// Each byte as two lower-case hexadecimal digits.
std::string Hex(const std::string& bytes);

// The bytes Hex wrote as `digits`; nothing for any other text.
std::optional<std::string> Unhex(const std::string& digits);

// Whether the `count` characters of `text` from `from` are all decimal digits.
bool IsDigits(const std::string& text, std::size_t from, std::size_t count);

}  // namespace autoclean
