/*
 * Starts a program under test, finds and drives its windows from outside, and prepares the
 * folders, files and environment it runs with. Program owns the process it starts: its id leads to
 * the top-level windows, and from these the child controls are found and read. Messages sent to
 * those windows have time limits, so a hung program costs a test seconds rather than stopping it.
 * File, environment and window texts are fetched through the wide Windows calls and pass through
 * Readable on their way into narrow strings. Failures come back as false, null, an empty value or
 * a message, for the calling test to report.
 */
#include "tests/windows/harness_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32/wide_text_win.h"

namespace wintest {

using platform::ExactText;
using platform::Wide;

std::string Readable(const wchar_t* text, std::size_t length) {
  // The whole text is tried first. Only if that fails is it taken unit by unit, so one foreign
  // character does not spoil the rest: a unit 4E2D that cannot be converted shows as "<U+4E2D>"
  // between its readable neighbours.
  if (std::optional<std::string> exact = ExactText(text, length)) return *exact;
  std::string shown;
  for (std::size_t i = 0; i < length; ++i) {
    if (std::optional<std::string> one = ExactText(text + i, 1)) {
      shown += *one;
    } else {
      char code[16];
      std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(text[i]));
      shown += code;
    }
  }
  return shown;
}

std::string Readable(const std::wstring& text) {
  return Readable(text.data(), text.size());
}

// Multiplies before dividing, to keep the milliseconds: at 10,000,000 ticks a second, 25,000 ticks
// give 2 ms, where dividing first would give 0. The frequency is fixed while Windows runs, so it
// is asked for once.
std::uint64_t NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<std::uint64_t>(now.QuadPart * 1000 / frequency.QuadPart);
}

bool WaitUntil(const std::function<bool()>& condition, unsigned timeoutMs, unsigned pollMs) {
  const std::uint64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    // Tested before the clock, so the condition is tried at least once even with a timeout of 0,
    // and once more after the last sleep. The wait can overrun by one poll plus the time the
    // condition itself takes.
    if (condition()) return true;
    if (NowMs() >= deadline) return false;
    Sleep(pollMs);
  }
}

unsigned ExpectedCodePage() {
  const std::string value = EnvironmentValue("VELTRANA_EXPECT_ACP");
  // Without the variable the tests expect 1251; text that is not a number gives 0.
  return value.empty() ? 1251u : static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
}

