#include "autoclean/restore_folder.h"

#include <algorithm>
#include <utility>

#include "autoclean/file_lines.h"
#include "autoclean/file_operations.h"
#include "autoclean/path_parts.h"
#include "platform/text.h"

namespace autoclean {

const char kFixCopy[] = "fix-copy.txt";
const char kFixJournal[] = "fix-journal.txt";
const char kFixRecord[] = "report.txt";

namespace {

const char kCopyHeader[] = "Veltrana fix copy 1";
const char kShortcutList[] = "shortcuts.txt";
const char kRegistryFile[] = "registry.reg";

// The number written in `digits` (decimal digits only, fewer than ten).
std::size_t Number(const std::string& digits) {
  std::size_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<std::size_t>(c - '0');
  return value;
}

// A name that names a file in its folder and nothing else.
bool IsPlainFileName(const std::string& name) {
  if (!IsPlainEntryName(name) || name.back() == '.' || name.back() == ' ') return false;
  return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The copy's line in "fix-copy.txt".
std::string CopyLine(const ShortcutCopy& shortcut) {
  return "S\t" + Hex(shortcut.copyName) + "\t" + Hex(shortcut.path);
}

std::string CopyLine(const RegistryCopy& copy) {
  return "R\t" + std::string(copy.wholeKey ? "1" : "0") + "\t" + std::to_string(copy.type) + "\t" + Hex(copy.key) +
         "\t" + Hex(copy.name) + "\t" + Hex(copy.data);
}

// The copy a line of "fix-copy.txt" holds, as CopyLine wrote it.
std::optional<RestoreFolder::Copy> CopyOfLine(const std::string& line) {
  const std::vector<std::string> fields = Split(line, '\t');
  std::optional<std::string> a, b, c;
  if (fields.size() == 3 && fields[0] == "S" && (a = Unhex(fields[1])) && (b = Unhex(fields[2])))
    return ShortcutCopy{*a, *b};
  if (fields.size() == 6 && fields[0] == "R" && (fields[1] == "0" || fields[1] == "1") &&
      IsDigits(fields[2], 0, fields[2].size()) && !fields[2].empty() && fields[2].size() < 10 &&
      (a = Unhex(fields[3])) && (b = Unhex(fields[4])) && (c = Unhex(fields[5]))) {
    RegistryCopy copy;
    copy.wholeKey = fields[1] == "1";
    copy.type = static_cast<std::uint32_t>(Number(fields[2]));
    copy.key = *a;
    copy.name = *b;
    copy.data = *c;
    return copy;
  }
  return std::nullopt;
}

}  // namespace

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

std::optional<std::size_t> RestoreFolder::AddShortcut(const std::string& path) {
  const std::string name = FilePart(path);
  if (name.empty() || !IsPlainEntryName(name)) return std::nullopt;
  for (std::size_t id = 0; id < entries_.size(); ++id) {
    const ShortcutCopy* shortcut = std::get_if<ShortcutCopy>(&entries_[id].copy);
    if (shortcut && shortcut->path == path) return id;
  }
  std::string copyName = name;
  const std::string extension = ExtensionPart(name);
  const std::string stem = name.substr(0, name.size() - extension.size());
  for (int n = 2;; ++n) {
    const bool taken = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
      const ShortcutCopy* shortcut = std::get_if<ShortcutCopy>(&entry.copy);
      // Windows compares file names without regard to case, in every letter of the code page.
      return shortcut && platform::Cp1251Lower(shortcut->copyName) == platform::Cp1251Lower(copyName);
    });
    if (!taken) break;
    copyName = stem + " (" + std::to_string(n) + ")" + extension;
  }
  entries_.push_back({ShortcutCopy{copyName, path}});
  return entries_.size() - 1;
}

std::string RestoreFolder::Name() const {
  if (folder_.empty()) return std::string();
  return FilePart(folder_.substr(0, folder_.size() - 1));
}

std::optional<std::size_t> RestoreFolder::AddRegistry(const RegistryCopy& copy) {
  if (!CanBeWritten(copy)) return std::nullopt;
  entries_.push_back({copy});
  return entries_.size() - 1;
}

std::string RestoreFolder::CopyText() const {
  std::string text = std::string(kCopyHeader) + kLineEnd;
  for (const Entry& entry : entries_)
    text += std::visit([](const auto& copy) { return CopyLine(copy); }, entry.copy) + kLineEnd;
  return text;
}

std::string RestoreFolder::JournalText() const {
  std::string text;
  for (std::size_t id = 0; id < entries_.size(); ++id) {
    if (entries_[id].state == State::Removed) text += "=" + std::to_string(id) + kLineEnd;
    if (entries_[id].state == State::UnderWay) text += "+" + std::to_string(id) + kLineEnd;
  }
  return text;
}

std::string RestoreFolder::RegistryText() const {
  std::vector<RegistryCopy> named;
  for (const Entry& entry : entries_) {
    const RegistryCopy* copy = std::get_if<RegistryCopy>(&entry.copy);
    if (copy && entry.state != State::Copied) named.push_back(*copy);
  }
  return RegistryFileText(named);
}

std::string RestoreFolder::ShortcutList() const {
  std::string list;
  for (const Entry& entry : entries_) {
    const ShortcutCopy* shortcut = std::get_if<ShortcutCopy>(&entry.copy);
    if (shortcut && entry.state != State::Copied) list += shortcut->copyName + "\t" + shortcut->path + kLineEnd;
  }
  return list;
}

