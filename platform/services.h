#pragma once

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/system.h"

namespace platform {

// The platform as a program's procedures reach it.
struct Services {
  FileSystem& files;
  System& system;
  Dialogs& dialogs;
  Application& application;
};

}  // namespace platform
