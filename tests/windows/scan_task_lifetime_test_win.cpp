// The registry scan over the real registry, file system and dispatcher, run
// by an owner without a window: what the scan hands to the UI thread writes
// into the owner's findings and window model, and must never run once the
// owner has let the scan go and returned. The messages processed afterwards,
// as the fix processes them between its deletions, run in a frame that now
// covers the owner's.

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "autoclean/main_window.h"
#include "autoclean/registry_scan.h"
#include "platform/win32/file_system_win.h"
#include "platform/win32/registry_win.h"
#include "platform/win32/ui_dispatch_win.h"
#include "platform/win32/windows.h"
#include "tests/windows/harness_win.h"
#include "tests/windows/registry_seeds_win.h"

namespace wintest {
namespace {

constexpr unsigned kPumpTimeoutMs = 60000;
constexpr unsigned char kPattern = 0xA5;
// Far larger than the owner's frame: its findings and window model lie inside.
constexpr std::size_t kCoverBytes = 64 * 1024;

// Dispatches this thread's messages until `done` holds; false when the
// deadline passed first.
bool PumpUntil(const volatile bool& done, unsigned timeoutMs) {
  const std::uint64_t deadline = NowMs() + timeoutMs;
  while (!done) {
    if (NowMs() >= deadline) return false;
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  return true;
}

struct Platform {
  platform::Win32Registry registry;
  platform::Win32FileSystem files;
  platform::Win32UiDispatcher ui;
};

// An owner without a window: its findings, its window model and the scan are
// its locals, and it returns with every change of the scan still queued. The
// scan runs on this thread, so that it is surely over on return without
// anything of it run; a thread of its own posts the same. The findings the
// scan had counted.
__attribute__((noinline)) std::int32_t ScanAndLeave(Platform& platform) {
  autoclean::MainWindow window;
  std::vector<autoclean::RegistryFinding> findings;
  autoclean::TCleanThread scan(findings, autoclean::RegistryScanDisplayOf(window), platform.registry, platform.files,
                               platform.ui);
  scan.ScanExtensions = true;
  scan.ScanFileReferences = true;
  scan.Execute();
  scan.Stop();
  return scan.ExtensionCount + scan.FileReferenceCount;
}

// The owner called below a frame of its own, so that everything of it lies
// deep inside the region a later frame of kCoverBytes covers.
__attribute__((noinline)) std::int32_t ScanAndLeaveBelowAFrame(Platform& platform) {
  volatile unsigned char frame[4096];
  frame[0] = 0;
  return ScanAndLeave(platform) + frame[0];
}

// Covers the returned owner's frame with kPattern, runs every task the
// dispatcher holds, and says how many bytes of the cover were changed (or
// -1 when the tasks did not all run in time).
__attribute__((noinline)) long PumpOverACover(platform::Win32UiDispatcher& ui) {
  volatile unsigned char cover[kCoverBytes];
  for (std::size_t i = 0; i < sizeof cover; ++i) cover[i] = kPattern;
  // Tasks run in order: once this one has run, so has everything before it.
  volatile bool reached = false;
  ui.Post([&reached] { reached = true; });
  if (!PumpUntil(reached, kPumpTimeoutMs)) return -1;
  long changed = 0;
  for (std::size_t i = 0; i < sizeof cover; ++i) changed += cover[i] != kPattern;
  return changed;
}

TEST(ScanTaskLifetime, NothingTheScanQueuedRunsOnceItsOwnerHasReturned) {
  // Seeding writes; without the throw-away prefix the prefix's own findings
  // and the window's changes are what stays queued.
  if (InSandbox()) {
    ASSERT_EQ(SeedRegistry(), "");
  }
  Platform platform;
  const std::int32_t found = ScanAndLeaveBelowAFrame(platform);
  if (InSandbox()) {
    EXPECT_GE(found, SeededRegistryFindings());
  }
  std::cout << "[ scan     ] " << found << " findings were queued when the owner returned" << std::endl;
  EXPECT_EQ(PumpOverACover(platform.ui), 0) << "a task of the gone scan wrote into the frame that covers its owner's";
}

// The flow of an owner that stays: the scan on its own thread, the messages
// processed until the fix is enabled, the scan's last change. Every finding
// it counted is then in the findings, and the window shows the end.
TEST(ScanTaskLifetime, AnOwnerThatProcessesMessagesUntilTheFixIsEnabledGetsEveryFinding) {
  if (InSandbox()) {
    ASSERT_EQ(SeedRegistry(), "");
  }
  Platform platform;
  autoclean::MainWindow window;
  window.Button2.SetEnabled(false);
  std::vector<autoclean::RegistryFinding> findings;
  autoclean::TCleanThread scan(findings, autoclean::RegistryScanDisplayOf(window), platform.registry, platform.files,
                               platform.ui);
  scan.ScanExtensions = true;
  scan.ScanFileReferences = true;
  volatile bool enabled = false;
  window.Button2.SetObserver([&enabled](forms::Control& button, forms::Change) { enabled = button.Enabled(); });
  scan.Start();
  ASSERT_TRUE(PumpUntil(enabled, kPumpTimeoutMs));
  scan.Stop();
  window.Button2.SetObserver(nullptr);
  const std::int32_t counted = scan.ExtensionCount + scan.FileReferenceCount;
  EXPECT_EQ(static_cast<std::int32_t>(findings.size()), counted);
  EXPECT_EQ(window.Label1.Text(), std::to_string(counted));
  if (InSandbox()) {
    EXPECT_GE(counted, SeededRegistryFindings());
  }
}

}  // namespace
}  // namespace wintest
