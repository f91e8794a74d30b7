#include <optional>
#include <string>

#include "autoclean/main_window_win.h"
#include "autoclean/restore_command.h"
#include "common/program_win.h"
#include "common/splash_layout.h"
#include "platform/services.h"
#include "platform/win32/file_system_win.h"
#include "platform/win32/native_view_file_system_win.h"
#include "platform/win32/registry_win.h"
#include "platform/win32/shell_links_win.h"
#include "platform/win32/system_win.h"
#include "platform/win32/ui_dispatch_win.h"
#include "platform/win32/wide_text_win.h"
#include "platform/win32/windows.h"
#include "platform/win32/wow64_view_file_system_win.h"
#include "resources/autoclean/resource_ids.h"

// After windows.h, which it needs.
#include <shellapi.h>

namespace {

platform::FileSystem* OtherView(platform::NativeViewFileSystem& native, platform::Wow64ViewFileSystem& wow64) {
  if (native.Redirects()) return &native;
  if (wow64.Redirects()) return &wow64;
  return nullptr;
}

// The cleaner's main window with everything it works through: the whole file
// system and registry it deletes from, the shell links and the dispatcher,
// made before the window and destroyed after it.
class CleanerWindows : public common::ProgramWindows {
 public:
  explicit CleanerWindows(common::ProgramContext& context)
      : services_{files_, system_, context.dialogs, context.application},
        nativeFiles_(files_),
        wow64Files_(files_),
        mainForm_(autoclean::CleanerPlatform{context.application, services_, registry_, shellLinks_,
                                             autoclean::FileViews(files_, OtherView(nativeFiles_, wow64Files_)),
                                             dispatcher_}) {}

  void Create() override { mainForm_.Create(); }
  void ShowAfterSplash() override { mainForm_.ShowAfterSplash(); }

 private:
  platform::Win32FileSystem files_;
  platform::Win32System system_;
  platform::Win32Registry registry_;
  platform::Services services_;
  // A path missing in the program's own view is looked for in the other one,
  // where 64-bit Windows gives it one: a 32-bit program's native view (the
  // redirection off), or, for a 64-bit build, the view of 32-bit programs.
  platform::NativeViewFileSystem nativeFiles_;
  platform::Wow64ViewFileSystem wow64Files_;
  platform::Win32ShellLinks shellLinks_;
  platform::Win32UiDispatcher dispatcher_;
  autoclean::MainForm mainForm_;
};

// "/restore [FOLDER]": the whole fix of that restore folder (the newest
// without one) put back, with no window; its exit code. Nothing when the
// command line asks for the window.
std::optional<int> RestoreCommand() {
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!arguments) return std::nullopt;
  std::optional<std::string> folder;
  std::optional<int> exitCode;
  std::string line;
  std::wstring command = count >= 2 ? arguments[1] : L"";
  for (wchar_t& c : command) c = c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
  if (command == L"/restore") {
    // A folder the program's text cannot name exactly would be another folder.
    if (count >= 3) folder = platform::ExactText(arguments[2]);
    if (count > 3 || (count == 3 && !folder)) {
      exitCode = autoclean::kRestoreNoFolder;
      line = "Использование: autoclean.exe /restore [папка]";
    } else {
      platform::Win32FileSystem files;
      platform::Win32Registry registry;
      const autoclean::RestoreOutcome outcome = autoclean::RestoreFromFolder(files, registry, folder);
      exitCode = outcome.exitCode;
      line = outcome.consoleLine;
    }
  }
  ::LocalFree(arguments);
  if (!exitCode) return std::nullopt;
  // The line in the code page of whatever reads the output.
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const std::wstring wide = platform::Wide(line + "\r\n");
  const int size =
      ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (output && output != INVALID_HANDLE_VALUE && size > 0) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0], size, nullptr, nullptr);
    DWORD written = 0;
    ::WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
  return exitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (const std::optional<int> restored = RestoreCommand()) return *restored;
  common::ProgramInfo cleaner;
  cleaner.title = "Автоочистка";
  cleaner.iconResource = IDI_MAINICON;
  cleaner.taskbarButton = platform::TaskbarButton::None;
  cleaner.splash = &common::kCleanerSplash;
  cleaner.splashIntervalMs = common::kSplashIntervalMs;
  return common::RunProgram(instance, cleaner,
                            [](common::ProgramContext& context) { return std::make_unique<CleanerWindows>(context); });
}
