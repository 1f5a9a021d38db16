#include "panel/change_watch_win.hpp"

#include <string>

#include "platform/os/wide_win.hpp"

namespace {

constexpr DWORD notifyFilter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;

}  // namespace

ChangeWatch::ChangeWatch() {
    struct Place {
        HKEY root;
        const char* path;
        REGSAM view;
    };
    const char* openXr = "Software\\Khronos\\OpenXR\\1";
    const Place places[] = {
        {HKEY_LOCAL_MACHINE, openXr, KEY_WOW64_64KEY},
        {HKEY_LOCAL_MACHINE, openXr, KEY_WOW64_32KEY},
        {HKEY_CURRENT_USER, openXr, 0},
        {HKEY_CURRENT_USER, "Environment", 0},
        {HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", 0},
    };
    for (const Place& place : places)
        keys.push_back({place.root, place.path, place.view, {}, UniqueHandle(CreateEventW(nullptr, FALSE, FALSE, nullptr)), false});
    Arm();
}

void ChangeWatch::Open(Watched& watched) {
    // The key itself, or the nearest key above it that exists: its subtree holds the key's
    // creation.
    std::string path = watched.path;
    for (;;) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(watched.root, Widen(path).c_str(), 0, KEY_NOTIFY | watched.view, &key) == ERROR_SUCCESS) {
            watched.key.reset(key);
            watched.exact = path == watched.path;
            return;
        }
        const size_t separator = path.rfind('\\');
        if (separator == std::string::npos) {
            if (path.empty()) return;
            path.clear();
        } else {
            path.resize(separator);
        }
    }
}

std::vector<HANDLE> ChangeWatch::Events() const {
    std::vector<HANDLE> events;
    for (const Watched& watched : keys) events.push_back(watched.changed.get());
    return events;
}

void ChangeWatch::Arm() {
    for (Watched& watched : keys) {
        // A key above the one wanted is opened anew each time, in case the key now exists;
        // a key deleted since it was opened no longer signals, and is opened anew too.
        if (!watched.exact || !watched.key) Open(watched);
        if (!watched.key) continue;
        LONG armed = RegNotifyChangeKeyValue(watched.key.get(), TRUE, notifyFilter, watched.changed.get(), TRUE);
        if (armed == ERROR_KEY_DELETED) {
            Open(watched);
            if (watched.key) RegNotifyChangeKeyValue(watched.key.get(), TRUE, notifyFilter, watched.changed.get(), TRUE);
        }
    }
}
