#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/layout.h"

namespace forms {

enum class Change { Text, Visible, Enabled, Position };

// The state of one control as the procedures see it. A binding (the real window
// on Windows) observes it and mirrors every change.
class Control {
 public:
  explicit Control(const ControlLayout& layout);

  const ControlLayout& Layout() const { return *layout_; }
  const char* Name() const { return layout_->name; }

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Progress bars: the bar's position, clamped to its range.
  int Position() const { return position_; }
  void SetPosition(int position);

  void SetObserver(std::function<void(Control&, Change)> observer) { observer_ = std::move(observer); }

 private:
  void Notify(Change change);

  const ControlLayout* layout_;
  std::string text_;
  bool visible_;
  bool enabled_;
  int position_ = 0;
  std::function<void(Control&, Change)> observer_;
};

enum class FormChange { Visible, Foreground };

// A window's model: its controls in table order and whether it is shown.
class Form {
 public:
  explicit Form(const FormLayout& layout);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const FormLayout& Layout() const { return *layout_; }

  // The controls in the layout table's order.
  std::vector<Control>& Controls() { return controls_; }
  // The control called `name`, or nullptr. The code binds its controls with
  // Bound; this is for what only has a name at run time (a row's group box).
  Control* Find(std::string_view name);

  bool Visible() const { return visible_; }
  void Show();  // makes it visible and brings it to the front
  void Hide();
  void BringToFront();  // the foreground window, when shown

  void SetObserver(std::function<void(Form&, FormChange)> observer) { observer_ = std::move(observer); }

 private:
  const FormLayout* layout_;
  std::vector<Control> controls_;
  bool visible_ = false;
  std::function<void(Form&, FormChange)> observer_;
};

// The control at `Index` of the form's table. Written as
// Bound<IndexOf(kControls, "Label12")>(form), a misspelt name does not build.
template <std::size_t Index>
Control& Bound(Form& form) {
  return form.Controls()[Index];
}

}  // namespace forms

// A window names each of its controls once, in a list of (name, layout row)
// entries in table order, one entry a line:
//   #define EXAMPLE_CONTROLS(X)
//     X(Image1, forms::Picture({16, 188, 33, 33}, IDB_BUSY))
//     X(Button1, forms::Button({224, 272, 75, 33}, "Выход"))
// (each line but the last ending in a backslash), and the list makes the rest:
// the child ids (FORMS_CONTROL_ID: 100 for the first row, one up per row), the
// layout table (each row .Named() after its entry, with its id) and a member
// per control bound to its row:
//   struct ExampleWindow {
//     enum Id { kBeforeFirstId = 99, EXAMPLE_CONTROLS(FORMS_CONTROL_ID) };
//     ExampleWindow();  // : form(kExampleLayout) EXAMPLE_CONTROLS(FORMS_CONTROL_BINDING) {}
//     forms::Form form;
//     EXAMPLE_CONTROLS(FORMS_CONTROL_MEMBER)
//   };
//   #define EXAMPLE_ROW(name, row) (row).Named(#name, ExampleWindow::k##name),
//   constexpr forms::ControlLayout kControls[] = {EXAMPLE_CONTROLS(EXAMPLE_ROW)};
// The rows are only compiled where the table is, so the list may stand in the
// window's header without what its rows are written with. Adding or moving a
// control is one edit, and a misspelt control name does not build.
#define FORMS_CONTROL_ID(name, row) k##name,
#define FORMS_CONTROL_MEMBER(name, row) ::forms::Control& name;
// After form(...) in the window's constructor, with its table `kControls` in scope.
#define FORMS_CONTROL_BINDING(name, row) , name(::forms::Bound<::forms::IndexOf(kControls, #name)>(form))
