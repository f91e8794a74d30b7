#include "platform/forms/form.h"

namespace forms {

Control::Control(const ControlLayout& layout)
    : layout_(&layout), text_(layout.text ? layout.text : ""), visible_(layout.visible), enabled_(layout.enabled) {}

void Control::Notify(Change change) {
  if (observer_) observer_(*this, change);
}

void Control::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Notify(Change::Text);
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Notify(Change::Visible);
}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Notify(Change::Enabled);
}

void Control::SetPosition(int position) {
  if (position < 0) position = 0;
  if (position > layout_->rangeMax) position = layout_->rangeMax;
  if (position == position_) return;
  position_ = position;
  Notify(Change::Position);
}

Form::Form(const FormLayout& layout) : layout_(&layout) {
  controls_.reserve(layout.controlCount);
  for (std::size_t i = 0; i < layout.controlCount; ++i) controls_.emplace_back(layout.controls[i]);
}

Control* Form::Find(std::string_view name) {
  for (Control& control : controls_) {
    if (name == control.Name()) return &control;
  }
  return nullptr;
}

void Form::Show() {
  visible_ = true;
  if (observer_) observer_(*this, FormChange::Visible);
}

void Form::Hide() {
  visible_ = false;
  if (observer_) observer_(*this, FormChange::Visible);
}

void Form::BringToFront() {
  if (visible_ && observer_) observer_(*this, FormChange::Foreground);
}

}  // namespace forms
