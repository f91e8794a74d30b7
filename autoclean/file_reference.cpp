#include "autoclean/file_reference.h"

#include "autoclean/path_parts.h"

namespace autoclean {
namespace {

// Removes the first `c` of `s` and everything after it.
void CutAt(std::string& s, char c) {
  const auto pos = s.find(c);
  if (pos != std::string::npos) s.resize(pos);
}

// Whether `text` still holds ":\" once its first ":\" is removed; the removal
// can join its neighbours into a new one ("C::\\").
bool NamesTwoDriveRoots(std::string text) {
  const auto first = text.find(":\\");
  if (first == std::string::npos) return false;
  text.erase(first, 2);
  return text.find(":\\") != std::string::npos;
}

bool Missing(platform::Presence presence) {
  return presence == platform::Presence::Missing;
}

// The tests of IsDeadFileReference in one view, cheapest first.
bool IsDeadIn(const std::string& text, platform::FileSystem& files) {
  if (text.empty()) return false;
  // Drive A is never touched.
  if (text[0] == 'A' || text[0] == 'a') return false;
  if (DriveSerial(files, text[0]) == 0) return false;
  if (!Missing(files.FindFile(text))) return false;
  std::string cleaned;
  if (!CleanFileReference(text, cleaned)) return false;
  if (ExtensionPart(cleaned).empty()) return false;
  if (!Missing(files.FindDirectory(cleaned))) return false;
  if (!Missing(files.FindFile(cleaned))) return false;
  // "C:\WINDOWS\system32\rundll32.exe shell32.dll,Control_RunDLL desk.cpl" is
  // cleaned to "...\rundll32.exe shell32.dll", but runs rundll32.exe.
  for (auto space = text.find(' '); space != std::string::npos; space = text.find(' ', space + 1)) {
    if (!Missing(files.FindFile(text.substr(0, space)))) return false;
  }
  return true;
}

}  // namespace

bool IsDeadFileReference(const std::string& text, const FileViews& views) {
  return IsDeadIn(text, views.own) && (!views.native || IsDeadIn(text, *views.native));
}

bool CleanFileReference(const std::string& text, std::string& cleaned) {
  std::string name = FilePart(text);
  std::string ext = ExtensionPart(text);
  CutAt(ext, ' ');
  CutAt(ext, '!');
  CutAt(ext, ',');
  CutAt(name, '^');
  CutAt(name, '%');

  const bool refused = NamesTwoDriveRoots(text) || text.find_first_of("|=*") != std::string::npos ||
                       name.find_first_of("/\"") != std::string::npos;
  const bool accepted =
      !refused && text.size() > 3 && text[1] == ':' && text[2] == '\\' && !name.empty() && !ext.empty();
  if (!accepted) return false;

  const bool dotted = text.back() == '.';
  cleaned = dotted ? DirectoryPart(text) + name : DirectoryPart(text) + RemoveExtension(name) + ext;
  return true;
}

std::uint32_t DriveSerial(platform::FileSystem& files, char letter) {
  return files.VolumeSerial(std::string(1, letter) + ":\\");
}

std::string RemoveExtension(const std::string& name) {
  const std::string ext = ExtensionPart(name);
  if (ext.empty()) return name;
  return name.substr(0, name.find(ext));
}

}  // namespace autoclean
