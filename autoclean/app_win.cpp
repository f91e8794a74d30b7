#include "autoclean/main_window_win.h"
#include "autoclean/splash_layout.h"
#include "common/program_win.h"
#include "platform/services.h"
#include "platform/win32/file_system_win.h"
#include "platform/win32/registry_win.h"
#include "platform/win32/system_win.h"
#include "resources/autoclean/resource_ids.h"

namespace {

// The cleaner's main window with the whole file system and registry it
// deletes from, made before the window and destroyed after it.
class CleanerWindows : public common::ProgramWindows {
 public:
  explicit CleanerWindows(common::ProgramContext& context)
      : services_{files_, system_, context.dialogs, context.application},
        mainForm_(context.application, services_, registry_) {}

  void Create() override { mainForm_.Create(); }
  void ShowAfterSplash() override { mainForm_.ShowAfterSplash(); }

 private:
  platform::Win32FileSystem files_;
  platform::Win32System system_;
  platform::Win32Registry registry_;
  platform::Services services_;
  autoclean::MainForm mainForm_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  common::ProgramInfo cleaner;
  cleaner.title = "Автоочистка";
  cleaner.iconResource = IDI_MAINICON;
  cleaner.taskbarButton = platform::TaskbarButton::None;
  cleaner.splash = &autoclean::kSplash;
  cleaner.splashIntervalMs = autoclean::kSplashIntervalMs;
  return common::RunProgram(instance, cleaner,
                            [](common::ProgramContext& context) { return std::make_unique<CleanerWindows>(context); });
}
