#include "platform/dialogs.h"

namespace platform {

std::string ErrorBoxText(const std::string& text) {
  if (!text.empty() && text.back() == '.') return text;
  return text + ".";
}

}  // namespace platform
