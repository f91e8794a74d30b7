#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// `text` in the program's ANSI code page when every character of it has its
// own character there; nullopt when the conversion would substitute one: a
// best-fit look-alike ("é" read as "e", "．" as ".") or the default character
// ("?" for a letter the code page lacks). The ANSI entry points make those
// substitutions silently, so a name or text they return may name another file
// than the one that is there. NULs are converted like any other character.
std::optional<std::string> ExactAnsi(const wchar_t* text, std::size_t length);
std::optional<std::string> ExactAnsi(const std::wstring& text);

}  // namespace platform
