#pragma once

#include <string>

namespace platform {

// Modal messages. Each call returns when the user has closed the box.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // The top-level error box for an error that escaped an event handler: the
  // text, with a full stop added when it does not end in one, under `caption`.
  virtual void ShowError(const std::string& caption, const std::string& text) = 0;

  // An information message captioned "Information" with one "OK" button.
  virtual void ShowInformation(const std::string& text) = 0;

  // A warning message captioned "Warning" with one "OK" button.
  virtual void ShowWarning(const std::string& text) = 0;

  // The alert box: a system message box captioned "Внимание!" with the
  // information icon, owned by the program's active window.
  virtual void ShowAlert(const std::string& text) = 0;
};

// The error box's text: `text` with a full stop added when it lacks one.
std::string ErrorBoxText(const std::string& text);

}  // namespace platform
