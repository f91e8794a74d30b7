#include "platform/win32/file_system_win.h"

#include <cwchar>
#include <vector>

#include "platform/win32/no_critical_error_prompt_win.h"
#include "platform/win32/path_form_win.h"
#include "platform/win32/presence_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"
#include "platform/win32/windows.h"

namespace platform {

// Where the line between the two path forms goes. The existence tests
// (FindFile, FindDirectory) answer for paths read from the registry and from
// shortcuts, which must mean what they mean to the program that opens them in
// the usual way: they take the usual form, and a path longer than that form
// takes is not looked at (Unknown). Every other call sees the paths the walks
// build from the folders they list, and reaches them however long they are;
// the names a walk appends are exact and end in no dot or space, so Windows'
// reading of the whole path is that of its folder with the names as listed.
std::wstring Win32FileSystem::Built(const std::string& path) const {
  std::wstring built = ReachablePath(path);
  if (handed_) handed_(built);
  return built;
}

void Win32FileSystem::ForEachEntry(const std::string& pattern,
                                   const std::function<void(const DirectoryEntry&)>& visit) {
  if (pattern.empty()) return;
  WIN32_FIND_DATAW data;
  UniqueFind find(::FindFirstFileW(Built(pattern).c_str(), &data));
  if (!find) return;
  do {
    const std::size_t length = std::wcslen(data.cFileName);
    std::optional<std::string> exact = ExactText(data.cFileName, length);
    visit(exact ? DirectoryEntry{std::move(*exact), data.dwFileAttributes, true}
                : DirectoryEntry{ShownText(data.cFileName, length), data.dwFileAttributes, false});
  } while (::FindNextFileW(find.get(), &data));
}

// The existence tests ask about paths read from the registry and from
// shortcuts, which may name a removable drive without media.
Presence Win32FileSystem::FindDirectory(const std::string& path) {
  const std::optional<std::wstring> usual = UsualPath(path);
  if (!usual) return Presence::Unknown;
  NoCriticalErrorPrompt quiet;
  const DWORD attributes = ::GetFileAttributesW(usual->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PresenceAfterFailure(::GetLastError());
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Presence::Present : Presence::Missing;
}

std::optional<std::uint32_t> Win32FileSystem::Attributes(const std::string& path) {
  NoCriticalErrorPrompt quiet;
  const DWORD attributes = ::GetFileAttributesW(Built(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

Presence Win32FileSystem::FindFile(const std::string& path) {
  NoCriticalErrorPrompt quiet;
  return FindFilePresence(path);
}

std::int64_t Win32FileSystem::ExclusiveFileSize(const std::string& path) {
  UniqueFile file(
      ::CreateFileW(Built(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return -1;
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file.get(), &size)) return -1;
  return size.QuadPart;
}

bool Win32FileSystem::DeleteFile(const std::string& path) {
  return ::DeleteFileW(Built(path).c_str()) != 0;
}

bool Win32FileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
  // No attribute at all is written as the one that stands for none.
  return ::SetFileAttributesW(Built(path).c_str(), attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL) != 0;
}

bool Win32FileSystem::CreateFolder(const std::string& path) {
  return ::CreateDirectoryW(Built(path).c_str(), nullptr) != 0;
}

bool Win32FileSystem::RemoveFolder(const std::string& path) {
  return ::RemoveDirectoryW(Built(path).c_str()) != 0;
}

namespace {

bool WriteAll(HANDLE file, const char* bytes, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 0x100000 ? 0x100000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

}  // namespace

bool Win32FileSystem::WriteNew(const std::string& path, const std::function<bool(void*)>& fill) {
  const std::wstring wide = Built(path);
  UniqueFile file(::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  const bool written = fill(file.get()) && ::FlushFileBuffers(file.get());
  file.reset();
  if (!written) ::DeleteFileW(wide.c_str());
  return written;
}

bool Win32FileSystem::WriteNewFile(const std::string& path, const std::string& bytes) {
  return WriteNew(path, [&](void* file) { return WriteAll(file, bytes.data(), bytes.size()); });
}

bool Win32FileSystem::CopyToNewFile(const std::string& from, const std::string& to) {
  UniqueFile source(::CreateFileW(Built(from).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!source) return false;
  return WriteNew(to, [&](void* file) {
    std::vector<char> buffer(0x10000);
    for (;;) {
      DWORD read = 0;
      if (!::ReadFile(source.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) return false;
      if (read == 0) return true;
      if (!WriteAll(file, buffer.data(), read)) return false;
    }
  });
}

// A virus scanner or an indexer often opens a file just written for a moment
// without letting it be replaced; the move waits such a hold out, for a
// second at most, and gives up on anything else at once.
bool Win32FileSystem::MoveOver(const std::string& from, const std::string& to) {
  const std::wstring source = Built(from), target = Built(to);
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = ::GetLastError();
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
    if (!held || ::GetTickCount() - start >= 1000) return false;
    ::Sleep(20);
  }
}

std::optional<std::string> Win32FileSystem::ReadWholeFile(const std::string& path) {
  UniqueFile file(::CreateFileW(Built(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string bytes;
  std::vector<char> buffer(0x10000);
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) return std::nullopt;
    if (read == 0) return bytes;
    bytes.append(buffer.data(), read);
  }
}

// An expansion Windows-1251 cannot hold exactly would name another folder
// than the variable's: the text then stays as written, as with an unset one.
std::string Win32FileSystem::ExpandEnvironmentStrings(const std::string& text) {
  const std::wstring wide = Wide(text);
  std::vector<wchar_t> buffer(text.size() + 256);
  for (;;) {
    const DWORD needed = ::ExpandEnvironmentStringsW(wide.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (needed == 0) return text;
    if (needed <= buffer.size()) return ExactText(buffer.data()).value_or(text);
    buffer.resize(needed);
  }
}

// Nothing when Windows-1251 cannot hold the folder's name exactly.
std::string Win32FileSystem::WindowsDirectory() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const UINT length = ::GetWindowsDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
    if (length == 0) return std::string();
    if (length < buffer.size()) return ExactText(buffer.data(), length).value_or(std::string());
    buffer.resize(length + 1);
  }
}

std::uint32_t Win32FileSystem::VolumeSerial(const std::string& root) {
  NoCriticalErrorPrompt quiet;
  DWORD serial = 0;
  if (!::GetVolumeInformationW(Wide(root).c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) return 0;
  return serial;
}

}  // namespace platform
