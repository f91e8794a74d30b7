#include "common/program_win.h"

#include <commctrl.h>
#include <objbase.h>

#include <string>

#include "common/splash_win.h"
#include "platform/text.h"
#include "platform/win32/dialogs_win.h"
#include "platform/win32/wide_text_win.h"

namespace common {
namespace {

// The most characters a path may have through the W entry points.
constexpr std::size_t kLongestPath = 32768;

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
// extension, every letter after the first in lower case. A character of the
// name that Windows-1251 lacks shows as "?".
std::string DefaultTitle() {
  // Long enough for any path; a name cut off by a short buffer would be the wrong one.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= kLongestPath) return std::string();
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  std::string name = platform::ShownText(slash == std::wstring::npos ? path : path.substr(slash + 1));
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  if (name.size() > 1) name.replace(1, std::string::npos, platform::Cp1251Lower(name.substr(1)));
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

int RunWithoutWindows(HINSTANCE instance, const ProgramInfo& info, const std::function<int(ProgramContext&)>& run) {
  ComApartment com;
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);

  platform::Win32Application application(instance, info.iconResource, platform::TaskbarButton::None);
  platform::Win32Dialogs dialogs(application);
  application.SetDialogs(dialogs);
  application.SetTitle(info.title ? info.title : DefaultTitle());
  ProgramContext context{application, dialogs};
  return run(context);
}

}  // namespace common
