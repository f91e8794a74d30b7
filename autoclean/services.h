#pragma once

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/system.h"

namespace autoclean {

// The platform as the cleaner's procedures reach it.
struct Services {
  platform::FileSystem& files;
  platform::System& system;
  platform::Dialogs& dialogs;
  platform::Application& application;
};

}  // namespace autoclean
