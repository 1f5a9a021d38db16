#pragma once
// How many handles this process holds, for tests that a handle an error left open is closed.

#include <cstddef>
#include <optional>

// The count of this process's open handle values; nullopt when there are too many to count.
// (Wine's GetProcessHandleCount always reports 0, so each value is asked after instead.) The
// handles the C++ run time makes for a process's first exception are made before the first count.
std::optional<std::size_t> OpenHandleCount();
