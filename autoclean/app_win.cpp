#include "autoclean/main_window_win.h"
#include "common/program_win.h"
#include "common/splash_layout.h"
#include "platform/services.h"
#include "platform/win32/file_system_win.h"
#include "platform/win32/native_view_file_system_win.h"
#include "platform/win32/registry_win.h"
#include "platform/win32/shell_links_win.h"
#include "platform/win32/system_win.h"
#include "platform/win32/ui_dispatch_win.h"
#include "platform/win32/wow64_view_file_system_win.h"
#include "resources/autoclean/resource_ids.h"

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

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  common::ProgramInfo cleaner;
  cleaner.title = "Автоочистка";
  cleaner.iconResource = IDI_MAINICON;
  cleaner.taskbarButton = platform::TaskbarButton::None;
  cleaner.splash = &common::kCleanerSplash;
  cleaner.splashIntervalMs = common::kSplashIntervalMs;
  return common::RunProgram(instance, cleaner,
                            [](common::ProgramContext& context) { return std::make_unique<CleanerWindows>(context); });
}
