#pragma once
// Waiting for a change in a few folders, or for a request to stop, without polling: inotify on
// the folders and a signalfd for SIGINT, SIGTERM and SIGHUP, which are blocked for the process
// while the watch exists (so they end the wait, not the process).

#include <optional>
#include <string>
#include <vector>

class FolderWatch {
public:
    // Watches each folder of `folders` that exists for entries made, replaced, moved, deleted or
    // written. Raises Exception with the system's text when inotify or the signals cannot be set up.
    explicit FolderWatch(const std::vector<std::string>& folders);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Waits until something changed in a watched folder (then drains every event waiting, so a
    // burst of them counts once) or a stop signal came; returns the signal's name ("SIGTERM")
    // for a stop, nullopt for a change.
    std::optional<std::string> Wait();

private:
    int inotify = -1;
    int signals = -1;
};
