#pragma once

// What the end-to-end tests need to drive a real program from outside: seeded
// files, a started process, its windows found and read through the same
// messages any other program could send.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/unique_handle.h"
#include "platform/win32/windows.h"

namespace wintest {

using platform::UniqueFile;

// Milliseconds since an arbitrary start, for deadlines.
std::uint64_t NowMs();

// Calls `condition` every `pollMs` until it holds or `timeoutMs` have passed;
// true when it held.
bool WaitUntil(const std::function<bool()>& condition, unsigned timeoutMs, unsigned pollMs = 10);

// The system code page this run was started for: VELTRANA_EXPECT_ACP, which
// the test script sets with the locale of each run, or 1251 without it.
unsigned ExpectedCodePage();

// The screen's DPI this run was started for: VELTRANA_EXPECT_DPI, which the
// test script sets with the prefix's LogPixels, or 96 without it.
int ExpectedDpi();

// The screen's DPI as Windows answers it (LOGPIXELSY).
int ScreenDpi();

// A length of the 96-DPI design in pixels at the screen's DPI, by Windows'
// own MulDiv: what the programs' windows must measure.
int AtDpi(int designed);

// True when the run was started by the sandbox script, which gives every suite a
// throw-away prefix; the tests that empty system folders run only then.
bool InSandbox();

// Text Windows gave in UTF-16, in the Windows-1251 that the tests hold: each
// character it lacks is written "<U+XXXX>", so that such a text never equals
// one a test expects and shows in a log what was there.
std::string Readable(const wchar_t* text, std::size_t length);
std::string Readable(const std::wstring& text);

// Every file, folder, window and registry call of the harness goes through
// the W entry points with Windows-1251 text converted by platform::Wide, so
// the tests plant and read the same names whatever the machine's code page.

std::string ExeFolder();      // the test program's folder, ending in "\"
std::string TempFolder();     // %TEMP% expanded, ending in "\"
std::string WindowsFolder();  // the Windows folder, ending in "\"

// `text` with its environment variables expanded ("%APPDATA%\x").
std::string Expanded(const std::string& text);

// The value of the environment variable `name`; empty when it is not set.
std::string EnvironmentValue(const char* name);

// What this run was told to expect in the environment variable `name`
// (scripts/windows-tests.sh sets them); nothing when it is not set.
std::optional<std::string> Expected(const char* name);

// Whether the shell holds the notification-area icon `id` of `window`.
bool ShellHasIcon(HWND window, UINT id);

// Creates `folder` and every missing folder above it; true when it exists after.
bool MakeFolders(const std::string& folder);

// Deletes everything below `folder` (attributes cleared first); true when the
// folder is empty afterwards.
bool EmptyFolder(const std::string& folder);

// Makes each of `folders` exist and be empty; empty when they all are, else
// which one could not be (a folder given as "" cannot).
std::string MakeEmptyFolders(const std::vector<std::string>& folders);

// Creates or replaces the file at `path`, `size` bytes long, with `attributes`
// set afterwards; creates missing folders. True on success.
bool WriteFileOfSize(const std::string& path, std::int64_t size, DWORD attributes = FILE_ATTRIBUTE_NORMAL);

// The file at `path` opened for reading and writing, letting other processes
// share it as `share` (FILE_SHARE_... bits) allows, while the result lives.
UniqueFile HoldOpen(const std::string& path, DWORD share = 0);

// CreateProcessW with these arguments, tried up to three times: under load
// Wine now and then fails to start a process at the first go. Each failure
// is logged with its error code. False when the last try failed too.
bool CreateProcessPatiently(const wchar_t* application,
                            std::wstring& commandLine,
                            bool inheritHandles,
                            DWORD flags,
                            void* environment,
                            const wchar_t* folder,
                            STARTUPINFOW& startup,
                            PROCESS_INFORMATION& info);

// One environment change for a started process: a value, or nullopt to remove.
using EnvChange = std::pair<std::string, std::optional<std::string>>;

// A started program, terminated when it goes out of scope while still running.
class Program {
 public:
  Program() = default;
  Program(Program&&) = default;
  Program& operator=(Program&&) = default;
  ~Program();

