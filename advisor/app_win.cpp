#include "advisor/program_windows_win.h"
#include "common/program_win.h"
#include "common/splash_layout.h"
#include "resources/advisor/resource_ids.h"

// No title is set: the taskbar button shows the program file's name, "Advisor".
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  common::ProgramInfo advisorProgram;
  advisorProgram.iconResource = IDI_MAINICON;
  advisorProgram.taskbarButton = platform::TaskbarButton::Kept;
  advisorProgram.splash = &common::kAdvisorSplash;
  advisorProgram.splashIntervalMs = common::kSplashIntervalMs;
  return common::RunProgram(instance, advisorProgram, [](common::ProgramContext& context) {
    return std::make_unique<advisor::AdvisorWindows>(context);
  });
}