int ExpectedDpi() {
  const std::string value = EnvironmentValue("VELTRANA_EXPECT_DPI");
  return value.empty() ? 96 : static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

int AtDpi(int designed) {
  // MulDiv rounds to the nearest whole number: 15 designed pixels at 120 DPI are 18.75 and become
  // 19. At 96 DPI nothing changes.
  return MulDiv(designed, ScreenDpi(), 96);
}

Rect AtDpi(const Rect& designed) {
  // The size is scaled by itself and not taken from scaled edges, which can differ by a pixel: at
  // 120 DPI a left of 2 and a width of 2 both become 3, so the right edge is at 6, while 4 scaled
  // directly is 5.
  return {AtDpi(designed.left), AtDpi(designed.top), AtDpi(designed.width), AtDpi(designed.height)};
}

Rect WorkAreaOf(HWND window) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  RECT work = {};
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
    work = monitor.rcWork;
  } else {
    // Without monitor data, the work area of the primary screen has to do.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  }
  return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

Rect KeptInside(const Rect& designed, const Rect& area) {
  Rect kept = designed;
  // With an area from 0 to 800, a window 200 wide at 700 moves to 600. One 1000 wide would land at
  // -200, and the outer max brings it back to 0, so the top left corner stays visible when the
  // window does not fit. The size is not changed.
  kept.left = std::max(area.left, std::min(designed.left, area.left + area.width - designed.width));
  kept.top = std::max(area.top, std::min(designed.top, area.top + area.height - designed.height));
  return kept;
}

bool Inside(const Rect& inner, const Rect& outer) {
  // Edges that coincide count as inside.
  return inner.left >= outer.left && inner.top >= outer.top && inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

SIZE TextExtent(const std::string& text, int fontHeight, int wrapWidth) {
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontW(fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  // DT_CALCRECT draws nothing and only adjusts this rectangle. With a wrapWidth of 0 there is no
  // word wrapping and the width grows to the longest line.
  RECT bounds = {0, 0, wrapWidth, 0};
  const std::wstring wide = platform::Wide(text);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &bounds,
            DT_CALCRECT | DT_EXPANDTABS | (wrapWidth ? DT_WORDBREAK : 0));
  // The old font goes back first, because a font must not be deleted while it is selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// Asked to, and in a prefix that cannot reach the Unix home: the suites empty
// the shell folders, and a fresh Wine prefix links them to the home and maps
// Z: to "/". Decided once, before any suite has changed the prefix.
bool InSandbox() {
  static const bool sandbox = [] {
    wchar_t value[8] = L"";
    // Nothing but exactly "1" counts as consent; an unset variable refuses.
    if (GetEnvironmentVariableW(L"VELTRANA_SANDBOX", value, 8) == 0 || std::wcscmp(value, L"1") != 0) return false;
    // The drive must not exist at all.
    if (GetDriveTypeW(L"Z:\\") != DRIVE_NO_ROOT_DIR) return false;
    wchar_t profile[MAX_PATH] = L"";
    const DWORD length = GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH);
    // A result of MAX_PATH or more means that the buffer was too small and holds no usable path.
    if (length == 0 || length >= MAX_PATH) return false;
    const DWORD desktop = GetFileAttributesW((std::wstring(profile) + L"\\Desktop").c_str());
    // The desktop must exist and be a real folder. A reparse point is a link, and emptying the
    // folder behind it would reach outside the prefix.
    return desktop != INVALID_FILE_ATTRIBUTES && !(desktop & FILE_ATTRIBUTE_REPARSE_POINT);
  }();
  return sandbox;
}

namespace {

// Callers join folder and file names by plain concatenation, so a folder has to end in a
// backslash; one already there is not doubled.
std::string WithBackslash(std::string path) {
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

}  // namespace

std::string ExeFolder() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::string text = Readable(path);
  return text.substr(0, text.find_last_of('\\') + 1);
}

std::string Expanded(const std::string& text) {
  std::wstring expanded(32768, L'\0');
  const DWORD length = ExpandEnvironmentStringsW(Wide(text).c_str(), &expanded[0], 32768);
  if (length == 0 || length > 32768) return std::string();
  // The length that Windows reports here includes the closing null, which must not become part of
  // the string. A variable that is not defined stays in the text as written, percent signs
  // included.
  expanded.resize(length - 1);
  return Readable(expanded);
}

std::string TempFolder() {
  return WithBackslash(Expanded("%TEMP%"));
}

std::string WindowsFolder() {
  wchar_t path[MAX_PATH] = L"";
  GetWindowsDirectoryW(path, MAX_PATH);
  return WithBackslash(Readable(path));
}

std::string EnvironmentValue(const char* name) {
  const std::wstring wideName = Wide(name);
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return std::string();
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), &value[0], size);
  // The first call counts the closing null and the second does not: for "1251" they give 5 and 4.
  // If the variable grew between the calls, the second result is not below `size` and the value is
  // taken as empty.
  value.resize(length < size ? length : 0);
  return Readable(value);
}

std::optional<std::string> Expected(const char* name) {
  // An unset variable and an empty one both mean that nothing is expected.
  const std::string value = EnvironmentValue(name);
  if (value.empty()) return std::nullopt;
  return value;
}

