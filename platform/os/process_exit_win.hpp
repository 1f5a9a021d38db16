#pragma once

#include <windows.h>

// The one way the process ends: pending output is written, the modules finalise in reverse
// order, and the process exits with `exitCode`.
[[noreturn]] void EndProcess(UINT exitCode);
