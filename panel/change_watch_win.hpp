#pragma once
// The registry keys whose changes change what the panel shows: OpenXR's in both views of HKLM
// and in HKCU, and the environment of the user and of the system. Each is watched with
// RegNotifyChangeKeyValue on an event, as the guard waits, so the panel never polls; a key that
// does not exist yet is watched through the nearest existing key above it.

#include <windows.h>

#include <vector>

#include "platform/os/unique_handle_win.hpp"

class ChangeWatch {
public:
    ChangeWatch();
    // The events, one per key: each is signalled once after Arm() when its key changes.
    std::vector<HANDLE> Events() const;
    // Asks for the next change of every key; call it before reading the machine anew.
    void Arm();

private:
    struct Watched {
        HKEY root;
        const char* path;
        REGSAM view;
        UniqueHkey key;
        UniqueHandle changed;
        bool exact = false;  // the key itself is open, not one above it
    };
    void Open(Watched& watched);
    std::vector<Watched> keys;
};
