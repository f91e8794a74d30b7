#include "tests/windows/scan_run_win.h"

#include <tlhelp32.h>

#include <cctype>
#include <cstring>
#include <cwchar>

#include "platform/win32/unique_handle.h"

namespace wintest {

using namespace autoclean;

bool WaitForScanEnd(HWND main, unsigned timeoutMs) {
  HWND fix = FindChild(main, kIdButton2);
  return fix && WaitUntil([&] { return IsWindowEnabled(fix) != 0; }, timeoutMs, 20);
}

int CountIn(const std::string& text) {
  if (text.empty() || text.size() > 9) return -1;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  }
  return std::stoi(text);
}

std::optional<Counts> CountWithoutFixing(std::string* problem, const std::string& exe) {
  Cleaner cleaner = StartCleaner({}, 30000, exe);
  if (!cleaner.main) {
    *problem = "the main window did not appear";
    return std::nullopt;
  }
  if (!WaitForScanEnd(cleaner.main)) {
    *problem = "the registry scan did not end";
    return std::nullopt;
  }
  Counts counts;
  counts.registry = CountIn(Text(FindChild(cleaner.main, kIdLabel1)));
  counts.shortcuts = CountIn(Text(FindChild(cleaner.main, kIdLabel9)));
  counts.megabytes = Text(FindChild(cleaner.main, kIdLabel2));
  if (!ClickButton(FindChild(cleaner.main, kIdButton1)) || !cleaner.program.WaitForExit(10000)) {
    *problem = "\"Выход\" did not end the program";
    return std::nullopt;
  }
  return counts;
}

std::string PressFix(const Cleaner& cleaner,
                     FixOutcome& outcome,
                     unsigned timeoutMs,
                     const std::function<std::string()>& meanwhile) {
  const DWORD pid = cleaner.program.Id();
  // Posted: the command runs inside the click and would hold a sent one.
  if (!PostMessageW(FindChild(cleaner.main, kIdButton2), BM_CLICK, 0, 0)) return "cannot click the fix button";
  if (meanwhile) {
    const std::string problem = meanwhile();
    if (!problem.empty()) return problem;
  }
  HWND box = nullptr;
  WaitUntil([&] { return (box = FindMessageBox(pid)) != nullptr || !cleaner.program.Running(); }, timeoutMs, 20);
  if (!box) return "no message box appeared";
  outcome.message = MessageBoxText(box);
  if (!ClickButton(FindChild(box, IDOK))) return "cannot press OK";
  outcome.exitCode = cleaner.program.WaitForExit(5000);
  return std::string();
}

HWND FindMessageBox(DWORD pid) {
  for (HWND window : TopLevelWindows(pid)) {
    if (ClassName(window) == "#32770" && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

namespace {

BOOL CALLBACK CollectStaticText(HWND child, LPARAM param) {
  auto* text = reinterpret_cast<std::string*>(param);
  if (_stricmp(ClassName(child).c_str(), "Static") != 0) return TRUE;
  const std::string line = Text(child);
  if (!line.empty()) *text += (text->empty() ? "" : "\n") + line;
  return TRUE;
}

struct WindowsOfProcesses {
  const std::vector<DWORD>* pids;
  std::vector<std::string>* titles;
};

BOOL CALLBACK CollectCrashWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowsOfProcesses*>(param);
  if (!IsWindowVisible(window)) return TRUE;
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  const std::string title = Text(window);
  bool ofDebugger = false;
  for (DWORD pid : *search->pids) ofDebugger = ofDebugger || pid == owner;
  if (ofDebugger || title.find("Program Error") != std::string::npos) search->titles->push_back("window: " + title);
  return TRUE;
}

}  // namespace

std::string MessageBoxText(HWND box) {
  std::string text;
  EnumChildWindows(box, CollectStaticText, reinterpret_cast<LPARAM>(&text));
  return text;
}

std::vector<std::string> CrashSigns() {
  std::vector<std::string> signs;
  std::vector<DWORD> debuggers;
  platform::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = snapshot && Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    const std::string exe = Readable(entry.szExeFile, std::wcslen(entry.szExeFile));
    if (_stricmp(exe.c_str(), "winedbg.exe") == 0 || _stricmp(exe.c_str(), "dwwin.exe") == 0) {
      debuggers.push_back(entry.th32ProcessID);
      signs.push_back("process: " + exe);
    }
  }
  WindowsOfProcesses search{&debuggers, &signs};
  EnumWindows(CollectCrashWindow, reinterpret_cast<LPARAM>(&search));
  return signs;
}

}  // namespace wintest