bool ShellHasIcon(HWND window, UINT id) {
  NOTIFYICONDATAA data = {};
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  data.hWnd = window;
  data.uID = id;
  // The shell accepts a change only for an icon it has, so the result answers the question. No
  // flags are set in `data`, so the icon itself stays as it is.
  return ::Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

bool MakeFolders(const std::string& folder) {
  // The closing backslash lets the loop reach the last level too: "C:\a\b" becomes "C:\a\b\",
  // which creates "C:\a" and then "C:\a\b".
  std::string path = WithBackslash(folder);
  // Skip the drive ("C:\") and create each level in turn.
  for (std::size_t slash = path.find('\\', 3); slash != std::string::npos; slash = path.find('\\', slash + 1)) {
    // The result is ignored because the call also fails for a folder that is already there; the
    // attributes read below decide.
    CreateDirectoryW(Wide(path.substr(0, slash)).c_str(), nullptr);
  }
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// Names are taken as Windows gives them, so that every one goes, whatever its letters.
bool EmptyWideFolder(const std::wstring& base) {
  WIN32_FIND_DATAW data;
  platform::UniqueFind find(FindFirstFileW((base + L"*").c_str(), &data));
  // No match at all means that there is nothing to delete; any other error means that the folder
  // could not be read.
  if (!find) return GetLastError() == ERROR_FILE_NOT_FOUND;
  bool empty = true;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = base + name;
    // DeleteFileW refuses read-only files, so the attributes are cleared first.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // A link to a folder is not entered, since that would delete files elsewhere; the call below
      // removes just the link. `empty` stands last in these conditions so that the deletion still
      // runs after an earlier one has failed.
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) empty = EmptyWideFolder(path + L"\\") && empty;
      empty = RemoveDirectoryW(path.c_str()) && empty;
    } else {
      empty = DeleteFileW(path.c_str()) && empty;
    }
  } while (FindNextFileW(find.get(), &data));
  return empty;
}

}  // namespace

bool EmptyFolder(const std::string& folder) {
  return EmptyWideFolder(Wide(WithBackslash(folder)));
}

std::string MakeEmptyFolders(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    // The test for an empty name matters: WithBackslash would turn it into "\", the root of the
    // current drive, and that would be emptied.
    if (folder.empty() || !MakeFolders(folder) || !EmptyFolder(folder)) return "cannot empty " + folder;
  }
  return std::string();
}

bool WriteFileOfSize(const std::string& path, std::int64_t size, DWORD attributes) {
  MakeFolders(path.substr(0, path.find_last_of('\\') + 1));
  const std::wstring wide = Wide(path);
  // CREATE_ALWAYS is refused for an existing read-only or hidden file, so one left by an earlier
  // run is made normal first. If there is none, this call fails without harm.
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  UniqueFile file(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  std::vector<char> chunk(1 << 16, 'x');
  for (std::int64_t left = size; left > 0;) {
    // Written in pieces of at most 64 KB: 100,000 bytes go as 65,536 and 34,464. A size of 0 skips
    // the loop and leaves an empty file.
    const DWORD n = static_cast<DWORD>(std::min<std::int64_t>(left, chunk.size()));
    DWORD written = 0;
    if (!WriteFile(file.get(), chunk.data(), n, &written, nullptr) || written != n) return false;
    left -= n;
  }
  file.reset();
  return attributes == FILE_ATTRIBUTE_NORMAL || SetFileAttributesW(wide.c_str(), attributes);
}

// `share` says what others may still do with the file, and 0 keeps them from reading, writing or
// deleting it. This lasts as long as the returned handle, so the caller must keep it.
UniqueFile HoldOpen(const std::string& path, DWORD share) {
  return UniqueFile(CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

namespace {

bool SameName(const std::wstring& entry, const std::wstring& name) {
  // The equals sign must come right after the name, so "TEMP" does not match "TEMPDIR=x". Case is
  // ignored below, as Windows does with variable names.
  if (entry.size() <= name.size() || entry[name.size()] != L'=') return false;
  return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, entry.data(), static_cast<int>(name.size()), name.data(),
                        static_cast<int>(name.size())) == CSTR_EQUAL;
}

// This process's environment block with `changes` applied, in UTF-16, so that
// no value passes through the machine's code page.
std::vector<wchar_t> EnvironmentBlock(const std::vector<EnvChange>& changes) {
  std::vector<std::wstring> entries;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    // The block is a row of null-terminated strings that ends with an empty one.
    for (const wchar_t* entry = block; *entry; entry += std::wcslen(entry) + 1) entries.emplace_back(entry);
    FreeEnvironmentStringsW(block);
  }
  for (const EnvChange& change : changes) {
    const std::wstring name = Wide(change.first);
    // The old entry goes first, whether the change sets a value or not, so a name cannot appear
    // twice. A change without a value therefore just removes the variable, and of two changes to
    // one name the later wins.
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [&](const std::wstring& e) { return SameName(e, name); }),
        entries.end());
    if (change.second) entries.push_back(name + L"=" + Wide(*change.second));
  }
  std::vector<wchar_t> result;
  for (const std::wstring& entry : entries)
    result.insert(result.end(), entry.c_str(), entry.c_str() + entry.size() + 1);
  // The extra null ends the block; "A=1" and "B=2" become A=1, null, B=2, null, null.
  result.push_back(L'\0');
  return result;
}

}  // namespace

