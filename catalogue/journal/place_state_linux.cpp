/*
 * Reads and writes file and link places with POSIX calls. ReadPlaceState uses lstat, so a link is
 * read as a link and never followed. WritePlaceState builds the new file or link under a temporary
 * name beside the target and renames it over, so the place holds either its old state or its new
 * one.
 */
#include "catalogue/journal/place_state.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/errors.hpp"
#include "platform/base/path_text.hpp"
#include "platform/os/durable_file.hpp"

namespace {

// 16 << 20 = 16777216 bytes, the most ReadPlainFile is asked to read of a file place.
constexpr uint64_t fileReadLimit = 16u << 20;

[[noreturn]] void RaiseWriteError(const std::string& what, const std::string& path, int error) {
    throw EFileWriteError("Unable to " + what + " \"" + path + "\": " + std::strerror(error), error);
}

const std::string& PathOf(const Place& place) {
    if (place.kind != PlaceKind::File)
        throw Exception("\"" + PlaceName(place) + "\" is a registry value, and Linux has no registry");
    return place.path;
}

// The process id in the name keeps two processes that write the same place from sharing one
// temporary.
std::string Temporary(const std::string& path) {
    return FolderOf(path) + "." + std::string(FileNameOf(path)) + ".tolvane-" + std::to_string(getpid());
}

void WriteFile(const std::string& path, const PlaceState& state) {
    // O_EXCL and O_NOFOLLOW make open fail on anything already at the temporary name, a link
    // included, rather than write through it; WritePlaceState unlinks any stale temporary first.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, state.mode & 07777);
    if (fd < 0) RaiseWriteError("create", path, errno);
    std::string_view rest = state.bytes;
    while (!rest.empty()) {
        const ssize_t written = write(fd, rest.data(), rest.size());
        // A write interrupted by a signal is retried, and a partial write only shortens `rest`.
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) {
            const int error = errno;
            close(fd);
            RaiseWriteError("write", path, error);
        }
        rest.remove_prefix(static_cast<size_t>(written));
    }
    // The umask took bits away from the mode the file was made with.
    const bool ok = fchmod(fd, state.mode & 07777) == 0 && fsync(fd) == 0;
    const int error = errno;
    close(fd);
    if (!ok) RaiseWriteError("write", path, error);
}

}  // namespace

PlaceState ReadPlaceState(const Place& place) {
    const std::string& path = PathOf(place);
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        throw Exception("Unable to read \"" + path + "\": " + std::strerror(errno));
    }
    PlaceState state;
    if (S_ISLNK(status.st_mode)) {
        // readlink neither terminates the text nor reports truncation, so the buffer is sized
        // beyond st_size and the returned length trims it.
        std::string target(static_cast<size_t>(status.st_size) + 256, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0) throw Exception("Unable to read the link \"" + path + "\": " + std::strerror(errno));
        target.resize(static_cast<size_t>(length));
        state.kind = StateKind::Link;
        state.target = target;
        return state;
    }
    if (!S_ISREG(status.st_mode))
        throw Exception("\"" + path + "\" is neither a file nor a link, and Tolvane never writes such a thing");
    state.kind = StateKind::File;
    state.bytes = ReadPlainFile(path, fileReadLimit).value_or(std::string());
    state.mode = status.st_mode & 07777;
    return state;
}

void CheckPlaceWritable(const Place& place) {
    const std::string folder = FolderOf(PathOf(place));
    // Creating and renaming inside the folder needs write and search permission on it. A bare file
    // name checks the current folder.
    if (access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0) RaiseWriteError("write into", folder, errno);
}

void WritePlaceState(const Place& place, const PlaceState& state) {
    const std::string& path = PathOf(place);
    if (state.kind == StateKind::Absent) {
        // Removing a place that is already gone counts as done.
        if (unlink(path.c_str()) != 0 && errno != ENOENT) RaiseWriteError("remove", path, errno);
        return;
    }
    if (state.kind == StateKind::Value) throw Exception("a file cannot hold a registry value");
    const std::string temporary = Temporary(path);
    unlink(temporary.c_str());
    if (state.kind == StateKind::Link) {
        if (symlink(state.target.c_str(), temporary.c_str()) != 0) RaiseWriteError("create the link", path, errno);
    } else {
        WriteFile(temporary, state);
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        RaiseWriteError("replace", path, error);
    }
}
