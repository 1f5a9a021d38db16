#pragma once
// A key under HKEY_LOCAL_MACHINE, held open in one registry view, that says when it changes:
// RegNotifyChangeKeyValue on an event, so a program can wait for another program's write
// without reading the key over and over.
//
//     RegistryWatch watch("Software\\Khronos\\OpenXR\\1", RegistryView::Bits32, KEY_ALL_ACCESS);
//     watch.Arm();                               // before reading, so no change is missed
//     ReadTheValues();
//     WaitForSingleObject(watch.Changed(), INFINITE);

#include <windows.h>

#include <string>

#include "platform/os/registry_view.hpp"
#include "platform/os/unique_handle_win.hpp"

class RegistryWatch {
public:
    // Opens the existing `path` with `access` (KEY_NOTIFY is added), never creating it. Raises
    // ERegistryException "Failed to open key \"<path>\" for writing: <the system's text>" with
    // the system's code when it does not open, as TRegistry::OpenKeyForWriting words it.
    RegistryWatch(const std::string& path, RegistryView view, REGSAM access);

    // Asks for one signal of Changed() at the next change of a value of the key or of its
    // subkeys, or of a subkey's name (the key's deletion included). Call it again after each
    // signal. False when the key has been deleted since it was opened: no change will come.
    // Raises ERegistryException with the system's code when the system refuses otherwise.
    [[nodiscard]] bool Arm();

    // An auto-reset event, signalled once per Arm() when a change comes. Borrowed.
    HANDLE Changed() const { return changed.get(); }

private:
    std::string path;
    UniqueHkey key;
    UniqueHandle changed;
};