bool CreateProcessPatiently(const wchar_t* application,
                            std::wstring& commandLine,
                            bool inheritHandles,
                            DWORD flags,
                            void* environment,
                            const wchar_t* folder,
                            STARTUPINFOW& startup,
                            PROCESS_INFORMATION& info) {
  for (int attempt = 1;; ++attempt) {
    // CreateProcessW may write into the command line, so it needs a buffer that can be changed;
    // hence the reference that is not const.
    if (CreateProcessW(application, &commandLine[0], nullptr, nullptr, inheritHandles, flags, environment, folder,
                       &startup, &info)) {
      return true;
    }
    // Fetched before anything else is called, as a later call could replace the error code.
    const DWORD error = GetLastError();
    std::fprintf(stderr, "[ harness  ] starting %s failed (attempt %d, error %lu)\n",
                 Readable(commandLine.c_str()).c_str(), attempt, static_cast<unsigned long>(error));
    // Three attempts in all, with two pauses of half a second between them.
    if (attempt == 3) return false;
    Sleep(500);
  }
}

Program::~Program() {
  // A test that returns early thus leaves no process behind to disturb the next one.
  Terminate();
}

Program Program::Start(const std::string& exe, const std::vector<EnvChange>& env, const std::string& arguments) {
  Program program;
  // The quotes keep a path with spaces together as one argument.
  std::wstring commandLine = L"\"" + Wide(exe) + L"\"";
  if (!arguments.empty()) commandLine += L" " + Wide(arguments);
  const std::wstring folder = Wide(exe.substr(0, exe.find_last_of('\\') + 1));
  std::vector<wchar_t> environment = EnvironmentBlock(env);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessPatiently(Wide(exe).c_str(), commandLine, false, CREATE_UNICODE_ENVIRONMENT, environment.data(),
                              folder.c_str(), startup, info)) {
    // A failed start gives an object without a process, for which Running is false and WaitForExit
    // returns nothing.
    return program;
  }
  // The thread handle is not needed and is closed here; the process handle passes to the Program,
  // which uses it to wait and to kill.
  CloseHandle(info.hThread);
  program.process_ = platform::UniqueKernelHandle(info.hProcess);
  program.id_ = info.dwProcessId;
  return program;
}

