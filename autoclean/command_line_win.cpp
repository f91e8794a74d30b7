/*
 * Ties the cleaner's start and its text output to Windows. Arguments and paths come in as UTF-16
 * and leave as the program's text, or as nullopt where that text cannot hold them. A named mutex
 * decides whether this process is the one that works; a second one can instead ask the first to
 * show its window. Output goes to whichever of a console, a redirected handle or the parent's
 * console is found first.
 */
#include "autoclean/command_line_win.h"

#include <shellapi.h>

#include <algorithm>

#include "autoclean/registry_file.h"
#include "platform/win32/wide_text_win.h"

namespace autoclean {

std::vector<std::optional<std::string>> CommandLineArguments() {
  std::vector<std::optional<std::string>> arguments;
  int count = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!argv) return arguments;
  // Index 0 is the program's own name. An argument that cannot be converted keeps its place as
  // nullopt, so the parser still counts it.
  for (int i = 1; i < count; ++i) arguments.push_back(platform::ExactText(argv[i]));
  ::LocalFree(argv);
  return arguments;
}

// The mutex is not waited on: its existence is the lock, so no ownership is asked for. Windows
// drops the name with its last handle, even after a kill.
OneAtATime::OneAtATime() : mutex_(::CreateMutexW(nullptr, FALSE, L"Local\\Veltrana.autoclean.OneAtATime")) {
  // One that exists already belongs to another cleaner; one that cannot be
  // made at all is held by nobody, and the cleaner counts as the second.
  held_ = mutex_ && ::GetLastError() != ERROR_ALREADY_EXISTS;
}

bool BringRunningCleanerForward() {
  const std::wstring caption = platform::Wide("Автоочистка");
  const DWORD self = ::GetCurrentProcessId();
  for (HWND window = nullptr; (window = ::FindWindowExW(nullptr, window, L"TForm1", caption.c_str()));) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == self) continue;
    // This start came from the user, so it may hand the foreground on.
    ::AllowSetForegroundWindow(process);
    // Posted, not sent, so a busy cleaner cannot hold this process up; true means only that the
    // message was queued.
    return ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(kBringForwardCommand, 0), 0) != 0;
  }
  return false;
}

std::optional<std::string> FullPath(const std::string& path) {
  const std::wstring wide = platform::Wide(path);
  std::wstring full(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (length == 0) return std::nullopt;
    // On success the length leaves out the terminating null; for a buffer too small it is the size
    // needed, null included. A 300-character path first returns 301, and the second pass then
    // returns 300, which fits.
    if (length < full.size()) return platform::ExactText(full.data(), length);
    full.resize(length);
  }
  return std::nullopt;
}

namespace {

bool WriteAll(HANDLE handle, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    DWORD chunk = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 20));
    // A write of zero bytes counts as failure, or the loop would never end.
    if (!::WriteFile(handle, bytes.data() + written, want, &chunk, nullptr) || chunk == 0) return false;
    written += chunk;
  }
  return true;
}

bool WriteConsoleText(HANDLE console, const std::string& text) {
  const std::wstring wide = platform::Wide(text);
  for (std::size_t done = 0; done < wide.size();) {
    DWORD chunk = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
    if (!::WriteConsoleW(console, wide.data() + done, want, &chunk, nullptr) || chunk == 0) return false;
    done += chunk;
  }
  return true;
}

}  // namespace

bool CommandOutput::Write(const std::string& text) {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const DWORD type = output && output != INVALID_HANDLE_VALUE ? ::GetFileType(output) : FILE_TYPE_UNKNOWN;
  DWORD mode = 0;
  // Other character devices, such as NUL, have the same file type; only a real console has a
  // console mode.
  if (type == FILE_TYPE_CHAR && ::GetConsoleMode(output, &mode)) return WriteConsoleText(output, text);
  if (type != FILE_TYPE_UNKNOWN) return WriteAll(output, UnicodeFileText(text));
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return false;
  platform::UniqueKernelHandle console(
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  return console && WriteConsoleText(console.get(), text);
}

}  // namespace autoclean
