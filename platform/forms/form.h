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

// The child-window identifier of a window's first control; each row after it
// has the next one (FORMS_CONTROL_ID).
constexpr int kFirstControlId = 100;

// The control of identifier `Id` in the form's table, whose rows have the
// identifiers FORMS_CONTROL_ID gives them.
template <int Id>
Control& Bound(Form& form) {
  static_assert(Id >= kFirstControlId, "not a control identifier");
  return form.Controls()[Id - kFirstControlId];
}

}  // namespace forms

// A window names each of its controls once, in a list of (name, layout row)
// entries in table order, one entry a line:
//   #define EXAMPLE_CONTROLS(X)
//     X(Image1, forms::Picture({16, 188, 33, 33}, IDB_BUSY))
//     X(Button1, forms::Button({224, 272, 75, 33}, "Выход"))
// (each line but the last ending in a backslash), and the list makes the rest:
// the child ids (FORMS_CONTROL_ID: kFirstControlId for the first row, one up
// per row), the layout table (FORMS_CONTROL_ROW: each row .Named() after its
// entry, with its id) and a member per control bound to its row by its id:
//   struct ExampleWindow {
//     enum Id { kBeforeFirstId = forms::kFirstControlId - 1, EXAMPLE_CONTROLS(FORMS_CONTROL_ID) };
//     static const forms::ControlLayout kControls[];
//     ExampleWindow();  // : form(kExampleLayout) EXAMPLE_CONTROLS(FORMS_CONTROL_BINDING) {}
//     forms::Form form;
//     EXAMPLE_CONTROLS(FORMS_CONTROL_MEMBER)
//   };
//   constexpr forms::ControlLayout ExampleWindow::kControls[] = {EXAMPLE_CONTROLS(FORMS_CONTROL_ROW)};
// The table is defined in the window's .cpp, in the scope of the window's ids,
// so the list may stand in the window's header without what its rows are
// written with. Adding or moving a control is one edit, and a misspelt control
// name does not build.
#define FORMS_CONTROL_ID(name, row) k##name,
// In the initializer of the window's table.
#define FORMS_CONTROL_ROW(name, row) (row).Named(#name, k##name),
#define FORMS_CONTROL_MEMBER(name, row) ::forms::Control& name;
// After form(...) in the window's constructor.
#define FORMS_CONTROL_BINDING(name, row) , name(::forms::Bound<k##name>(form))
