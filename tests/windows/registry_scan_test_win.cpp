// The registry scan of a real run, watched from outside: seeded empty extension
// keys and dead file references are counted, their look-alikes are not, the
// window answers while the scan runs, and the scan ends in its closing state.
//
// The booted prefix holds dead references of its own. A first run in the same
// prefix, before anything is seeded, counts them; the seeded run must then
// count exactly that many more than the seeds it should find.

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <map>

#include "tests/windows/registry_seeds_win.h"
#include "tests/windows/scan_run_win.h"
#include "tests/windows/seed_win.h"

namespace wintest {
namespace {

using namespace autoclean;

constexpr unsigned kResponseLimitMs = 1000;

// One look at the main window while the scan runs.
struct ScanSample {
  std::uint64_t ms;    // since the process was started
  std::string panel;   // Panel1
  std::string label1;  // Label1
  // How long the window took to answer WM_NULL; -1 when none was sent, -2
  // when it gave no answer within kResponseLimitMs.
  long replyMs;
};

long TimeWmNull(HWND window) {
  const std::uint64_t start = NowMs();
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kResponseLimitMs, &ignored)) return -2;
  return static_cast<long>(NowMs() - start);
}

class RegistryScan : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string problem;
    const std::uint64_t start = NowMs();
    const std::optional<Counts> before = CountWithoutFixing(&problem);
    std::cout << "[ scan     ] the unseeded run took " << NowMs() - start << " ms" << std::endl;
    if (!before) {
      setUpProblem_ = "the unseeded run: " + problem;
      return;
    }
    baseline_ = before->registry;
    setUpProblem_ = SeedRegistry();
    if (!setUpProblem_.empty()) return;
    setUpProblem_ = PadClassesRoot();
    if (!setUpProblem_.empty()) return;
    Watch();
  }

  static void TearDownTestSuite() { delete cleaner_; }

  // The booted prefix's classes root is walked in well under 100 ms, which a
  // loaded machine can let pass between two samples, so that the extension
  // pass is never seen. Subkeys without a leading dot, values or subkeys of
  // their own are no findings and only make the pass last long enough to watch.
  static std::string PadClassesRoot() {
    constexpr int kPadding = 800;
    for (int i = 0; i < kPadding; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "VeltranaPadding%05d", i);
      if (!CreateKey(HKEY_CLASSES_ROOT, name)) return std::string("cannot make HKCR\\") + name;
    }
    return std::string();
  }

  // Starts the cleaner and samples its main window, hidden or shown, from the
  // first moment it exists until the fix button is enabled.
  static void Watch() {
    cleaner_ = new Cleaner;
    cleaner_->program = Program::Start(CleanerExe());
    if (!cleaner_->program.Started()) {
      setUpProblem_ = "cannot start " + CleanerExe();
      return;
    }
    const std::uint64_t start = NowMs();
    const DWORD pid = cleaner_->program.Id();
    HWND main = nullptr;
    // The window exists a moment before its controls do, and its controls
    // exist with the fix button enabled, as laid out, until the start-up
    // disables it: sampling starts once that has happened (or, should the
    // scan be over before the first look, at its finished state).
    HWND panel = nullptr, label1 = nullptr, fix = nullptr;
    const bool started = WaitUntil(
        [&] {
          if (!(main = FindTopLevel(pid, kMainWindowClass))) return false;
          panel = FindChild(main, MainWindow::kPanel1);
          label1 = FindChild(main, MainWindow::kLabel1);
          fix = FindChild(main, MainWindow::kButton2);
          return panel && label1 && fix && (!IsWindowEnabled(fix) || Text(panel) == kScanSteps.back().panel);
        },
        30000, 2);
    if (!started) {
      setUpProblem_ = "the main window or its controls did not appear, or the fix button was never disabled";
      return;
    }
    while (!IsWindowEnabled(fix) && NowMs() - start < kScanTimeoutMs && cleaner_->program.Running()) {
      ScanSample sample{NowMs() - start, Text(panel), Text(label1), -1};
      if (IsRegistryPass(sample.panel)) sample.replyMs = TimeWmNull(main);
      samples_.push_back(sample);
      Sleep(3);
    }
    cleaner_->main = WaitForTopLevel(pid, kMainWindowClass, true, 30000);
    if (!IsWindowEnabled(fix)) {
      if (const std::optional<DWORD> code = cleaner_->program.WaitForExit(0)) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(*code));
        setUpProblem_ = "the cleaner ended with exit code " + std::string(hex) + " after " +
                        std::to_string(NowMs() - start) + " ms, " + std::to_string(samples_.size()) +
                        " samples, the last Panel1 \"" + (samples_.empty() ? "" : samples_.back().panel) + "\"";
      } else {
        setUpProblem_ = "the fix button was not enabled within " + std::to_string(kScanTimeoutMs) + " ms";
      }
      return;
    }
    finished_ = ReadSettledState(main, 5000, &finishedProblem_);
    // Once the splash has given way and the last change is painted.
    Sleep(400);
    SaveScreenshot("scan-finished");
    ReportPasses();
  }

  // Prints when each step of the scan was first seen, for the record.
  static void ReportPasses() {
    std::map<std::string, std::uint64_t> firstSeen;
    for (const ScanSample& s : samples_) firstSeen.emplace(s.panel, s.ms);
    std::cout << "[ scan     ] " << samples_.size() << " samples; first seen at:";
    for (const ScanStep& step : kScanSteps) {
      auto found = firstSeen.find(step.panel);
      if (found != firstSeen.end()) std::cout << " " << step.progress << "%=" << found->second << "ms";
    }
    std::cout << std::endl;
  }

  void SetUp() override { ASSERT_EQ(setUpProblem_, ""); }

  static std::string setUpProblem_;
  static int baseline_;
  static Cleaner* cleaner_;
  static std::vector<ScanSample> samples_;
  static MainWindowState finished_;
  static std::string finishedProblem_;
};

