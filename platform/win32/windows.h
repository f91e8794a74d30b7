#pragma once

// The one place that includes <windows.h>. The build defines these already;
// they are repeated so that the header means the same wherever it is used.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0501
#endif

#include <windows.h>

// The ANSI entry points are called by name; these macros would otherwise
// rename methods of our own interfaces that share the names.
#undef DeleteFile
#undef ExpandEnvironmentStrings
