// The changes a registry scan hands to the UI thread write into its findings
// and its display. Whoever runs the scan, none of them may run once the scan
// object is stopped or gone: its owner may let those go right after.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "autoclean/fix_command.h"
#include "autoclean/main_window.h"
#include "autoclean/registry_scan.h"
#include "platform/fake/fake_application.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_shell_links.h"
#include "platform/fake/fake_system.h"
#include "platform/fake/fake_ui_dispatcher.h"

namespace autoclean {
namespace {

using platform::RootKey;

// A registry with two findings of each kind.
void SeedFindings(fake::FakeRegistry& registry) {
  registry.AddKey(RootKey::ClassesRoot, "\\.xyz");
  registry.AddKey(RootKey::ClassesRoot, "\\.abc");
  registry.SetString(RootKey::LocalMachine, "\\SOFTWARE\\Tool", "Path", "C:\\Gone\\tool.exe");
  registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path", "C:\\Gone\\vendor.exe");
}

// The state of every control the scan's display changes.
std::vector<std::string> Shown(const MainWindow& window) {
  return {window.Panel1.Text(),
          std::to_string(window.ProgressBar1.Position()),
          window.Label1.Text(),
          window.Label5.Text(),
          window.Image2.Visible() ? "shown" : "hidden",
          window.Image1.Visible() ? "shown" : "hidden",
          window.Button2.Enabled() ? "enabled" : "disabled"};
}

// An owner that outlives the scan object: what the scan had queued when it
// was stopped or destroyed never reaches the findings or the window.
TEST(RegistryScanLifetimeTest, WhatIsQueuedWhenTheScanIsStoppedOrGoneNeverRuns) {
  enum class End { Stopped, Destroyed, StoppedThenDestroyed };
  for (const End end : {End::Stopped, End::Destroyed, End::StoppedThenDestroyed}) {
    const char* name = end == End::Stopped     ? "stopped"
                       : end == End::Destroyed ? "destroyed"
                                               : "stopped, then destroyed";
    fake::FakeFileSystem files;
    files.AddVolume('C', 1);
    fake::FakeRegistry registry;
    SeedFindings(registry);
    fake::FakeUiDispatcher ui;
    MainWindow window;
    window.Button2.SetEnabled(false);
    const std::vector<std::string> before = Shown(window);
    std::vector<RegistryFinding> findings;
    {
      TCleanThread scan(findings, RegistryScanDisplayOf(window), registry, files, ui);
      scan.ScanExtensions = true;
      scan.ScanFileReferences = true;
      scan.Start();
      while (scan.Running || ui.Pending() == 0) std::this_thread::yield();
      if (end != End::Destroyed) scan.Stop();
      if (end == End::Stopped) {
        ASSERT_GT(ui.Pending(), 0u);
        ui.RunAll();
      }
    }
    if (end != End::Stopped) {
      ASSERT_GT(ui.Pending(), 0u) << name;
    }
    ui.RunAll();
    EXPECT_TRUE(findings.empty()) << name;
    EXPECT_EQ(Shown(window), before) << name;
  }
}

// A windowless owner of a scan: the findings, the window model and the scan
// are its locals, and it returns with the scan's changes still queued.
// With `withWindow` the scan shows its progress in the window model too.
__attribute__((noinline)) void ScanAndLeave(fake::FakeRegistry& registry,
                                            platform::FileSystem& files,
                                            fake::FakeUiDispatcher& ui,
                                            bool withWindow) {
  MainWindow window;
  std::vector<RegistryFinding> findings;
  TCleanThread scan(findings, withWindow ? RegistryScanDisplayOf(window) : RegistryScanDisplay{}, registry, files, ui);
  scan.ScanExtensions = true;
  scan.ScanFileReferences = true;
  scan.Start();
  while (scan.Running || ui.Pending() == 0) std::this_thread::yield();
  scan.Stop();
}

// The fix processes messages between its registry deletions, and so runs
// whatever the dispatcher still holds. Were a task of the gone scan among it,
// it would write into the frame of the returned owner, which the fix's own
// frame now covers (AddressSanitizer: stack-use-after-return).
TEST(RegistryScanLifetimeTest, AFixAfterTheScansOwnerReturnedRunsNothingOfTheScan) {
  for (const bool withWindow : {false, true}) {
    const char* name = withWindow ? "findings and window" : "findings alone";
    fake::FakeFileSystem files;
    files.AddVolume('C', 1);
    files.SetEnvironment("APPDATA", "C:\\AppData");
    files.AddFolder("C:\\AppData");
    fake::FakeRegistry registry;
    SeedFindings(registry);
    fake::FakeUiDispatcher ui;
    fake::FakeApplication application;
    std::size_t ran = 0;
    application.onProcessMessages = [&] {
      while (ui.RunOne()) ++ran;
    };
    fake::FakeSystem system;
    fake::FakeDialogs dialogs;
    fake::FakeShellLinks links;
    const CleanerServices cleaner{{files, system, dialogs, application}, registry, links, files};

    ScanAndLeave(registry, files, ui, withWindow);
    const std::size_t queued = ui.Pending();
    ASSERT_GT(queued, 0u) << name;

    Findings findings;
    findings.registry = {
        RegistryFinding::EmptyExtension(".xyz"),
        RegistryFinding::FileReference(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path", "C:\\Gone\\vendor.exe")};
    const FixOutcome outcome = FixFindings(findings, cleaner, [](int) {});
    EXPECT_EQ(ran, queued) << name << ": the fix processed the messages";
    EXPECT_EQ(outcome.left, 0) << name;
    EXPECT_FALSE(registry.KeyExists(RootKey::ClassesRoot, "\\.xyz")) << name;
    EXPECT_FALSE(registry.ValueExists(RootKey::CurrentUser, "\\SOFTWARE\\Vendor", "Path")) << name;
    EXPECT_TRUE(registry.KeyExists(RootKey::ClassesRoot, "\\.abc")) << name;
    ASSERT_EQ(findings.registry.size(), 2u) << name;
    EXPECT_EQ(findings.registry[1].valueName, "Path") << name;
  }
}

}  // namespace
}  // namespace autoclean
