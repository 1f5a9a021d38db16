#pragma once
// How many handles this process holds, for tests that a handle an error left open is closed.

#include <cstddef>
#include <optional>

// The count from the system's handle table; nullopt when the system does not list it.
// (Wine's GetProcessHandleCount always reports 0, so the table is read instead.) The handles
// the C++ run time makes for a process's first exception are made before the first count.
std::optional<std::size_t> OpenHandleCount();
