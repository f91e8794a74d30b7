// The window layer hands Windows the characters the programs' Windows-1251
// text stands for, whatever the system's code page: its windows are Unicode
// windows, and every caption, menu, control text and message box reads back in
// UTF-16 as the program means it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "autoclean/main_window.h"
#include "platform/forms/form_window_win.h"
#include "platform/win32/application_win.h"
#include "platform/win32/dialogs_win.h"
#include "tests/windows/harness_win.h"

namespace wintest {
namespace {

std::wstring WideWindowText(HWND window) {
  wchar_t text[256] = {};
  const int length = ::GetWindowTextW(window, text, static_cast<int>(sizeof text / sizeof text[0]));
  return std::wstring(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::wstring WideMenuText(HMENU menu, UINT position) {
  wchar_t text[256] = {};
  const int length =
      ::GetMenuStringW(menu, position, text, static_cast<int>(sizeof text / sizeof text[0]), MF_BYPOSITION);
  return std::wstring(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

TEST(WindowText, AFormsCaptionMenuAndControlsReachWindowsAsTheirCharacters) {
  platform::Win32Application application(::GetModuleHandleW(nullptr), 0, platform::TaskbarButton::None);
  autoclean::MainWindow model;
  forms::FormWindow frame(application, model.form);
  HWND window = frame.Handle();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(::IsWindowUnicode(window));
  EXPECT_EQ(WideWindowText(window), L"Автоочистка");
  EXPECT_EQ(WideMenuText(::GetMenu(window), 0), L"Свернуть в трей");

  struct Case {
    int id;
    const wchar_t* text;
  };
  const Case cases[] = {
      {autoclean::MainWindow::kButton1, L"Выход"},
      {autoclean::MainWindow::kButton2, L"Устранить проблемы"},
      {autoclean::MainWindow::kPanel1, L"Быстрая очистка"},
      {autoclean::MainWindow::kLabel6, L"Вас приветствует модуль автоочистки"},
  };
  for (const Case& c : cases) {
    HWND child = ::GetDlgItem(window, c.id);
    ASSERT_NE(child, nullptr) << c.id;
    EXPECT_TRUE(::IsWindowUnicode(child)) << c.id;
    EXPECT_EQ(WideWindowText(child), c.text) << c.id;
  }

  // A later change of the model reaches the window the same way, the
  // punctuation of Windows-1251's upper half ("«", "»", "№") with its letters.
  model.Panel1.SetText("Поиск: «Ёлка» №1");
  EXPECT_EQ(WideWindowText(::GetDlgItem(window, autoclean::MainWindow::kPanel1)), L"Поиск: «Ёлка» №1");
}

// The message box of this thread that `show` puts up, read from another
// thread, saved as the screenshot `shot` and closed with its OK button: its
// caption and its text.
struct ShownBox {
  bool appeared = false;
  std::wstring caption;
  std::wstring text;
};

// The first visible dialog window of the thread; enumeration ends there.
BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (std::wstring(name) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// The text of a message box is its one static control with text (the icon's has none).
BOOL CALLBACK FindStaticText(HWND child, LPARAM out) {
  wchar_t name[16] = {};
  ::GetClassNameW(child, name, 16);
  const std::wstring text = WideWindowText(child);
  if (std::wstring(name) != L"Static" || text.empty()) return TRUE;
  *reinterpret_cast<std::wstring*>(out) = text;
  return FALSE;
}

ShownBox ReadBoxOf(const std::function<void()>& show, const std::string& shot) {
  ShownBox box;
  const DWORD uiThread = ::GetCurrentThreadId();
  std::thread reader([&] {
    HWND dialog = nullptr;
    // A box that shows after the reader gave up stays open for good, and the
    // suite with it: on a busy machine the first box of a run may take long.
    WaitUntil(
        [&] {
          dialog = nullptr;
          ::EnumThreadWindows(uiThread, FindDialog, reinterpret_cast<LPARAM>(&dialog));
          return dialog != nullptr;
        },
        60000);
    if (!dialog) return;
    box.appeared = true;
    box.caption = WideWindowText(dialog);
    ::EnumChildWindows(dialog, FindStaticText, reinterpret_cast<LPARAM>(&box.text));
    // Painted in full before the picture is taken.
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SaveScreenshot(shot);
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
  });
  show();
  reader.join();
  return box;
}

TEST(WindowText, EveryKindOfMessageBoxShowsItsCaptionAndTextAsTheirCharacters) {
  platform::Win32Application application(::GetModuleHandleW(nullptr), 0, platform::TaskbarButton::None);
  platform::Win32Dialogs dialogs(application);
  struct Case {
    const char* kind;
    std::function<void()> show;
    const wchar_t* caption;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"information", [&] { dialogs.ShowInformation("Очистка завершена. Проблемы безопастно устранены."); },
       L"Information", L"Очистка завершена. Проблемы безопастно устранены."},
      {"warning", [&] { dialogs.ShowWarning("Ваш процессор «Ёж» №2"); }, L"Warning", L"Ваш процессор «Ёж» №2"},
      {"alert", [&] { dialogs.ShowAlert("Разрешен автозапуск"); }, L"Внимание!", L"Разрешен автозапуск"},
      {"error", [&] { dialogs.ShowError("Автоочистка", "Не удалось создать окно"); }, L"Автоочистка",
       L"Не удалось создать окно."},
  };
  for (const Case& c : cases) {
    const ShownBox box = ReadBoxOf(c.show, std::string("box-") + c.kind);
    ASSERT_TRUE(box.appeared) << c.kind;
    EXPECT_EQ(box.caption, c.caption) << c.kind;
    EXPECT_EQ(box.text, c.text) << c.kind;
  }
}

}  // namespace
}  // namespace wintest