  // Starts `exe` with `arguments` after its name, its own folder as current
  // directory and this process's environment changed by `env`. Check Started().
  static Program Start(const std::string& exe,
                       const std::vector<EnvChange>& env = {},
                       const std::string& arguments = std::string());

  bool Started() const { return static_cast<bool>(process_); }
  DWORD Id() const { return id_; }
  bool Running() const;

  // Waits for the process to end; its exit code, or nullopt on timeout.
  std::optional<DWORD> WaitForExit(unsigned timeoutMs) const;

  // Ends the process and waits for it to be gone (up to a minute): until
  // then it may go on deleting, and undo what a test does next.
  void Terminate();

 private:
  platform::UniqueKernelHandle process_;
  DWORD id_ = 0;
};

// The entry of `map` at `key`, or a default-made one when it has none.
template <class Map>
const typename Map::mapped_type& EntryOrEmpty(const Map& map, const typename Map::key_type& key) {
  static const typename Map::mapped_type missing{};
  const auto found = map.find(key);
  return found == map.end() ? missing : found->second;
}

struct Rect {
  int left, top, width, height;
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};
std::string ToString(const Rect& r);

// Each of the four numbers of `designed` at the screen's DPI (AtDpi).
Rect AtDpi(const Rect& designed);

// The work area of the monitor `window` is on (the screen but the taskbar).
Rect WorkAreaOf(HWND window);

// Where a window of `designed`'s size at `designed`'s place stands once moved
// the least it takes to lie inside `area`, its top-left corner kept inside.
Rect KeptInside(const Rect& designed, const Rect& area);

// Whether the whole of `inner` lies in `outer`.
bool Inside(const Rect& inner, const Rect& outer);

// The size `text` takes in the programs' font (Tahoma, Cyrillic) of height
// `fontHeight` in pixels (negative: the character height): one line per line
// break, or wrapped between words at `wrapWidth` when it is not 0.
SIZE TextExtent(const std::string& text, int fontHeight, int wrapWidth = 0);

// Every top-level window of process `pid`, in Z order.
std::vector<HWND> TopLevelWindows(DWORD pid);

// The first top-level window of `pid` with window class `className`, or nullptr.
HWND FindTopLevel(DWORD pid, const char* className);

// Waits for a top-level window of `pid` with `className` that is visible (or
// merely exists when `visible` is false); nullptr on timeout.
HWND WaitForTopLevel(DWORD pid, const char* className, bool visible, unsigned timeoutMs);

// The child window with control id `id` anywhere below `parent`, or nullptr.
HWND FindChild(HWND parent, int id);

std::string ClassName(HWND window);
std::string Text(HWND window);  // WM_GETTEXT, with a timeout
LONG Style(HWND window);
LONG ExStyle(HWND window);
HWND Owner(HWND window);

Rect ScreenRect(HWND window);  // GetWindowRect
// The window rectangle of `window` in the client coordinates of `reference`.
Rect RectInClientOf(HWND window, HWND reference);
SIZE ClientSize(HWND window);

int ProgressPosition(HWND bar);  // PBM_GETPOS; -1 when the bar does not answer
std::pair<int, int> ProgressRange(HWND bar);

// True when Windows would give `window` a taskbar button: a visible top-level
// window that is unowned and not a tool window, or one marked as an app window.
bool WouldHaveTaskbarButton(HWND window);

// Clicks a push button the way the keyboard or mouse would reach its parent.
bool ClickButton(HWND button);

// Sends the mouse events `flags` (MOUSEEVENTF_LEFTDOWN, ..._WHEEL with
// `data`, ...) one after another, each with the cursor moved to `at` on the
// screen in the same event. A press sent without its own position lands
// wherever the cursor is when the system takes it, and a program that is
// slow to read its X events can still move the cursor back to where an
// earlier SetCursorPos put it. True when all were sent.
bool SendMouseAt(POINT at, std::initializer_list<DWORD> flags, DWORD data = 0);

// Sends Alt+F4 as keyboard input to `window` after making it the foreground
// window; false when it could not be brought to the foreground.
bool PressAltF4(HWND window);

// Saves the screen as C:\shots\<name>.bmp; true on success.
bool SaveScreenshot(const std::string& name);

}  // namespace wintest
