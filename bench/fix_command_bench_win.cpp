// The fix command (Button2Click) with 10 000 temporary files and no
// shortcut or registry findings, against a bare DeleteFileA loop over the same
// files, in the same run. The files are made again before every round.
//
//   fix_command_bench.exe [folder] [rounds]    default C:\bench\fix\ and 9 rounds

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "autoclean/fix_command.h"
#include "autoclean/main_window.h"
#include "bench/bench_timing_win.h"
#include "bench/counted_dialogs_win.h"
#include "platform/win32/file_system_win.h"
#include "platform/win32/registry_win.h"
#include "platform/win32/shell_links_win.h"
#include "platform/win32/system_win.h"
#include "platform/win32/unique_handle.h"

namespace {

using bench::Median;
using bench::NowMs;

constexpr int kFiles = 10000;

class SilentApplication : public platform::Application {
 public:
  void ProcessMessages() override {}
  void Terminate() override { terminated_ = true; }
  bool Terminated() const override { return terminated_; }
  std::string Title() const override { return "fix_command_bench"; }
  void SetTitle(const std::string&) override {}

 private:
  bool terminated_ = false;
};

bool MakeFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    platform::UniqueFile file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.get(), "x", 1, &written, nullptr)) {
      std::fprintf(stderr, "cannot create %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

long CountLeft(const std::vector<std::string>& paths) {
  return static_cast<long>(std::count_if(paths.begin(), paths.end(), [](const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }));
}

// Button2Click with the temporary files as the scan of `folder` leaves them;
// the time of the command alone.
double TimeFixCommand(const std::string& folder,
                      const std::vector<std::string>& paths,
                      platform::FileSystem& files,
                      platform::Registry& registry) {
  autoclean::MainWindow window;
  autoclean::Findings findings;
  findings.temp.folders = {{folder, false}};
  for (const std::string& path : paths) findings.temp.files.push_back(autoclean::TempFile{path, 0, 1});
  window.Button2.SetEnabled(true);
  platform::Win32System system;
  bench::CountedDialogs dialogs;
  SilentApplication application;
  const double start = NowMs();
  platform::Win32ShellLinks links;
  const autoclean::CleanerServices cleaner{{files, system, dialogs, application}, registry, links, files};
  autoclean::Button2Click(window, findings, cleaner);
  const double elapsed = NowMs() - start;
  if (dialogs.messages != 1 || !application.Terminated()) std::fprintf(stderr, "the fix command did not finish\n");
  return elapsed;
}

void RunBareLoop(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) ::DeleteFileA(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::string folder = argc > 1 ? argv[1] : "C:\\bench\\fix\\";
  if (folder.back() != '\\') folder += '\\';
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  CreateDirectoryA(folder.c_str(), nullptr);
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) paths.push_back(folder + "f" + std::to_string(i) + ".tmp");

  platform::Win32FileSystem files;
  platform::Win32Registry registry;
  std::vector<double> command, bare, ratios;
  for (int round = 0; round < rounds; ++round) {
    // Every other round the loop goes first, so that neither always follows the other.
    double commandMs = 0, bareMs = 0;
    long commandLeft = 0, bareLeft = 0;
    for (int turn = 0; turn < 2; ++turn) {
      if (!MakeFiles(paths)) return 2;
      if ((turn == 0) == (round % 2 == 0)) {
        commandMs = TimeFixCommand(folder, paths, files, registry);
        commandLeft = CountLeft(paths);
      } else {
        const double start = NowMs();
        RunBareLoop(paths);
        bareMs = NowMs() - start;
        bareLeft = CountLeft(paths);
      }
    }
    command.push_back(commandMs);
    bare.push_back(bareMs);
    ratios.push_back(commandMs / bareMs);
    std::printf("round %d: Button2Click %.0f ms, DeleteFileA loop %.0f ms, ratio %.3f\n", round + 1, commandMs, bareMs,
                ratios.back());
    if (commandLeft != 0 || bareLeft != 0) {
      std::fprintf(stderr, "files left: %ld after Button2Click, %ld after the loop\n", commandLeft, bareLeft);
      return 2;
    }
  }
  RemoveDirectoryA(folder.c_str());
  const double a = Median(command), b = Median(bare);
  std::printf(
      "files: %d\nButton2Click median: %.0f ms\nDeleteFileA loop median: %.0f ms\n"
      "ratio of the medians: %.3f\nmedian of the round ratios: %.3f\n",
      kFiles, a, b, a / b, Median(ratios));
  return 0;
}
