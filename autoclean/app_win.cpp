#include "platform/win32/windows.h"

#include <commctrl.h>
#include <objbase.h>

#include <memory>

#include "autoclean/main_window_win.h"
#include "common/splash_layout.h"
#include "common/splash_win.h"
#include "platform/win32/registry_win.h"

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

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  ComApartment com;
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);

  platform::Win32Application application(instance);
  platform::Win32Dialogs dialogs(application);
  application.SetDialogs(dialogs);
  application.SetTitle("Автоочистка");
  platform::Win32FileSystem files;
  platform::Win32System system;
  platform::Win32Registry registry;
  platform::Services services{files, system, dialogs, application};

  std::unique_ptr<autoclean::MainForm> mainForm;
  common::Splash splash(application, common::kCleanerSplash, [&mainForm] {
    if (!mainForm) return;
    mainForm->Window().form.Show();
    mainForm->Window().form.BringToFront();
  });
  mainForm = std::make_unique<autoclean::MainForm>(application, services, registry);
  mainForm->Create();

  splash.Show();
  application.Run();
  return 0;
}