bool RestoreFolder::WriteState(platform::FileSystem& files, const Entry& entry) const {
  if (!ReplaceFile(files, folder_ + kFixJournal, JournalText())) return false;
  return std::holds_alternative<ShortcutCopy>(entry.copy) ? ReplaceFile(files, folder_ + kShortcutList, ShortcutList())
                                                          : ReplaceFile(files, folder_ + kRegistryFile, RegistryText());
}

bool RestoreFolder::Write(platform::FileSystem& files, const std::string& folder) {
  folder_ = folder;
  if (folder_.empty()) return false;
  const bool anyShortcut = std::any_of(entries_.begin(), entries_.end(), [](const Entry& entry) {
    return std::holds_alternative<ShortcutCopy>(entry.copy);
  });
  // The private copy first and the journal last: a folder with the one and
  // without the other was never used, and the next start removes it.
  bool written = files.WriteNewFile(folder_ + kFixCopy, CopyText());
  if (written && anyShortcut) written = files.CreateFolder(folder_ + "shortcuts");
  for (const Entry& entry : entries_) {
    const ShortcutCopy* shortcut = std::get_if<ShortcutCopy>(&entry.copy);
    if (written && shortcut)
      written = files.CopyToNewFile(shortcut->path, folder_ + "shortcuts\\" + shortcut->copyName);
  }
  written = written && files.WriteNewFile(folder_ + kRegistryFile, RegistryText()) &&
            (!anyShortcut || files.WriteNewFile(folder_ + kShortcutList, ShortcutList())) &&
            files.WriteNewFile(folder_ + kFixJournal, JournalText());
  if (!written) {
    RemoveTree(files, folder_);
    folder_.clear();
  }
  return written;
}

bool RestoreFolder::Begin(platform::FileSystem& files, std::size_t id) {
  if (folder_.empty() || id >= entries_.size() || entries_[id].state != State::Copied) return false;
  Entry& entry = entries_[id];
  entry.state = State::UnderWay;
  if (WriteState(files, entry)) return true;
  // What was written names the entry at most as under way, which the next start settles.
  entry.state = State::Copied;
  WriteState(files, entry);
  return false;
}

void RestoreFolder::End(platform::FileSystem& files, std::size_t id, bool removed) {
  if (id >= entries_.size() || entries_[id].state != State::UnderWay) return;
  Entry& entry = entries_[id];
  entry.state = removed ? State::Removed : State::Copied;
  // A removed entry stays named as it is; the next journal counts it removed.
  if (!removed) WriteState(files, entry);
}

bool RestoreFolder::Finish(platform::FileSystem& files) {
  if (folder_.empty()) return false;
  // Every step that may fail comes before the copy and the journal go: while
  // they are there, the next start finishes the folder again.
  if (!ReplaceFile(files, folder_ + kRegistryFile, RegistryText())) return false;
  const bool anyShortcut = std::any_of(entries_.begin(), entries_.end(), [](const Entry& entry) {
    return std::holds_alternative<ShortcutCopy>(entry.copy) && entry.state == State::Removed;
  });
  if (anyShortcut ? !ReplaceFile(files, folder_ + kShortcutList, ShortcutList())
                  : !RemoveFile(files, folder_ + kShortcutList)) {
    return false;
  }
  for (const Entry& entry : entries_) {
    const ShortcutCopy* shortcut = std::get_if<ShortcutCopy>(&entry.copy);
    if (shortcut && entry.state != State::Removed) files.DeleteFile(folder_ + "shortcuts\\" + shortcut->copyName);
  }
  if (!anyShortcut) files.RemoveFolder(folder_ + "shortcuts");
  // A journal without its copy is the sign of a folder finished but for the
  // journal; a copy without its journal, of one never used, which the next
  // start removes whole.
  if (!RemoveFile(files, folder_ + kFixCopy)) return false;
  return RemoveFile(files, folder_ + kFixJournal);
}

void RestoreFolder::WriteRecord(platform::FileSystem& files, const std::string& text) const {
  if (!folder_.empty()) ReplaceFile(files, folder_ + kFixRecord, UnicodeFileText(text));
}

std::optional<std::size_t> RestoreFolder::UnderWay() const {
  for (std::size_t id = 0; id < entries_.size(); ++id) {
    if (entries_[id].state == State::UnderWay) return id;
  }
  return std::nullopt;
}

std::optional<RestoreFolder> RestoreFolder::Load(platform::FileSystem& files, const std::string& folder) {
  const std::optional<std::string> copy = files.ReadWholeFile(folder + kFixCopy);
  const std::optional<std::string> journal = files.ReadWholeFile(folder + kFixJournal);
  if (!copy || !journal) return std::nullopt;
  RestoreFolder loaded;
  loaded.folder_ = folder;
  const std::optional<std::vector<std::string>> lines = Lines(*copy);
  const std::optional<std::vector<std::string>> journalLines = Lines(*journal);
  if (!lines || !journalLines || lines->empty() || (*lines)[0] != kCopyHeader) return std::nullopt;
  for (std::size_t i = 1; i < lines->size(); ++i) {
    std::optional<Copy> entry = CopyOfLine((*lines)[i]);
    if (!entry) return std::nullopt;
    loaded.entries_.push_back({std::move(*entry)});
  }
  for (const std::string& line : *journalLines) {
    if (line.size() < 2 || (line[0] != '=' && line[0] != '+') || !IsDigits(line, 1, line.size() - 1) ||
        line.size() > 10)
      return std::nullopt;
    const std::size_t id = Number(line.substr(1));
    if (id >= loaded.entries_.size()) return std::nullopt;
    loaded.entries_[id].state = line[0] == '=' ? State::Removed : State::UnderWay;
  }
  return loaded;
}

}  // namespace autoclean
