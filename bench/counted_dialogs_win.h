#pragma once

#include <string>

#include "platform/dialogs.h"

namespace bench {

// Messages are counted, not shown, so that a benchmark runs without a user.
class CountedDialogs : public platform::Dialogs {
 public:
  void ShowError(const std::string&, const std::string&) override { ++errors; }
  void ShowInformation(const std::string&) override { ++messages; }
  void ShowWarning(const std::string&) override { ++messages; }
  void ShowAlert(const std::string&) override { ++messages; }
  int errors = 0;
  int messages = 0;
};

}  // namespace bench
