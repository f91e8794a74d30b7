// The advisor's assessment, from "Далее" to its last step, over the real
// registry, system and file-system adapters, with every message answered at
// once and the clock probe's two half-second sleeps left out (its measurement
// is a fixed 2000 MHz), against a bare baseline of the same platform queries
// made directly, in the same run. Also prints this process's peak working set.
//
//   assessment_bench.exe [rounds]    default 9 rounds of 200 runs each

#include <intrin.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "advisor/assessment.h"
#include "advisor/registry_settings.h"
#include "advisor/system_machine.h"
#include "bench/bench_timing_win.h"
#include "bench/counted_dialogs_win.h"
#include "platform/win32/file_lookup_win.h"
#include "platform/win32/registry_values_win.h"
#include "platform/win32/system_info_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/windows.h"

// After <windows.h>, whose types it uses.
#include <psapi.h>

namespace {

using bench::Median;
using bench::NowMs;

constexpr int kRunsPerRound = 200;

// The running system in every answer but the clock, which would sleep.
class ClockFixedMachine : public advisor::SystemMachine {
 public:
  using SystemMachine::SystemMachine;
  double MeasureCpuMhz() override { return 2000.0; }
};

// One whole run as the report window's first activation makes it, on a fresh
// report and fresh tallies.
int RunOnce(advisor::Machine& machine, platform::RegistryValues& registry) {
  advisor::ReportWindow window;
  advisor::AssessmentTallies tallies;
  bench::CountedDialogs dialogs;
  const advisor::Assessment run{window, tallies, machine, dialogs};
  advisor::FormActivate(run, [&] { return std::make_unique<advisor::RegistrySettings>(registry); });
  return dialogs.messages + 100 * dialogs.errors;
}

DWORD QueryDword(HKEY root, const char* path, const char* name) {
  HKEY opened = nullptr;
  DWORD data = 0, size = sizeof data, type = 0;
  if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return 0;
  platform::UniqueKey key(opened);
  RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  return data;
}

// The same questions put to Windows directly, once each as the run puts them.
int RunBare() {
  int sum = 0;
  sum += QueryDword(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\FileSystem", "ContigFileAllocSize");
  sum +=
      QueryDword(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\FileSystem", "NtfsDisableLastAccessUpdate");
  sum += QueryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Dfrg\\BootOptimizeFunction", "Enable");
  sum += QueryDword(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer",
                    "NoDriveTypeAutoRun");
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  sum += version.dwMajorVersion;
  int regs[4];
  for (int function : {1, 0, static_cast<int>(0x80000000), static_cast<int>(0x80000001)}) {
    __cpuid(regs, function);
    sum += regs[3];
  }
  DISPLAY_DEVICEA device = {};
  device.cb = sizeof device;
  sum += EnumDisplayDevicesA(nullptr, 0, &device, 0);
  MEMORYSTATUSEX memory = {};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatusEx(&memory);
  sum += static_cast<int>(memory.ullTotalPhys >> 20);
  sum += GetFileAttributesA("C:\\autorun.inf") != INVALID_FILE_ATTRIBUTES;
  sum += GetSystemMetrics(SM_CXSCREEN) + GetSystemMetrics(SM_CYSCREEN);
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  sum += system.dwNumberOfProcessors;
  char user[1024];
  DWORD size = 1023;
  sum += GetUserNameA(user, &size);
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  platform::Win32SystemInfo system;
  platform::Win32FileLookup files;
  platform::Win32RegistryValues registry;
  ClockFixedMachine machine(system, files);

  const int messages = RunOnce(machine, registry);
  std::printf("one run shows %d messages%s\n", messages % 100, messages >= 100 ? " and an error box" : "");

  std::vector<double> runs, bare, ratios;
  volatile int sink = 0;
  for (int round = 0; round < rounds; ++round) {
    double runMs = 0, bareMs = 0;
    // Every other round the baseline goes first, so that neither always follows the other.
    for (int turn = 0; turn < 2; ++turn) {
      const double start = NowMs();
      if ((turn == 0) == (round % 2 == 0)) {
        for (int i = 0; i < kRunsPerRound; ++i) sink = sink + RunOnce(machine, registry);
        runMs = (NowMs() - start) / kRunsPerRound;
      } else {
        for (int i = 0; i < kRunsPerRound; ++i) sink = sink + RunBare();
        bareMs = (NowMs() - start) / kRunsPerRound;
      }
    }
    runs.push_back(runMs);
    bare.push_back(bareMs);
    ratios.push_back(runMs / bareMs);
    std::printf("round %d: assessment %.3f ms, bare queries %.3f ms, ratio %.3f\n", round + 1, runMs, bareMs,
                ratios.back());
  }
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  const double a = Median(runs), b = Median(bare);
  std::printf(
      "assessment median: %.3f ms per run (goal: at most 50 ms)\nbare queries median: %.3f ms\n"
      "ratio of the medians: %.3f\nmedian of the round ratios: %.3f\npeak working set: %.1f MiB\n",
      a, b, a / b, Median(ratios), counters.PeakWorkingSetSize / 1048576.0);
  return 0;
}
