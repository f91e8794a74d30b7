#include "autoclean/main_window_win.h"
#include "autoclean/splash_layout.h"
#include "platform/win32/program_win.h"
#include "resources/autoclean/resource_ids.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  platform::ProgramInfo cleaner;
  cleaner.title = "Автоочистка";
  cleaner.iconResource = IDI_MAINICON;
  cleaner.taskbarButton = platform::TaskbarButton::None;
  cleaner.splash = &autoclean::kSplash;
  cleaner.splashIntervalMs = autoclean::kSplashIntervalMs;
  return platform::RunProgram(instance, cleaner, [](platform::ProgramContext& context) {
    return std::make_unique<autoclean::MainForm>(context.application, context.services, context.registry);
  });
}
