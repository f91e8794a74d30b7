#include "autoclean/cleaner_services.h"
#include "autoclean/command_line.h"
#include "autoclean/command_line_win.h"
#include "autoclean/command_run.h"
#include "autoclean/main_window_win.h"
#include "autoclean/registry_file.h"
#include "autoclean/restore_command.h"
#include "common/program_win.h"
#include "common/splash_layout.h"
#include "platform/win32/file_system_win.h"
#include "platform/win32/native_view_file_system_win.h"
#include "platform/win32/registry_win.h"
#include "platform/win32/shell_links_win.h"
#include "platform/win32/system_win.h"
#include "platform/win32/ui_dispatch_win.h"
#include "platform/win32/wow64_view_file_system_win.h"
#include "resources/autoclean/resource_ids.h"

namespace {

using autoclean::Command;
using autoclean::CommandKind;

platform::FileSystem* OtherView(platform::NativeViewFileSystem& native, platform::Wow64ViewFileSystem& wow64) {
  if (native.Redirects()) return &native;
  if (wow64.Redirects()) return &wow64;
  return nullptr;
}

// Everything the cleaner works through, with or without its window: the Win32
// objects its services refer to (the whole file system and registry it
// deletes from, the shell links) and the dispatcher given beside them, made
// before what uses them and destroyed after it.
class Win32CleanerServices {
 public:
  explicit Win32CleanerServices(common::ProgramContext& context)
      : nativeFiles_(files_),
        wow64Files_(files_),
        cleaner_{{files_, system_, context.dialogs, context.application},
                 registry_,
                 shellLinks_,
                 autoclean::FileViews(files_, OtherView(nativeFiles_, wow64Files_))} {}
  Win32CleanerServices(const Win32CleanerServices&) = delete;
  Win32CleanerServices& operator=(const Win32CleanerServices&) = delete;

  const autoclean::CleanerServices& Cleaner() const { return cleaner_; }
  platform::Win32UiDispatcher& Dispatcher() { return dispatcher_; }

 private:
  platform::Win32FileSystem files_;
  platform::Win32System system_;
  platform::Win32Registry registry_;
  // A path missing in the program's own view is looked for in the other one,
  // where 64-bit Windows gives it one: a 32-bit program's native view (the
  // redirection off), or, for a 64-bit build, the view of 32-bit programs.
  platform::NativeViewFileSystem nativeFiles_;
  platform::Wow64ViewFileSystem wow64Files_;
  platform::Win32ShellLinks shellLinks_;
  platform::Win32UiDispatcher dispatcher_;
  const autoclean::CleanerServices cleaner_;
};

// The cleaner's main window with everything it works through.
class CleanerWindows : public common::ProgramWindows {
 public:
  CleanerWindows(common::ProgramContext& context, bool settleRestoreFolders)
      : cleaner_(context),
        mainForm_(cleaner_.Cleaner(), context.application, cleaner_.Dispatcher(), settleRestoreFolders) {}

  void Create() override { mainForm_.Create(); }
  void ShowAfterSplash() override { mainForm_.ShowAfterSplash(); }

 private:
  Win32CleanerServices cleaner_;
  autoclean::MainForm mainForm_;
};

common::ProgramInfo CleanerInfo() {
  common::ProgramInfo cleaner;
  cleaner.title = "Автоочистка";
  cleaner.iconResource = IDI_MAINICON;
  cleaner.taskbarButton = platform::TaskbarButton::None;
  cleaner.splash = &common::kCleanerSplash;
  cleaner.splashIntervalMs = common::kSplashIntervalMs;
  return cleaner;
}

int RunWindow(HINSTANCE instance, bool settleRestoreFolders) {
  return common::RunProgram(instance, CleanerInfo(), [settleRestoreFolders](common::ProgramContext& context) {
    return std::make_unique<CleanerWindows>(context, settleRestoreFolders);
  });
}

int ShowHelp(HINSTANCE instance) {
  return common::RunWithoutWindows(instance, CleanerInfo(), [](common::ProgramContext& context) {
    context.dialogs.ShowInformation(autoclean::kCommandLineHelp);
    return static_cast<int>(autoclean::kExitDone);
  });
}

// "/auto" and "/list": the scans and the fix or the listing, with no window.
int RunCommand(HINSTANCE instance, const Command& command) {
  return common::RunWithoutWindows(instance, CleanerInfo(), [&command](common::ProgramContext& context) {
    Win32CleanerServices cleaner(context);
    platform::FileSystem& files = cleaner.Cleaner().files;
    const auto writeList = [&command, &files](const std::string& text) {
      if (command.path.empty()) return autoclean::CommandOutput::Write(text);
      const std::optional<std::string> path = autoclean::FullPath(command.path);
      if (!path) return false;
      // The file is made anew; one there already is replaced.
      files.DeleteFile(*path);
      return files.WriteNewFile(*path, autoclean::UnicodeFileText(text));
    };
    const auto action =
        command.kind == CommandKind::Auto ? autoclean::CommandRun::Action::Fix : autoclean::CommandRun::Action::List;
    autoclean::CommandRun run(cleaner.Cleaner(), cleaner.Dispatcher(), action, writeList);
    run.Start();
    if (!run.ExitCode()) context.application.Run();
    // What the scan still had queued goes unrun before the run it writes to.
    cleaner.Dispatcher().Close();
    return run.ExitCode().value_or(autoclean::kExitFailed);
  });
}

// "/restore [FOLDER]": the fix of that restore folder (without one, the
// newest) given back, with no window; one line on the console says how it
// went.
int RunRestore(const std::string& folder) {
  platform::Win32FileSystem files;
  platform::Win32Registry registry;
  std::optional<std::string> from;
  if (!folder.empty()) {
    from = autoclean::FullPath(folder);
    if (!from) {
      autoclean::CommandOutput::Write("Нет папки " + folder + "\r\n");
      return autoclean::kRestoreNoFolder;
    }
  }
  const autoclean::RestoreOutcome outcome = autoclean::RestoreFromFolder(files, registry, from);
  autoclean::CommandOutput::Write(outcome.consoleLine + "\r\n");
  return outcome.exitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const Command command = autoclean::ParseCommandLine(autoclean::CommandLineArguments());
  if (command.kind == CommandKind::Help) return ShowHelp(instance);
  const autoclean::OneAtATime lock;
  if (!lock.Held()) {
    if (command.kind != CommandKind::Window) return autoclean::kExitBusy;
    autoclean::BringRunningCleanerForward();
    return autoclean::kExitDone;
  }
  switch (command.kind) {
    case CommandKind::Auto:
    case CommandKind::List: return RunCommand(instance, command);
    case CommandKind::Restore: return RunRestore(command.path);
    case CommandKind::Window:
    case CommandKind::Help: break;
  }
  return RunWindow(instance, lock.Held());
}
