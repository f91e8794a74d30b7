#include "autoclean/registry_file.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "autoclean/file_lines.h"
#include "platform/windows_1251.h"

namespace autoclean {
namespace {

bool HasLineBreakOrNul(const std::string& text) {
  return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Whether `key` is a key below one of the roots a registry file may name.
bool IsRootedKey(const std::string& key) {
  for (const char* root : {"HKEY_LOCAL_MACHINE\\", "HKEY_CURRENT_USER\\"}) {
    const std::size_t length = std::char_traits<char>::length(root);
    if (key.size() > length && key.compare(0, length, root) == 0 && key[length] != '\\' && key.back() != '\\' &&
        key.find("\\\\") == std::string::npos)
      return true;
  }
  return false;
}

// One line of text with its terminating NUL, which the text form gives back exactly.
bool IsOneLineOfText(const std::string& data) {
  return !data.empty() && data.back() == '\0' && !HasLineBreakOrNul(data.substr(0, data.size() - 1));
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

// `line` followed by the bytes as two-digit hexadecimal numbers, the lines
// broken as the registry editor breaks them.
std::string HexLines(std::string line, const std::string& bytes) {
  std::string out;
  char digits[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(bytes[i]));
    line += digits;
    if (i + 1 < bytes.size()) {
      line += ',';
      if (line.size() > 76) {
        out += line + "\\" + kLineEnd;
        line = "  ";
      }
    }
  }
  return out + line;
}

// The types whose data the registry keeps as UTF-16 text and the program
// holds in Windows-1251.
bool IsTextType(std::uint32_t type) {
  return type == platform::kRegSz || type == platform::kRegExpandSz || type == platform::kRegMultiSz;
}

// The line in the program's text; the file is made UTF-16 as a whole, so a
// hex(N) of a text type carries the UTF-16LE bytes the registry holds.
std::string ValueLine(const RegistryCopy& copy) {
  const std::string name = copy.name.empty() ? "@" : Quoted(copy.name);
  if (copy.type == platform::kRegSz && IsOneLineOfText(copy.data))
    return name + "=" + Quoted(copy.data.substr(0, copy.data.size() - 1));
  return HexLines(name + "=hex(" + std::to_string(copy.type) + "):",
                  IsTextType(copy.type) ? platform::Utf16LeBytes(copy.data) : copy.data);
}

// The text between the quotes that begin at `at`, unescaped as Quoted escapes
// it; `at` then follows the closing quote. Nothing when it is not so quoted.
std::optional<std::string> Unquoted(const std::string& line, std::size_t& at) {
  if (at >= line.size() || line[at] != '"') return std::nullopt;
  std::string text;
  for (std::size_t i = at + 1; i < line.size(); ++i) {
    if (line[i] == '"') {
      at = i + 1;
      return text;
    }
    if (line[i] == '\\') {
      if (++i == line.size() || (line[i] != '\\' && line[i] != '"')) return std::nullopt;
    }
    text += line[i];
  }
  return std::nullopt;
}

// Two-digit hexadecimal numbers separated by commas, as HexLines writes them.
std::optional<std::string> HexBytes(const std::string& text) {
  std::string bytes;
  if (text.empty()) return bytes;
  for (const std::string& pair : Split(text, ',')) {
    const std::optional<std::string> byte = pair.size() == 2 ? Unhex(pair) : std::nullopt;
    if (!byte) return std::nullopt;
    bytes += *byte;
  }
  return bytes;
}

// One value line of a registry file (its continuation lines joined) as the
// copy it names in `key`.
std::optional<RegistryCopy> ValueOfLine(const std::string& key, const std::string& line) {
  RegistryCopy copy;
  copy.key = key;
  std::size_t at = 0;
  if (line.compare(0, 1, "@") == 0) {
    at = 1;
  } else {
    std::optional<std::string> name = Unquoted(line, at);
    if (!name) return std::nullopt;
    copy.name = std::move(*name);
  }
  if (line.compare(at, 1, "=") != 0) return std::nullopt;
  ++at;
  if (line.compare(at, 1, "\"") == 0) {
    std::optional<std::string> text = Unquoted(line, at);
    if (!text || at != line.size()) return std::nullopt;
    copy.type = platform::kRegSz;
    copy.data = *text + '\0';
    return copy;
  }
  if (line.compare(at, 4, "hex(") != 0) return std::nullopt;
  at += 4;
  const std::size_t close = line.find("):", at);
  if (close == std::string::npos || close == at || close - at > 10 || !IsDigits(line, at, close - at))
    return std::nullopt;
  std::uint64_t type = 0;
  for (std::size_t i = at; i < close; ++i) type = type * 10 + static_cast<std::uint64_t>(line[i] - '0');
  if (type > 0xFFFFFFFFu) return std::nullopt;
  copy.type = static_cast<std::uint32_t>(type);
  std::optional<std::string> bytes = HexBytes(line.substr(close + 2));
  if (bytes && IsTextType(copy.type)) bytes = platform::Windows1251FromUtf16Le(*bytes);
  if (!bytes) return std::nullopt;
  copy.data = std::move(*bytes);
  return copy;
}

// Whether `key` has a component "." or "..", which no key the fix removes has.
bool HasDotComponent(const std::string& key) {
  for (const std::string& part : Split(key, '\\')) {
    if (part == "." || part == "..") return true;
  }
  return false;
}

}  // namespace

std::string UnicodeFileText(const std::string& text) {
  return platform::Utf16LeFileBytes(text);
}

std::optional<std::string> TextOfUnicodeFile(const std::string& bytes) {
  return platform::Windows1251FromUtf16LeFile(bytes);
}

std::optional<std::vector<RegistryCopy>> ParseRegistryFile(const std::string& bytes) {
  const std::optional<std::string> text = TextOfUnicodeFile(bytes);
  if (!text) return std::nullopt;
  const std::optional<std::vector<std::string>> read = Lines(*text);
  if (!read) return std::nullopt;
  const std::vector<std::string>& lines = *read;
  if (lines.empty() || lines[0] != "Windows Registry Editor Version 5.00") return std::nullopt;
  std::vector<RegistryCopy> copies;
  std::optional<std::string> section;  // the key whose lines are being read
  bool sectionHasValues = false;
  const auto endSection = [&] {
    if (section && !sectionHasValues) {
      RegistryCopy whole;
      whole.key = *section;
      whole.wholeKey = true;
      copies.push_back(whole);
    }
    section.reset();
  };
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (line.empty()) {
      endSection();
    } else if (line[0] == '[') {
      if (section || line.back() != ']' || line.size() < 3) return std::nullopt;
      section = line.substr(1, line.size() - 2);
      sectionHasValues = false;
    } else {
      if (!section) return std::nullopt;
      // A hex line broken after a comma goes on indented on the next.
      while (line.back() == '\\') {
        if (++i == lines.size() || lines[i].compare(0, 2, "  ") != 0) return std::nullopt;
        line.pop_back();
        line += lines[i].substr(2);
      }
      std::optional<RegistryCopy> copy = ValueOfLine(*section, line);
      if (!copy) return std::nullopt;
      copies.push_back(std::move(*copy));
      sectionHasValues = true;
    }
  }
  endSection();
  for (const RegistryCopy& copy : copies) {
    if (!CanBeWritten(copy) || HasDotComponent(copy.key)) return std::nullopt;
  }
  // Whatever the reading let pass (a line broken elsewhere, a section named
  // twice, a text in hex that has a plain form, ...) is no file this program wrote.
  if (RegistryFileText(copies) != bytes) return std::nullopt;
  return copies;
}

bool CanBeWritten(const RegistryCopy& copy) {
  if (!IsRootedKey(copy.key) || HasLineBreakOrNul(copy.key)) return false;
  return copy.wholeKey || !HasLineBreakOrNul(copy.name);
}

std::string RegistryFileText(const std::vector<RegistryCopy>& copies) {
  std::vector<std::string> sections;
  std::vector<std::vector<std::string>> lines;
  for (const RegistryCopy& copy : copies) {
    const std::string& section = copy.key;
    auto it = std::find(sections.begin(), sections.end(), section);
    if (it == sections.end()) {
      sections.push_back(section);
      lines.emplace_back();
      it = sections.end() - 1;
    }
    if (!copy.wholeKey) lines[static_cast<std::size_t>(it - sections.begin())].push_back(ValueLine(copy));
  }
  std::string text = std::string("Windows Registry Editor Version 5.00") + kLineEnd;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    text += kLineEnd + ("[" + sections[i] + "]") + kLineEnd;
    for (const std::string& line : lines[i]) text += line + kLineEnd;
  }
  return UnicodeFileText(text + kLineEnd);
}

}  // namespace autoclean
