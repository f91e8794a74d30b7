#include "autoclean/restore_folder.h"

#include <algorithm>
#include <cstdio>

#include "autoclean/path_parts.h"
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
  std::u16string wide;
  platform::AppendUtf16(text, wide);
  std::string bytes;
  bytes.reserve(wide.size() * 2);
  for (char16_t unit : wide) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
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

}  // namespace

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
  // The byte-order mark, then every character in UTF-16LE.
  return "\xFF\xFE" + Utf16LeBytes(text + kLineEnd);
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

bool RestoreFolder::AddShortcut(const std::string& path) {
  const std::string name = FilePart(path);
  if (name.empty() || !IsPlainEntryName(name)) return false;
  for (const Shortcut& shortcut : shortcuts_) {
    if (shortcut.path == path) return true;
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
  return true;
}

std::string RestoreFolder::Name() const {
  if (folder_.empty()) return std::string();
  return FilePart(folder_.substr(0, folder_.size() - 1));
}

bool RestoreFolder::AddRegistry(const RegistryCopy& copy) {
  if (!CanBeWritten(copy)) return false;
  registry_.push_back(copy);
  return true;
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
    } else if (n == 99 || !files.DirectoryExists(candidate)) {
      return false;
    }
  }
  bool written = files.WriteNewFile(folder_ + "registry.reg", RegistryFileText(registry_));
  if (written && !shortcuts_.empty()) {
    std::string list;
    written = files.CreateFolder(folder_ + "shortcuts");
    for (const Shortcut& shortcut : shortcuts_) {
      if (!written) break;
      written = files.CopyToNewFile(shortcut.path, folder_ + "shortcuts\\" + shortcut.copyName);
      list += shortcut.copyName + "\t" + shortcut.path + kLineEnd;
    }
    written = written && files.WriteNewFile(folder_ + "shortcuts.txt", list);
  }
  if (!written) {
    RemoveTree(files, folder_);
    folder_.clear();
  }
  return written;
}

void RemoveOldRestoreFolders(platform::FileSystem& files,
                             const std::string& backup,
                             const std::string& current,
                             std::size_t keep) {
  if (backup.empty()) return;
  std::vector<std::string> names;
  files.ForEachEntry(backup + "*.*", [&](const platform::DirectoryEntry& entry) {
    if (entry.IsDirectory() && !entry.IsReparsePoint() && entry.exact && IsRestoreFolderName(entry.name))
      names.push_back(entry.name);
  });
  if (names.size() <= keep) return;
  // The names sort as their times do; " (N)" sorts after the plain name of its second.
  const auto older = [](const std::string& a, const std::string& b) {
    if (a.compare(0, 19, b, 0, 19) != 0) return a.compare(0, 19, b, 0, 19) < 0;
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
  };
  std::sort(names.begin(), names.end(), older);
  for (std::size_t i = 0; i + keep < names.size(); ++i) {
    // A clock set back names the new folder before older ones: it and what
    // sorts after it stay, however many there are.
    if (!current.empty() && !older(names[i], current)) break;
    RemoveTree(files, backup + names[i] + "\\");
  }
}

}  // namespace autoclean
