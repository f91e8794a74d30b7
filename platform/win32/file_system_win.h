#pragma once

#include <string>

#include "platform/file_system.h"

namespace platform {

// The file system through the wide attribute, file and volume calls, every
// text converted between Windows-1251 and UTF-16 in wide_text_win.h. A listed
// name Windows-1251 cannot hold is given as shown and flagged as not exact.
// The existence tests take paths in their usual form, every other call in a
// form that reaches them however long they are (path_form_win.h).
class Win32FileSystem : public FileSystem {
 public:
  void ForEachEntry(const std::string& pattern, const std::function<void(const DirectoryEntry&)>& visit) override;
  Presence FindDirectory(const std::string& path) override;
  Presence FindFile(const std::string& path) override;
  std::optional<std::uint32_t> Attributes(const std::string& path) override;
  std::int64_t ExclusiveFileSize(const std::string& path) override;
  bool DeleteFile(const std::string& path) override;
  bool SetAttributes(const std::string& path, std::uint32_t attributes) override;
  bool CreateFolder(const std::string& path) override;
  bool RemoveFolder(const std::string& path) override;
  bool WriteNewFile(const std::string& path, const std::string& bytes) override;
  bool CopyToNewFile(const std::string& from, const std::string& to) override;
  bool MoveOver(const std::string& from, const std::string& to) override;
  std::optional<std::string> ReadWholeFile(const std::string& path) override;
  std::string ExpandEnvironmentStrings(const std::string& text) override;
  std::string WindowsDirectory() override;
  std::uint32_t VolumeSerial(const std::string& root) override;
};

}  // namespace platform
