#include "common/program_win.h"

#include <commctrl.h>
#include <objbase.h>

#include <string>

#include "common/splash_win.h"
#include "platform/win32/dialogs_win.h"

namespace common {
namespace {

// The user-interface thread is a single-threaded COM apartment for the program's lifetime.
class ComApartment {
 public:
  ComApartment() : initialised_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (initialised_) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool initialised_;
};

// The title a program gets when it sets none: its file's name without the
// extension, every letter after the first in lower case.
std::string DefaultTitle() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name(path, length < MAX_PATH ? length : 0);
  const std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  if (name.size() > 1) ::CharLowerBuffA(&name[1], static_cast<DWORD>(name.size() - 1));
  return name;
}

}  // namespace

int RunProgram(HINSTANCE instance, const ProgramInfo& info, const MakeProgramWindows& makeWindows) {
  ComApartment com;
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);

  platform::Win32Application application(instance, info.iconResource, info.taskbarButton);
  platform::Win32Dialogs dialogs(application);
  application.SetDialogs(dialogs);
  application.SetTitle(info.title ? info.title : DefaultTitle());
  ProgramContext context{application, dialogs};

  std::unique_ptr<ProgramWindows> windows;
  Splash splash(application, *info.splash, info.splashIntervalMs, [&windows] {
    if (windows) windows->ShowAfterSplash();
  });
  windows = makeWindows(context);
  windows->Create();

  splash.Show();
  application.Run();
  return 0;
}

}  // namespace common
