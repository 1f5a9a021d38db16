#pragma once
// The console's request that the process end (Ctrl+C, Ctrl+Break, the console window closing,
// the user logging off, the system shutting down) as an event that the main thread waits on,
// so that a long-running command leaves through its own return, with its handles released.
//
//     ConsoleStop stop;
//     HANDLE waits[] = {stop.Requested(), work};
//     if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) return 0;

#include <windows.h>

#include <optional>
#include <string_view>

#include "platform/os/unique_handle_win.hpp"

class ConsoleStop {
public:
    // Creates the event and adds the handler; only one may live at a time in a process. Raises
    // Exception with the system's text when either fails.
    ConsoleStop();
    // Removes the handler, then releases the event.
    ~ConsoleStop();
    ConsoleStop(const ConsoleStop&) = delete;
    ConsoleStop& operator=(const ConsoleStop&) = delete;

    // A manual-reset event, signalled once the console has asked. Borrowed.
    HANDLE Requested() const { return requested.get(); }

    // What asked, once it has: "Ctrl+C", "Ctrl+Break", "the console window closing", "logoff"
    // or "shutdown"; nullopt before.
    std::optional<std::string_view> Reason() const;

private:
    UniqueHandle requested;
};
