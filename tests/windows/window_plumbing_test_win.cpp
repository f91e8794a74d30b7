// The plumbing every window and handle of the programs goes through: handle
// owners, the object bound to a window, and the application window's taskbar
// button.

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/application_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/window_impl.h"

namespace wintest {
namespace {

using platform::UniqueKernelHandle;

bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != FALSE;
}

TEST(UniqueHandleTest, BothFailureValuesOfKernelCallsAreEmpty) {
  EXPECT_FALSE(UniqueKernelHandle(nullptr).valid());
  EXPECT_FALSE(UniqueKernelHandle(INVALID_HANDLE_VALUE).valid());
  EXPECT_TRUE(UniqueKernelHandle(::CreateEventA(nullptr, TRUE, FALSE, nullptr)).valid());
}

TEST(UniqueHandleTest, ResetWithItsOwnHandleKeepsItOpen) {
  UniqueKernelHandle event(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(event);
  event.reset(event.get());
  EXPECT_TRUE(IsOpen(event.get()));
  event = std::move(event);
  EXPECT_TRUE(IsOpen(event.get()));
}

TEST(UniqueHandleTest, ClosingKeepsTheCallersLastError) {
  UniqueKernelHandle event(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
  const HANDLE raw = event.get();
  ::SetLastError(ERROR_FILE_NOT_FOUND);
  event.reset();
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(IsOpen(raw));
}

// Records the messages its window hands it.
class RecordingWindow : public platform::WindowImpl {
 public:
  bool Create() {
    platform::WindowShape shape;
    shape.style = WS_POPUP;
    return CreateWindowOf(::GetModuleHandleA(nullptr), platform::WindowClass{"VeltranaPlumbingTestWindow"}, shape);
  }
  std::vector<UINT> messages;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.push_back(message);
    return DefaultHandling(message, wParam, lParam);
  }
};

TEST(WindowImplTest, TheObjectHearsFromCreationUntilWmDestroyAndThenLetsGo) {
  RecordingWindow window;
  ASSERT_TRUE(window.Create());
  HWND handle = window.Handle();
  ASSERT_NE(handle, nullptr);
  ASSERT_FALSE(window.messages.empty());
  EXPECT_EQ(window.messages.front(), static_cast<UINT>(WM_NCCREATE));
  window.DestroyWindow();
  EXPECT_EQ(window.Handle(), nullptr);
  EXPECT_FALSE(::IsWindow(handle));
  ASSERT_FALSE(window.messages.empty());
  EXPECT_EQ(window.messages.back(), static_cast<UINT>(WM_DESTROY)) << "nothing after WM_DESTROY reaches the object";
}

TEST(WindowImplTest, TheWindowGoesWithItsObject) {
  HWND handle = nullptr;
  {
    RecordingWindow window;
    ASSERT_TRUE(window.Create());
    handle = window.Handle();
  }
  EXPECT_FALSE(::IsWindow(handle));
}

TEST(Win32ApplicationTest, OnlyAProgramThatKeepsItsTaskbarButtonShowsTheApplicationWindow) {
  const HINSTANCE instance = ::GetModuleHandleA(nullptr);
  platform::Win32Application kept(instance, 0, platform::TaskbarButton::Kept);
  platform::Win32Application none(instance, 0, platform::TaskbarButton::None);
  EXPECT_TRUE(::IsWindowVisible(kept.Handle()));
  EXPECT_FALSE(::GetWindowLongA(kept.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(::IsWindowVisible(none.Handle()));
}

}  // namespace
}  // namespace wintest
