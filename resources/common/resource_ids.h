#pragma once

// Resource identifiers of the pictures both programs carry and common/ shows.
#define IDB_SPLASH 104

// A picture drawn for 125, 150 and 200 % screens has the identifier of its
// 100 % one plus 1000, 2000 and 3000 (forms::PictureResource).
