#include "tests/windows/fix_effects_win.h"

#include <cstring>
#include <cwchar>
#include <iterator>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"
#include "platform/win32/windows.h"
#include "platform/windows_1251.h"
#include "tests/windows/harness_win.h"
#include "tests/windows/wide_files_win.h"

namespace wintest {

using platform::Wide;

std::string ReadWhole(const std::string& path) {
  platform::UniqueFile file(::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::string();
  std::string bytes;
  char chunk[1 << 16];
  DWORD read = 0;
  while (::ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  return bytes;
}

long RunAndWait(std::string commandLine, const std::string& output) {
  std::wstring wideCommandLine = Wide(commandLine);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  HANDLE out = INVALID_HANDLE_VALUE;
  if (!output.empty()) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    out = ::CreateFileW(Wide(output).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return -1;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = out;
  }
  PROCESS_INFORMATION info = {};
  const bool started =
      CreateProcessPatiently(nullptr, wideCommandLine, out != INVALID_HANDLE_VALUE, 0, nullptr, nullptr, startup, info);
  if (out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
  if (!started) return -1;
  ::WaitForSingleObject(info.hProcess, 60000);
  DWORD code = 0;
  ::GetExitCodeProcess(info.hProcess, &code);
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
  return static_cast<long>(code);
}

std::string Regedit() {
  return WindowsFolder() + "regedit.exe";
}

std::string RegistryFileTextOf(const std::string& bytes) {
  return platform::Windows1251FromUtf16LeFile(bytes).value_or(bytes);
}

bool ImportWithRegedit(const std::string& file) {
  return RunAndWait("\"" + Regedit() + "\" /s \"" + file + "\"") == 0;
}

std::string BackupFolder() {
  return Expanded("%APPDATA%") + "\\Veltrana\\autoclean\\Backup\\";
}

std::string NewestRestoreFolder(std::string& problem) {
  const std::string backup = BackupFolder();
  WIN32_FIND_DATAW data;
  platform::UniqueFind find(::FindFirstFileW(Wide(backup + "2*").c_str(), &data));
  if (!find) {
    problem = "no restore folder in " + backup;
    return std::string();
  }
  std::string newest;
  do {
    const std::string name = Readable(data.cFileName, std::wcslen(data.cFileName));
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && newest < name) newest = name;
  } while (::FindNextFileW(find.get(), &data));
  return backup + newest + "\\";
}

std::set<std::string> DriveListing(RestoreFolders restore) {
  std::set<std::string> lines;
  WideListing(L"C:\\", lines);
  // The listing is in UTF-8, as WideListing writes it.
  const std::string cleaner = Utf8(Wide(Expanded("%APPDATA%\\Veltrana")));
  for (auto it = lines.begin(); it != lines.end();) {
    const bool skipped =
        it->rfind("C:\\shots\\", 0) == 0 ||
        (restore == RestoreFolders::LeftOut && _strnicmp(it->c_str(), cleaner.c_str(), cleaner.size()) == 0);
    it = skipped ? lines.erase(it) : std::next(it);
  }
  return lines;
}

void LeaveOutMenuEntries(std::set<std::string>& lines) {
  for (auto it = lines.begin(); it != lines.end();) {
    const bool menuEntry = it->size() > 8 && it->compare(it->size() - 8, 8, ".desktop") == 0;
    it = menuEntry ? lines.erase(it) : std::next(it);
  }
}

}  // namespace wintest
