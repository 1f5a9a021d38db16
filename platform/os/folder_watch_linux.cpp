/*
 * Blocks the stop signals and reads them from a signalfd, and reads folder changes from a
 * non-blocking inotify descriptor; Wait polls both with no timeout. The constructor must have run
 * before Wait. The destructor closes both descriptors and unblocks the signals, so they act on the
 * process again.
 */
#include "platform/os/folder_watch.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/errors.hpp"

namespace {

// Besides changes to entries, IN_DELETE_SELF and IN_MOVE_SELF report the watched folder itself
// being deleted or moved.
constexpr uint32_t changes = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB |
                             IN_DELETE_SELF | IN_MOVE_SELF;

sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

[[noreturn]] void Fail(const char* what) { throw Exception(std::string(what) + ": " + std::strerror(errno)); }

}  // namespace

FolderWatch::FolderWatch(const std::vector<std::string>& folders) {
    const sigset_t set = StopSignals();
    if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) Fail("Cannot block the stop signals");
    signals = signalfd(-1, &set, SFD_CLOEXEC);
    if (signals < 0) Fail("Cannot wait for the stop signals");
    inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify < 0) {
        // A constructor that throws runs no destructor, so the signalfd is closed here by hand.
        close(signals);
        Fail("Cannot watch the folders (inotify)");
    }
    // A folder that does not exist yet cannot be watched; one made later is not seen.
    for (const std::string& folder : folders) inotify_add_watch(inotify, folder.c_str(), changes | IN_ONLYDIR);
}

FolderWatch::~FolderWatch() {
    close(inotify);
    close(signals);
    const sigset_t set = StopSignals();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

std::optional<std::string> FolderWatch::Wait() {
    pollfd waits[] = {{signals, POLLIN, 0}, {inotify, POLLIN, 0}};
    for (;;) {
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            Fail("Cannot wait for a change of the folders");
        }
        // A stop comes first, whatever else is waiting.
        if (waits[0].revents & POLLIN) {
            signalfd_siginfo info{};
            // A short read reports no signal; the loop then looks at the folders or polls again.
            if (read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
                switch (info.ssi_signo) {
                case SIGINT: return "SIGINT (Ctrl+C)";
                case SIGHUP: return "SIGHUP";
                default: return "SIGTERM";
                }
            }
        }
        if (waits[1].revents & POLLIN) {
            alignas(inotify_event) char buffer[8192];
            // The descriptor is non-blocking, so the loop ends when read finds nothing left,
            // instead of blocking.
            while (read(inotify, buffer, sizeof buffer) > 0) {
            }
            return std::nullopt;
        }
    }
}
