#include "tests/windows/wide_files_win.h"

#include <vector>

#include "platform/win32/system_function_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"
#include "platform/win32/windows.h"
#include "tests/windows/harness_win.h"

namespace wintest {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
  return out;
}

std::wstring FromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], size);
  return out;
}

std::wstring FromAnsi(const std::string& text) {
  return platform::Wide(text);
}

bool WriteWide(const std::wstring& path) {
  platform::UniqueFile file(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return ::WriteFile(file.get(), "x", 1, &written, nullptr) && written == 1;
}

namespace {

bool IsFolderLink(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The Unix path Wine keeps `path` at; empty outside Wine.
std::wstring UnixPath(const std::wstring& path) {
  using UnixFileName = char*(CDECL*)(const wchar_t*);
  const auto unixName = platform::Kernel32Function<UnixFileName>("wine_get_unix_file_name");
  if (!unixName) return std::wstring();
  char* name = unixName(path.c_str());
  if (!name) return std::wstring();
  const std::wstring wide = FromUtf8(name);
  ::HeapFree(::GetProcessHeap(), 0, name);
  return wide;
}

// Starts the Unix program `program` (a Unix path) with `arguments` under
// Wine, which gives no handle to wait on: callers wait for what it does.
bool StartUnix(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  std::wstring commandLine = L"\"" + program + L"\"";
  for (const std::wstring& argument : arguments) commandLine += L" \"" + argument + L"\"";
  const std::wstring exe = L"\\\\?\\unix" + program;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessPatiently(exe.c_str(), commandLine, false, 0, nullptr, nullptr, startup, process)) return false;
  if (process.hProcess) ::CloseHandle(process.hProcess);
  if (process.hThread) ::CloseHandle(process.hThread);
  return true;
}

}  // namespace

std::string MakeFolderLink(const std::wstring& link, const std::wstring& target) {
  using CreateSymbolicLinkFn = BOOLEAN(WINAPI*)(const wchar_t*, const wchar_t*, DWORD);
  const auto createLink = platform::Kernel32Function<CreateSymbolicLinkFn>("CreateSymbolicLinkW");
  constexpr DWORD kDirectoryLink = 0x1;  // SYMBOLIC_LINK_FLAG_DIRECTORY
  if (createLink && createLink(link.c_str(), target.c_str(), kDirectoryLink) && IsFolderLink(link)) return "";
  const std::wstring unixTarget = UnixPath(target);
  const std::wstring unixLink = UnixPath(link);
  if (unixTarget.empty() || unixLink.empty()) return "no symbolic link: CreateSymbolicLinkW failed outside Wine";
  if (!StartUnix(L"/bin/ln", {L"-s", L"--", unixTarget, unixLink})) return "/bin/ln did not start";
  if (!WaitUntil([&] { return IsFolderLink(link); }, 10000, 20))
    return "no link listed as a reparse point at " + Utf8(link);
  return "";
}

bool RemoveFolderLink(const std::wstring& link) {
  if (!::RemoveDirectoryW(link.c_str())) {
    const std::wstring unixLink = UnixPath(link);
    if (!unixLink.empty() && StartUnix(L"/bin/rm", {L"-f", L"--", unixLink}))
      WaitUntil([&] { return ::GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES; }, 10000, 20);
  }
  return ::GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES;
}

void WideListing(const std::wstring& folder, std::set<std::string>& lines) {
  // Through "\\?\", so that a folder "b." is listed, not the "b" beside it.
  WIN32_FIND_DATAW data;
  platform::UniqueFind find(::FindFirstFileW((L"\\\\?\\" + folder + L"*").c_str(), &data));
  if (!find) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      lines.insert(Utf8(path) + "\\");
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) WideListing(path + L"\\", lines);
    } else {
      lines.insert(Utf8(path));
    }
  } while (::FindNextFileW(find.get(), &data));
}

}  // namespace wintest