std::string RegistryScan::setUpProblem_;
int RegistryScan::baseline_ = -1;
Cleaner* RegistryScan::cleaner_ = nullptr;
std::vector<ScanSample> RegistryScan::samples_;
MainWindowState RegistryScan::finished_;
std::string RegistryScan::finishedProblem_;

TEST_F(RegistryScan, CountsTheSeededFindingsAndNoLookAlikes) {
  ASSERT_GE(baseline_, 0) << "the unseeded run showed no count";
  EXPECT_EQ(CountIn(finished_.Get(MainWindow::kLabel1).text), baseline_ + SeededRegistryFindings())
      << "Label1 \"" << finished_.Get(MainWindow::kLabel1).text << "\"; the unseeded run counted " << baseline_;
}

TEST_F(RegistryScan, EndsInTheClosingState) {
  EXPECT_EQ(finishedProblem_, "");
  EXPECT_EQ(finished_.Get(MainWindow::kPanel1).text, "Анализ реестра завершен.");
  EXPECT_EQ(finished_.Get(MainWindow::kLabel5).text, "Поиск завершен, нажмите кнопку \"Устранить проблемы\"");
  EXPECT_TRUE(finished_.Get(MainWindow::kImage2).visible);
  EXPECT_FALSE(finished_.Get(MainWindow::kImage1).visible);
  EXPECT_EQ(finished_.progress, 100);
  EXPECT_TRUE(finished_.Get(MainWindow::kButton2).enabled);
  EXPECT_TRUE(cleaner_->program.Running());
}

TEST_F(RegistryScan, TheWindowAnswersWithinASecondWhileTheScanRuns) {
  int sent = 0;
  long slowest = 0;
  for (const ScanSample& s : samples_) {
    if (s.replyMs == -1) continue;
    ++sent;
    EXPECT_NE(s.replyMs, -2) << "no answer to WM_NULL within " << kResponseLimitMs << " ms at " << s.ms
                             << " ms, Panel1 \"" << s.panel << "\"";
    slowest = std::max(slowest, s.replyMs);
  }
  EXPECT_GT(sent, 0) << "the scan was never seen running";
  std::cout << "[ scan     ] " << sent << " WM_NULL answered, the slowest in " << slowest << " ms" << std::endl;
}

TEST_F(RegistryScan, Label1StaysZeroDuringTheExtensionPassAndNeverPassesTheTotal) {
  const int total = CountIn(finished_.Get(MainWindow::kLabel1).text);
  int inFirstPass = 0;
  int previous = 0;
  for (const ScanSample& s : samples_) {
    const int shown = CountIn(s.label1);
    ASSERT_GE(shown, 0) << "Label1 \"" << s.label1 << "\" at " << s.ms << " ms";
    if (s.panel == kScanSteps[1].panel) {
      ++inFirstPass;
      EXPECT_EQ(s.label1, "0") << "at " << s.ms << " ms";
    }
    // During the reference passes it counts their findings one by one.
    if (IsRegistryPass(s.panel)) {
      EXPECT_GE(shown, previous) << "Label1 went back at " << s.ms << " ms";
      previous = shown;
    }
    EXPECT_LE(shown, total) << "at " << s.ms << " ms";
  }
  EXPECT_GT(inFirstPass, 0) << "the extension pass was never seen";
}

}  // namespace
}  // namespace wintest
