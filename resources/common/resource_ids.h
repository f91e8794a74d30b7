#pragma once

// Resource identifiers of the pictures both programs carry and common/ shows.
#define IDB_SPLASH 104
