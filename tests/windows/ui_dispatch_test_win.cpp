// The dispatcher that hands work from a worker thread to the window thread:
// however long the backlog, it stands in the thread's message queue as one
// wake-up, runs in order on the window thread, leaves the message loop a turn
// between slices, and drops what is left when it is closed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/messages.h"
#include "platform/win32/ui_dispatch_win.h"
#include "platform/win32/window_impl.h"
#include "platform/win32/windows.h"
#include "tests/windows/harness_win.h"

namespace wintest {
namespace {

using platform::Win32UiDispatcher;

constexpr UINT kWake = platform::kDispatchWakeMessage;
constexpr UINT kTurn = platform::kFirstFreeMessage;

// Dispatches this thread's messages until `done` holds; false when `timeoutMs`
// passed first.
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs) {
  const std::uint64_t deadline = NowMs() + timeoutMs;
  while (!done()) {
    if (NowMs() >= deadline) return false;
    MSG message;
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  return true;
}

// Dispatches whatever is in this thread's queue now and returns.
void PumpPending() {
  PumpUntil([] { return false; }, 200);
}

// Busy for `ms` milliseconds, as a task that does real work would be.
void Spin(unsigned ms) {
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  do {
    QueryPerformanceCounter(&now);
  } while ((now.QuadPart - start.QuadPart) * 1000 < static_cast<LONGLONG>(ms) * frequency.QuadPart);
}

// A message-only window of the test's own that hands each message from WM_APP
// on to `onMessage`.
class OwnWindow : private platform::WindowImpl {
 public:
  explicit OwnWindow(std::function<void(UINT)> onMessage) : onMessage_(std::move(onMessage)) {
    platform::WindowShape shape;
    shape.parent = HWND_MESSAGE;
    CreateWindowOf(GetModuleHandleA(nullptr), platform::WindowClass{"VeltranaDispatchTestWindow"}, shape);
  }

  using WindowImpl::Handle;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message < WM_APP) return DefaultHandling(message, wParam, lParam);
    onMessage_(message);
    return 0;
  }

  std::function<void(UINT)> onMessage_;
};

TEST(Win32UiDispatcherTest, ABacklogFromAWorkerIsOneWakeUpAndRunsInOrderOnTheWindowThread) {
  constexpr int kTasks = 50000;
  const DWORD windowThread = GetCurrentThreadId();
  Win32UiDispatcher dispatcher;
  std::vector<int> ran;
  ran.reserve(kTasks);
  int onOtherThreads = 0;
  std::thread worker([&] {
    for (int i = 0; i < kTasks; ++i) {
      dispatcher.Post([&, i] {
        ran.push_back(i);
        if (GetCurrentThreadId() != windowThread) ++onOtherThreads;
      });
    }
  });
  worker.join();
  EXPECT_TRUE(ran.empty()) << "tasks ran before the window thread took its messages";

  std::vector<MSG> wakeUps;
  MSG message;
  while (PeekMessageA(&message, nullptr, kWake, kWake, PM_REMOVE)) wakeUps.push_back(message);
  EXPECT_EQ(wakeUps.size(), 1u) << "wake-up messages in the thread's queue for " << kTasks << " tasks";
  for (MSG& wakeUp : wakeUps) DispatchMessageA(&wakeUp);

  ASSERT_TRUE(PumpUntil([&] { return ran.size() >= static_cast<std::size_t>(kTasks); }, 20000))
      << ran.size() << " of " << kTasks << " tasks ran";
  PumpPending();
  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kTasks));
  for (int i = 0; i < kTasks; ++i) {
    ASSERT_EQ(ran[i], i) << "out of order at position " << i;
  }
  EXPECT_EQ(onOtherThreads, 0);
}

// Tasks of a millisecond each, queued at once, take far longer than one slice;
// a message of the window's own, re-posted each time it is handled, must be
// handled between slices all through the backlog.
TEST(Win32UiDispatcherTest, TheMessageLoopGetsTurnsWhileALongBacklogDrains) {
  constexpr int kTasks = 300;
  Win32UiDispatcher dispatcher;
  int ran = 0;
  std::vector<int> ranAtTurns;  // how many tasks had run at each turn of the own message
  OwnWindow own([&](UINT message) {
    if (message != kTurn) return;
    ranAtTurns.push_back(ran);
    if (ran < kTasks) PostMessageA(own.Handle(), kTurn, 0, 0);
  });
  ASSERT_NE(own.Handle(), nullptr);
  for (int i = 0; i < kTasks; ++i) {
    dispatcher.Post([&, i] {
      ++ran;
      if (i == 0) PostMessageA(own.Handle(), kTurn, 0, 0);
      Spin(1);
    });
  }
  ASSERT_TRUE(PumpUntil([&] { return ran == kTasks && !ranAtTurns.empty() && ranAtTurns.back() == kTasks; }, 20000))
      << ran << " tasks ran, " << ranAtTurns.size() << " turns";
  ASSERT_GE(ranAtTurns.size(), 3u) << "the message loop got no turn while the backlog drained";
  EXPECT_LT(ranAtTurns.front(), kTasks) << "the whole backlog ran before the first turn";
  // A slice is about 15 ms of tasks; the bound leaves room for a coarse clock
  // and a busy machine.
  int longestRun = ranAtTurns.front();
  for (std::size_t i = 1; i < ranAtTurns.size(); ++i) {
    longestRun = std::max(longestRun, ranAtTurns[i] - ranAtTurns[i - 1]);
  }
  EXPECT_LE(longestRun, 100) << "tasks of 1 ms run between two turns of the message loop";
  std::cout << "[ dispatch ] " << ranAtTurns.size() << " turns for " << kTasks << " tasks of 1 ms, at most "
            << longestRun << " tasks between two" << std::endl;
}

TEST(Win32UiDispatcherTest, CloseDestroysQueuedTasksUnrunAndLaterPostsAtOnce) {
  Win32UiDispatcher dispatcher;
  auto token = std::make_shared<int>(0);
  int ran = 0;
  for (int i = 0; i < 3; ++i) dispatcher.Post([token, &ran] { ++ran; });
  ASSERT_EQ(token.use_count(), 4);
  dispatcher.Close();
  EXPECT_EQ(token.use_count(), 1) << "Close kept queued tasks alive";

  dispatcher.Post([token, &ran] { ++ran; });
  EXPECT_EQ(token.use_count(), 1) << "a task posted after Close was kept";
  PumpPending();
  EXPECT_EQ(ran, 0);
}

TEST(Win32UiDispatcherTest, TasksPostedByARunningTaskComeAfterThoseAlreadyQueued) {
  Win32UiDispatcher dispatcher;
  std::string order;
  dispatcher.Post([&] {
    order += 'A';
    dispatcher.Post([&] { order += 'C'; });
  });
  dispatcher.Post([&] { order += 'B'; });
  // A chain in which each task posts the next, the last one with nothing queued behind it.
  constexpr int kChain = 1000;
  int chained = 0;
  std::function<void()> link = [&] {
    if (++chained < kChain) dispatcher.Post(link);
  };
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 3; }, 5000)) << "ran: \"" << order << "\"";
  EXPECT_EQ(order, "ABC");
  dispatcher.Post(link);
  ASSERT_TRUE(PumpUntil([&] { return chained == kChain; }, 5000)) << chained << " of " << kChain << " chained tasks";
  PumpPending();
  EXPECT_EQ(order, "ABC");
}

}  // namespace
}  // namespace wintest
