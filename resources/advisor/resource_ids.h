#pragma once

// Resource identifiers shared by the advisor's resource script and its code.
#define IDB_SPLASH 104
