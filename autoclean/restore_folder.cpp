#include "autoclean/restore_folder.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "autoclean/path_parts.h"
#include "autoclean/registry_location.h"
#include "autoclean/temp_scan.h"
#include "platform/text.h"
#include "platform/windows_1251.h"

namespace autoclean {
namespace {

const char kLineEnd[] = "\r\n";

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

// Windows-1251 bytes as the UTF-16LE bytes of their characters.
std::string Utf16LeBytes(const std::string& text) {
  return platform::Utf16LeBytes(text);
}

// The line in the program's text; the file is made UTF-16 as a whole, so a
// hex(N) of a text type carries the UTF-16LE bytes the registry holds.
std::string ValueLine(const RegistryCopy& copy) {
  const std::string name = copy.name.empty() ? "@" : Quoted(copy.name);
  if (copy.type == platform::kRegSz && IsOneLineOfText(copy.data))
    return name + "=" + Quoted(copy.data.substr(0, copy.data.size() - 1));
  return HexLines(name + "=hex(" + std::to_string(copy.type) + "):",
                  IsTextType(copy.type) ? Utf16LeBytes(copy.data) : copy.data);
}

bool IsDigits(const std::string& text, std::size_t from, std::size_t count) {
  if (text.size() < from + count) return false;
  return std::all_of(text.begin() + from, text.begin() + from + count, [](char c) { return c >= '0' && c <= '9'; });
}

// "YYYY-MM-DD HH-MM-SS", optionally followed by " (N)".
bool IsRestoreFolderName(const std::string& name) {
  static const char kShape[] = "0000-00-00 00-00-00";
  for (std::size_t i = 0; i < sizeof kShape - 1; ++i) {
    if (i >= name.size()) return false;
    if (kShape[i] == '0' ? !IsDigits(name, i, 1) : name[i] != kShape[i]) return false;
  }
  const std::size_t rest = sizeof kShape - 1;
  if (name.size() == rest) return true;
  return name.size() > rest + 3 && name.compare(rest, 2, " (") == 0 && name.back() == ')' &&
         IsDigits(name, rest + 2, name.size() - rest - 3);
}

// Whether the restore folder named `a` is older than the one named `b`.
bool NamedOlder(const std::string& a, const std::string& b) {
  if (a.compare(0, 19, b, 0, 19) != 0) return a.compare(0, 19, b, 0, 19) < 0;
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Removes the folder `folder` (ending in "\") with everything in it; links
// to other folders are removed, not entered.
void RemoveTree(platform::FileSystem& files, const std::string& folder) {
  std::vector<platform::DirectoryEntry> entries;
  files.ForEachEntry(folder + "*.*", [&](const platform::DirectoryEntry& entry) { entries.push_back(entry); });
  for (const platform::DirectoryEntry& entry : entries) {
    if (entry.name == "." || entry.name == ".." || !NamesExactlyItself(entry)) continue;
    if (!entry.IsDirectory()) {
      files.DeleteFile(folder + entry.name);
    } else if (entry.IsReparsePoint()) {
      files.RemoveFolder(folder + entry.name);
    } else {
      RemoveTree(files, folder + entry.name + "\\");
    }
  }
  files.RemoveFolder(folder);
}

// Where the first folder below the root of `folder` begins: after "C:\", or
// after "\\server\share\", whose parts cannot be made.
std::size_t BelowRoot(const std::string& folder) {
  if (folder.compare(0, 2, "\\\\") != 0) return 3;
  const std::size_t server = folder.find('\\', 2);
  if (server == std::string::npos) return folder.size();
  const std::size_t share = folder.find('\\', server + 1);
  return share == std::string::npos ? folder.size() : share + 1;
}

// Makes `folder` (ending in "\") and its missing parents; true when it is a folder then.
bool MakeFolders(platform::FileSystem& files, const std::string& folder) {
  for (std::size_t slash = folder.find('\\', BelowRoot(folder)); slash != std::string::npos;
       slash = folder.find('\\', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!files.DirectoryExists(part) && !files.CreateFolder(part)) return false;
  }
  return files.DirectoryExists(folder);
}

// The files of a fix under way, which no import reads.
const char kCopy[] = "fix-copy.txt";
const char kJournal[] = "fix-journal.txt";
const char kCopyHeader[] = "Veltrana fix copy 1";

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 0xF];
  }
  return out;
}

std::optional<std::string> Unhex(const std::string& digits) {
  if (digits.size() % 2 != 0) return std::nullopt;
  const auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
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

std::vector<std::string> Split(const std::string& text, char separator) {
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

// The number written in `digits` (decimal digits only, fewer than ten).
std::size_t Number(const std::string& digits) {
  std::size_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<std::size_t>(c - '0');
  return value;
}

// The lines of a file this program wrote, each ended by CRLF; nothing when
// the last one is not, as in a file cut short.
std::optional<std::vector<std::string>> Lines(const std::string& text) {
  if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, kLineEnd) != 0)) return std::nullopt;
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find(kLineEnd, start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Removes the file `path`; true when none is there then.
bool RemoveFile(platform::FileSystem& files, const std::string& path) {
  return files.DeleteFile(path) || !files.Attributes(path);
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

// UTF-16LE bytes as the Windows-1251 text they hold exactly.
std::optional<std::string> FromUtf16Le(const std::string& bytes) {
  return platform::Windows1251FromUtf16Le(bytes);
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
  if (bytes && IsTextType(copy.type)) bytes = FromUtf16Le(*bytes);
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

// A name that names a file in its folder and nothing else.
bool IsPlainFileName(const std::string& name) {
  if (!IsPlainEntryName(name) || name.back() == '.' || name.back() == ' ') return false;
  return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

bool ReplaceFile(platform::FileSystem& files, const std::string& path, const std::string& bytes) {
  const std::string beside = path + ".new";
  // One left by a kill is in the way.
  const bool written =
      files.WriteNewFile(beside, bytes) || (files.DeleteFile(beside) && files.WriteNewFile(beside, bytes));
  if (written && files.MoveOver(beside, path)) return true;
  files.DeleteFile(beside);
  return false;
}

std::string UnicodeFileText(const std::string& text) {
  return platform::Utf16LeFileBytes(text);
}

std::optional<std::vector<RegistryCopy>> ParseRegistryFile(const std::string& bytes) {
  const std::optional<std::string> text = platform::Windows1251FromUtf16LeFile(bytes);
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

std::optional<std::vector<ShortcutCopy>> ParseShortcutList(const std::string& text) {
  std::vector<ShortcutCopy> copies;
  std::string written;
  const std::optional<std::vector<std::string>> lines = Lines(text);
  if (!lines) return std::nullopt;
  for (const std::string& line : *lines) {
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() != 2) return std::nullopt;
    const std::string& path = fields[1];
    const std::string folder = DirectoryPart(path);
    if (!IsPlainFileName(fields[0]) || folder.empty() || !IsFolderOfItsOwn(folder) ||
        folder.find_first_of("/*?\"<>|") != std::string::npos || folder.find("\\\\", 2) != std::string::npos ||
        !IsPlainFileName(FilePart(path)) ||
        std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
      return std::nullopt;
    copies.push_back({fields[0], path});
    written += line + kLineEnd;
  }
  if (written != text) return std::nullopt;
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

std::string RestoreFolderName(const platform::LocalTime& time) {
  char name[64];
  std::snprintf(name, sizeof name, "%04d-%02d-%02d %02d-%02d-%02d", time.year, time.month, time.day, time.hour,
                time.minute, time.second);
  return name;
}

std::string BackupFolderPath(platform::FileSystem& files) {
  std::string appData = files.ExpandEnvironmentStrings("%APPDATA%");
  const auto nul = appData.find('\0');
  if (nul != std::string::npos) appData.resize(nul);
  while (!appData.empty() && appData.back() == '\\') appData.pop_back();
  appData += '\\';
  if (!IsFolderOfItsOwn(appData)) return std::string();
  return appData + "Veltrana\\autoclean\\Backup\\";
}

std::optional<std::size_t> RestoreFolder::AddShortcut(const std::string& path) {
  const std::string name = FilePart(path);
  if (name.empty() || !IsPlainEntryName(name)) return std::nullopt;
  for (std::size_t id = 0; id < items_.size(); ++id) {
    if (items_[id].shortcut && shortcuts_[items_[id].index].path == path) return id;
  }
  std::string copyName = name;
  const std::string extension = ExtensionPart(name);
  const std::string stem = name.substr(0, name.size() - extension.size());
  for (int n = 2;; ++n) {
    const bool taken = std::any_of(shortcuts_.begin(), shortcuts_.end(), [&](const Shortcut& shortcut) {
      // Windows compares file names without regard to case, in every letter of the code page.
      return platform::Cp1251Lower(shortcut.copyName) == platform::Cp1251Lower(copyName);
    });
    if (!taken) break;
    copyName = stem + " (" + std::to_string(n) + ")" + extension;
  }
  shortcuts_.push_back({path, copyName});
  items_.push_back({true, shortcuts_.size() - 1});
  return items_.size() - 1;
}

std::string RestoreFolder::Name() const {
  if (folder_.empty()) return std::string();
  return FilePart(folder_.substr(0, folder_.size() - 1));
}

std::optional<std::size_t> RestoreFolder::AddRegistry(const RegistryCopy& copy) {
  if (!CanBeWritten(copy)) return std::nullopt;
  registry_.push_back(copy);
  items_.push_back({false, registry_.size() - 1});
  return items_.size() - 1;
}

std::string RestoreFolder::CopyText() const {
  std::string text = std::string(kCopyHeader) + kLineEnd;
  for (const Item& item : items_) {
    if (item.shortcut) {
      const Shortcut& shortcut = shortcuts_[item.index];
      text += "S\t" + Hex(shortcut.copyName) + "\t" + Hex(shortcut.path) + kLineEnd;
    } else {
      const RegistryCopy& copy = registry_[item.index];
      text += "R\t" + std::string(copy.wholeKey ? "1" : "0") + "\t" + std::to_string(copy.type) + "\t" + Hex(copy.key) +
              "\t" + Hex(copy.name) + "\t" + Hex(copy.data) + kLineEnd;
    }
  }
  return text;
}

std::string RestoreFolder::JournalText() const {
  std::string text;
  for (std::size_t id = 0; id < items_.size(); ++id) {
    if (items_[id].state == State::Removed) text += "=" + std::to_string(id) + kLineEnd;
    if (items_[id].state == State::UnderWay) text += "+" + std::to_string(id) + kLineEnd;
  }
  return text;
}

std::string RestoreFolder::RegistryText() const {
  std::vector<RegistryCopy> named;
  for (const Item& item : items_) {
    if (!item.shortcut && item.state != State::Copied) named.push_back(registry_[item.index]);
  }
  return RegistryFileText(named);
}

std::string RestoreFolder::ShortcutList() const {
  std::string list;
  for (const Item& item : items_) {
    if (!item.shortcut || item.state == State::Copied) continue;
    const Shortcut& shortcut = shortcuts_[item.index];
    list += shortcut.copyName + "\t" + shortcut.path + kLineEnd;
  }
  return list;
}

bool RestoreFolder::WriteState(platform::FileSystem& files, const Item& item) const {
  if (!ReplaceFile(files, folder_ + kJournal, JournalText())) return false;
  return item.shortcut ? ReplaceFile(files, folder_ + "shortcuts.txt", ShortcutList())
                       : ReplaceFile(files, folder_ + "registry.reg", RegistryText());
}

bool RestoreFolder::Write(platform::FileSystem& files, const std::string& backup, const platform::LocalTime& now) {
  folder_.clear();
  if (backup.empty() || !MakeFolders(files, backup)) return false;
  const std::string name = RestoreFolderName(now);
  // A fix in the same second as the last one gets a folder of its own.
  for (int n = 1; folder_.empty(); ++n) {
    const std::string candidate = backup + name + (n == 1 ? "" : " (" + std::to_string(n) + ")");
    if (files.CreateFolder(candidate)) {
      folder_ = candidate + "\\";
    } else if (n == 99 || !files.Attributes(candidate)) {
      // Only a name taken, by a folder or a file, is passed over.
      return false;
    }
  }
  // The private copy first and the journal last: a folder with the one and
  // without the other was never used, and the next start removes it.
  bool written = files.WriteNewFile(folder_ + kCopy, CopyText());
  if (written && !shortcuts_.empty()) {
    written = files.CreateFolder(folder_ + "shortcuts");
    for (const Shortcut& shortcut : shortcuts_) {
      if (!written) break;
      written = files.CopyToNewFile(shortcut.path, folder_ + "shortcuts\\" + shortcut.copyName);
    }
  }
  written = written && files.WriteNewFile(folder_ + "registry.reg", RegistryText()) &&
            (shortcuts_.empty() || files.WriteNewFile(folder_ + "shortcuts.txt", ShortcutList())) &&
            files.WriteNewFile(folder_ + kJournal, JournalText());
  if (!written) {
    RemoveTree(files, folder_);
    folder_.clear();
  }
  return written;
}

bool RestoreFolder::Begin(platform::FileSystem& files, std::size_t id) {
  if (folder_.empty() || id >= items_.size() || items_[id].state != State::Copied) return false;
  Item& item = items_[id];
  item.state = State::UnderWay;
  if (WriteState(files, item)) return true;
  // What was written names the entry at most as under way, which the next start settles.
  item.state = State::Copied;
  WriteState(files, item);
  return false;
}

void RestoreFolder::End(platform::FileSystem& files, std::size_t id, bool removed) {
  if (id >= items_.size() || items_[id].state != State::UnderWay) return;
  Item& item = items_[id];
  item.state = removed ? State::Removed : State::Copied;
  // A removed entry stays named as it is; the next journal counts it removed.
  if (!removed) WriteState(files, item);
}

bool RestoreFolder::Finish(platform::FileSystem& files) {
  if (folder_.empty()) return false;
  // Every step that may fail comes before the copy and the journal go: while
  // they are there, the next start finishes the folder again.
  if (!ReplaceFile(files, folder_ + "registry.reg", RegistryText())) return false;
  const bool anyShortcut = std::any_of(items_.begin(), items_.end(),
                                       [](const Item& item) { return item.shortcut && item.state == State::Removed; });
  if (anyShortcut ? !ReplaceFile(files, folder_ + "shortcuts.txt", ShortcutList())
                  : !RemoveFile(files, folder_ + "shortcuts.txt")) {
    return false;
  }
  for (const Item& item : items_) {
    if (item.shortcut && item.state != State::Removed)
      files.DeleteFile(folder_ + "shortcuts\\" + shortcuts_[item.index].copyName);
  }
  if (!anyShortcut) files.RemoveFolder(folder_ + "shortcuts");
  // A journal without its copy is the sign of a folder finished but for the
  // journal; a copy without its journal, of one never used, which the next
  // start removes whole.
  if (!RemoveFile(files, folder_ + kCopy)) return false;
  return RemoveFile(files, folder_ + kJournal);
}

void RestoreFolder::WriteRecord(platform::FileSystem& files, const std::string& text) const {
  if (!folder_.empty()) ReplaceFile(files, folder_ + "report.txt", UnicodeFileText(text));
}

std::optional<std::size_t> RestoreFolder::UnderWay() const {
  for (std::size_t id = 0; id < items_.size(); ++id) {
    if (items_[id].state == State::UnderWay) return id;
  }
  return std::nullopt;
}

std::optional<RestoreFolder> RestoreFolder::Load(platform::FileSystem& files, const std::string& folder) {
  const std::optional<std::string> copy = files.ReadWholeFile(folder + kCopy);
  const std::optional<std::string> journal = files.ReadWholeFile(folder + kJournal);
  if (!copy || !journal) return std::nullopt;
  RestoreFolder loaded;
  loaded.folder_ = folder;
  const std::optional<std::vector<std::string>> lines = Lines(*copy);
  const std::optional<std::vector<std::string>> journalLines = Lines(*journal);
  if (!lines || !journalLines || lines->empty() || (*lines)[0] != kCopyHeader) return std::nullopt;
  for (std::size_t i = 1; i < lines->size(); ++i) {
    const std::vector<std::string> fields = Split((*lines)[i], '\t');
    std::optional<std::string> a, b, c;
    if (fields.size() == 3 && fields[0] == "S" && (a = Unhex(fields[1])) && (b = Unhex(fields[2]))) {
      loaded.shortcuts_.push_back({*b, *a});
      loaded.items_.push_back({true, loaded.shortcuts_.size() - 1});
    } else if (fields.size() == 6 && fields[0] == "R" && (fields[1] == "0" || fields[1] == "1") &&
               IsDigits(fields[2], 0, fields[2].size()) && !fields[2].empty() && fields[2].size() < 10 &&
               (a = Unhex(fields[3])) && (b = Unhex(fields[4])) && (c = Unhex(fields[5]))) {
      RegistryCopy entry;
      entry.wholeKey = fields[1] == "1";
      entry.type = static_cast<std::uint32_t>(Number(fields[2]));
      entry.key = *a;
      entry.name = *b;
      entry.data = *c;
      loaded.registry_.push_back(entry);
      loaded.items_.push_back({false, loaded.registry_.size() - 1});
    } else {
      return std::nullopt;
    }
  }
  for (const std::string& line : *journalLines) {
    if (line.size() < 2 || (line[0] != '=' && line[0] != '+') || !IsDigits(line, 1, line.size() - 1) ||
        line.size() > 10)
      return std::nullopt;
    const std::size_t id = Number(line.substr(1));
    if (id >= loaded.items_.size()) return std::nullopt;
    loaded.items_[id].state = line[0] == '=' ? State::Removed : State::UnderWay;
  }
  return loaded;
}

namespace {

// Whether what the restore file would put back for `copy` is gone now: only
// a key or value that the registry says is not there. A machine key is taken
// only where it really lives: the 32-bit view reaches HKLM\SOFTWARE\Wow6432Node\X
// as SOFTWARE\X, and by its own name perhaps not at all.
bool RegistryEntryGone(platform::Registry& registry, const RegistryCopy& copy) {
  constexpr char kMachine[] = "HKEY_LOCAL_MACHINE\\";
  constexpr char kUser[] = "HKEY_CURRENT_USER\\";
  const bool machine = copy.key.compare(0, sizeof kMachine - 1, kMachine) == 0;
  if (!machine && copy.key.compare(0, sizeof kUser - 1, kUser) != 0) return false;
  const std::string path = "\\" + copy.key.substr(machine ? sizeof kMachine - 1 : sizeof kUser - 1);
  std::vector<std::string> paths = {path};
  const std::string wow = "\\software\\wow6432node\\";
  if (machine && platform::AsciiLower(path.substr(0, wow.size())) == wow)
    paths.push_back("\\SOFTWARE\\" + path.substr(wow.size()));
  for (const std::string& candidate : paths) {
    const auto key = registry.Make(machine ? platform::RootKey::LocalMachine : platform::RootKey::CurrentUser,
                                   platform::RegistryAccess::Read);
    if (!key->OpenKeyReadOnly(candidate)) {
      if (!key->LastOpenFoundNoKey()) return false;
      continue;
    }
    if (machine) {
      const std::optional<std::string> name = key->RealName();
      if (!name) return false;
      const std::optional<std::string> home = RegistryFileKey(*name, std::string());
      if (!home || platform::Cp1251Lower(*home) != platform::Cp1251Lower(copy.key)) continue;
    }
    return !copy.wholeKey && key->GetDataType(copy.name) == platform::ValueType::Missing;
  }
  return true;
}

}  // namespace

void SettleRestoreFolders(platform::FileSystem& files, platform::Registry& registry, const std::string& backup) {
  if (backup.empty()) return;
  std::vector<std::string> names;
  files.ForEachEntry(backup + "*.*", [&](const platform::DirectoryEntry& entry) {
    if (entry.IsDirectory() && !entry.IsReparsePoint() && entry.exact && IsRestoreFolderName(entry.name))
      names.push_back(entry.name);
  });
  for (const std::string& name : names) {
    const std::string folder = backup + name + "\\";
    const platform::Presence journal = files.FindFile(folder + kJournal);
    const platform::Presence copy = files.FindFile(folder + kCopy);
    if (journal == platform::Presence::Missing && copy == platform::Presence::Present) {
      // Killed while it was written, before anything was deleted.
      RemoveTree(files, folder);
      continue;
    }
    if (journal != platform::Presence::Present) continue;
    if (copy == platform::Presence::Missing) {
      // Killed while it was finished: only the journal was left to remove.
      files.DeleteFile(folder + kJournal);
      continue;
    }
    std::optional<RestoreFolder> loaded = RestoreFolder::Load(files, folder);
    if (!loaded) continue;
    if (const std::optional<std::size_t> id = loaded->UnderWay()) {
      const bool gone = loaded->IsShortcut(*id)
                            ? files.FindFile(loaded->ShortcutPath(*id)) == platform::Presence::Missing
                            : RegistryEntryGone(registry, loaded->Registry(*id));
      loaded->End(files, *id, gone);
    }
    loaded->Finish(files);
  }
}

namespace {

// The restore folders' names below `backup`, oldest first: the names sort as
// their times do, and " (N)" sorts after the plain name of its second.
std::vector<std::string> RestoreFolderNames(platform::FileSystem& files, const std::string& backup) {
  std::vector<std::string> names;
  files.ForEachEntry(backup + "*.*", [&](const platform::DirectoryEntry& entry) {
    if (entry.IsDirectory() && !entry.IsReparsePoint() && entry.exact && IsRestoreFolderName(entry.name))
      names.push_back(entry.name);
  });
  std::sort(names.begin(), names.end(), NamedOlder);
  return names;
}

}  // namespace

std::string NewestRestoreFolder(platform::FileSystem& files, const std::string& backup) {
  if (backup.empty()) return std::string();
  const std::vector<std::string> names = RestoreFolderNames(files, backup);
  return names.empty() ? std::string() : backup + names.back() + "\\";
}

void RemoveOldRestoreFolders(platform::FileSystem& files,
                             const std::string& backup,
                             const std::string& current,
                             std::size_t keep) {
  if (backup.empty()) return;
  const std::vector<std::string> names = RestoreFolderNames(files, backup);
  for (std::size_t i = 0; i + keep < names.size(); ++i) {
    // A clock set back names the new folder before older ones: it and what
    // sorts after it stay, however many there are.
    if (!current.empty() && !NamedOlder(names[i], current)) break;
    RemoveTree(files, backup + names[i] + "\\");
  }
}

}  // namespace autoclean
