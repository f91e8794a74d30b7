#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/file_system.h"

namespace platform {

// The file system through the wide attribute, file and volume calls, every
// text converted between Windows-1251 and UTF-16 in wide_text_win.h. A listed
// name Windows-1251 cannot hold is given as shown and flagged as not exact.
// The existence tests take paths in their usual form, every other call in a
// form that reaches them however long they are (path_form_win.h).
class Win32FileSystem : public FileSystem {
 public:
  // Told each path a call but the existence tests hands to Windows, in the
  // form it is handed: for the tests that check that form.
  using PathHanded = std::function<void(const std::wstring&)>;

  Win32FileSystem() = default;
  explicit Win32FileSystem(PathHanded handed) : handed_(std::move(handed)) {}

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

 private:
  // The one form in which those calls hand Windows a path.
  std::wstring Built(const std::string& path) const;
  // A new file at `path` filled by `fill` and flushed; removed again when any step fails.
  bool WriteNew(const std::string& path, const std::function<bool(void*)>& fill);

  PathHanded handed_;
};

}  // namespace platform
