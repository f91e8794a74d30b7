#pragma once

#include "../common/resource_ids.h"

// Resource identifiers shared by the advisor's resource script and its code.
#define IDI_MAINICON 1
#define IDB_BANNER 101
#define IDB_SIDE 105
#define IDB_MARK_GOOD 106
#define IDB_MARK_BAD 107
#define IDB_MARK_WARNING 108