bool Program::Running() const {
  return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Program::WaitForExit(unsigned timeoutMs) const {
  // An empty result stands both for a process still running at the timeout and for one that was
  // never started.
  if (!process_ || WaitForSingleObject(process_.get(), timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

void Program::Terminate() {
  if (!Running()) return;
  TerminateProcess(process_.get(), 1);
  // TerminateProcess returns before the process is gone. After this wait its file handles are
  // closed and it can change nothing more, which tests that read its files or registry keys
  // straight afterwards depend on.
  WaitForSingleObject(process_.get(), 60000);
}

std::string ToString(const Rect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.width) + " x " +
         std::to_string(r.height) + ")";
}

namespace {

struct ProcessWindows {
  DWORD pid;
  std::vector<HWND> found;
};

// Enumeration callbacks are stdcall on 32-bit Windows, which lambdas are not.
BOOL CALLBACK CollectProcessWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<ProcessWindows*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // The callback goes on after a match, because one process can have several top-level windows.
  if (owner == search->pid) search->found.push_back(window);
  return TRUE;
}

struct ChildById {
  int id;
  HWND found;
};

BOOL CALLBACK MatchChildId(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<ChildById*>(param);
  if (GetDlgCtrlID(window) != search->id) return TRUE;
  search->found = window;
  // Returning FALSE ends the enumeration at the first match.
  return FALSE;
}

}  // namespace

std::vector<HWND> TopLevelWindows(DWORD pid) {
  ProcessWindows search{pid, {}};
  EnumWindows(CollectProcessWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindTopLevel(DWORD pid, const char* className) {
  for (HWND window : TopLevelWindows(pid)) {
    if (ClassName(window) == className) return window;
  }
  return nullptr;
}

HWND WaitForTopLevel(DWORD pid, const char* className, bool visible, unsigned timeoutMs) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        found = FindTopLevel(pid, className);
        return found && (!visible || IsWindowVisible(found));
      },
      timeoutMs);
  // Checked again because after a timeout `found` may hold a window that exists but was not shown.
  return found && (!visible || IsWindowVisible(found)) ? found : nullptr;
}

HWND FindChild(HWND parent, int id) {
  ChildById search{id, nullptr};
  // The search also goes through children of children, so a control inside a panel is found from
  // the main window.
  EnumChildWindows(parent, MatchChildId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string ClassName(HWND window) {
  wchar_t name[256] = L"";
  const int length = GetClassNameW(window, name, 256);
  return Readable(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string Text(HWND window) {
  constexpr std::size_t kCapacity = 1024;
  wchar_t text[kCapacity] = L"";
  DWORD_PTR copied = 0;
  // The time limit keeps a hung program from blocking the test, and the text returned instead then
  // shows up in the failed comparison. Texts longer than 1023 characters are cut.
  if (!SendMessageTimeoutW(window, WM_GETTEXT, kCapacity, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 3000,
                           &copied)) {
    return "<no answer to WM_GETTEXT>";
  }
  return Readable(text, std::min<std::size_t>(copied, kCapacity - 1));
}

LONG Style(HWND window) {
  return GetWindowLongW(window, GWL_STYLE);
}
LONG ExStyle(HWND window) {
  return GetWindowLongW(window, GWL_EXSTYLE);
}
HWND Owner(HWND window) {
  return GetWindow(window, GW_OWNER);
}

Rect ScreenRect(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Rect RectInClientOf(HWND window, HWND reference) {
  RECT r = {};
  GetWindowRect(window, &r);
  // The rectangle is passed as two points, its top left and bottom right corners, and both are
  // converted in one call.
  MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

SIZE ClientSize(HWND window) {
  RECT r = {};
  GetClientRect(window, &r);
  // The client area starts at 0, 0, so its right and bottom edges are its width and height.
  return {r.right, r.bottom};
}

int ProgressPosition(HWND bar) {
  DWORD_PTR position = 0;
  // -1 stands for a bar that did not answer.
  if (!SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 3000, &position)) return -1;
  return static_cast<int>(position);
}

std::pair<int, int> ProgressRange(HWND bar) {
  DWORD_PTR low = 0, high = 0;
  // TRUE asks for the low limit and FALSE for the high one; a limit that is not answered stays 0.
  SendMessageTimeoutW(bar, PBM_GETRANGE, TRUE, 0, SMTO_ABORTIFHUNG, 3000, &low);
  SendMessageTimeoutW(bar, PBM_GETRANGE, FALSE, 0, SMTO_ABORTIFHUNG, 3000, &high);
  return {static_cast<int>(low), static_cast<int>(high)};
}

bool WouldHaveTaskbarButton(HWND window) {
  if (!IsWindowVisible(window)) return false;
  const LONG ex = ExStyle(window);
  // This style forces a button even for an owned window, so it has to be tested before the owner.
  if (ex & WS_EX_APPWINDOW) return true;
  return Owner(window) == nullptr && !(ex & WS_EX_TOOLWINDOW);
}

bool ClickButton(HWND button) {
  DWORD_PTR ignored = 0;
  // Returns once the button has dealt with the click. A click whose handling takes longer than 5
  // seconds, for instance because it opens a modal box, gives false although it arrived.
  return SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored) != 0;
}

bool SendMouseAt(POINT at, std::initializer_list<DWORD> flags, DWORD data) {
  // Absolute positions are in 65536ths of the primary screen, which Windows
  // maps back by (d * size) >> 16: rounded up, they name the pixel itself.
  const long long width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  if (width <= 0 || height <= 0) return false;
  std::vector<INPUT> inputs;
  for (DWORD flag : flags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // For pixel 1 on a screen 800 wide this gives 82, which maps back to 82 * 800 >> 16 = 1;
    // rounded down it would be 81 and land on pixel 0.
    input.mi.dx = static_cast<LONG>((at.x * 65536LL + width - 1) / width);
    input.mi.dy = static_cast<LONG>((at.y * 65536LL + height - 1) / height);
    input.mi.dwFlags = flag | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input.mi.mouseData = data;
    inputs.push_back(input);
  }
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

bool PressAltF4(HWND window) {
  SetForegroundWindow(window);
  // Injected keys go to whichever window has the focus, so nothing is sent until this one is
  // really in front.
  if (!WaitUntil([&] { return GetForegroundWindow() == window; }, 2000)) return false;
  INPUT keys[4] = {};
  // Alt goes down first and comes up last, so that F4 is pressed and released while it is held.
  const WORD order[4] = {VK_MENU, VK_F4, VK_F4, VK_MENU};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = order[i];
    keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
  }
  return SendInput(4, keys, sizeof(INPUT)) == 4;
}

namespace {

// The screen's pixels as a bottom-up 24-bit DIB; empty when it cannot be read.
std::vector<char> CaptureScreen(BITMAPINFOHEADER& header) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // Rows of a DIB are padded to a multiple of 4 bytes: 1366 pixels take 4098 bytes and are stored
  // in 4100.
  std::vector<char> pixels(static_cast<std::size_t>((width * 3 + 3) / 4 * 4) * height);
  HDC screen = GetDC(nullptr);
  bool ok = false;
  {
    platform::UniqueMemoryDc memory(CreateCompatibleDC(screen));
    platform::UniqueBitmap bitmap(CreateCompatibleBitmap(screen, width, height));
    if (memory && bitmap) {
      HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
      ok = BitBlt(memory.get(), 0, 0, width, height, screen, 0, 0, SRCCOPY | CAPTUREBLT) != 0;
      // GetDIBits requires that the bitmap is not selected into a device context, so the old one
      // goes back first.
      SelectObject(memory.get(), old);
      BITMAPINFO info = {};
      info.bmiHeader = header;
      ok = ok && GetDIBits(memory.get(), bitmap.get(), 0, height, pixels.data(), &info, DIB_RGB_COLORS) == height;
    }
  }
  ReleaseDC(nullptr, screen);
  // An empty vector is the sign of failure that SaveScreenshot looks for.
  if (!ok) pixels.clear();
  return pixels;
}

}  // namespace

bool SaveScreenshot(const std::string& name) {
  const std::string folder = "C:\\shots\\";
  if (!MakeFolders(folder)) return false;
  BITMAPINFOHEADER info;
  const std::vector<char> pixels = CaptureScreen(info);
  if (pixels.empty()) return false;
  BITMAPFILEHEADER header = {};
  header.bfType = 0x4D42;  // "BM"
  // The pixels follow the two headers directly, at 14 + 40 = 54 bytes.
  header.bfOffBits = sizeof header + sizeof info;
  header.bfSize = static_cast<DWORD>(header.bfOffBits + pixels.size());
  UniqueFile file(CreateFileW(Wide(folder + name + ".bmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  // The parts must be written in this order, file header, bitmap header, pixels; the first failure
  // skips the rest and gives false.
  return file && WriteFile(file.get(), &header, sizeof header, &written, nullptr) &&
         WriteFile(file.get(), &info, sizeof info, &written, nullptr) &&
         WriteFile(file.get(), pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr);
}

}  // namespace wintest
