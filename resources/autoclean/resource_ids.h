#pragma once

#include "../common/resource_ids.h"

// Resource identifiers shared by the resource scripts and the code.
#define IDI_MAINICON 1
#define IDB_BANNER 101
#define IDB_BUSY 102
#define IDB_DONE 103
