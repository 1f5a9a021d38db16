/*
 * Implements the durable-file functions with POSIX calls. Every open goes through OpenPlain, which
 * adds O_NOFOLLOW and then requires fstat to report a regular file, so a link, folder, FIFO or
 * device under the name raises instead of being used. WriteAll writes every byte and then calls
 * fsync. AppendDurably uses it directly, while ReplaceDurably writes a temporary file beside the
 * target and renames it over the target. Descriptor closes its descriptor when its scope ends,
 * also when Raise throws.
 */
#include "platform/os/durable_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/errors.hpp"

namespace {

[[noreturn]] void Raise(const std::string& what, const std::string& path, const std::string& reason) {
    throw Exception("Unable to " + what + " \"" + path + "\": " + reason);
}

const char* const notRegular = "it is not a regular file (a link, a folder or a device)";

// Owns one descriptor and closes it on destruction; a negative one is never closed. Copying is
// deleted, so no descriptor is closed twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

// write may take fewer bytes than offered, so the loop advances by what it took and retries after
// EINTR. The function returns only after fsync succeeds.
void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            Raise("write", path, std::strerror(errno));
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    if (fsync(fd) != 0) Raise("write", path, std::strerror(errno));
}

// O_NOFOLLOW refuses a link as the last part of the name; the fstat refuses what is no file,
// and O_NONBLOCK keeps a FIFO from waiting for a writer before that.
int OpenPlain(const std::string& path, int flags, const std::string& what) {
    // The mode 0600 matters only when O_CREAT makes the file.
    const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        // O_NOFOLLOW reports a link as the last name part with ELOOP, which is worded here as not
        // a regular file.
        if (errno == ELOOP) Raise(what, path, notRegular);
        Raise(what, path, std::strerror(errno));
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        // The descriptor is not yet owned by a Descriptor, so it is closed by hand before raising.
        close(fd);
        Raise(what, path, notRegular);
    }
    return fd;
}

}  // namespace

// lstat tells a missing name (nullopt) apart from a link or other non-file without opening it.
// OpenPlain checks again, since the name can change between the two calls.
std::optional<std::string> ReadPlainFile(const std::string& path, uint64_t maxBytes) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return std::nullopt;
        Raise("read", path, std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) Raise("read", path, notRegular);
    Descriptor file(OpenPlain(path, O_RDONLY, "read"));
    if (fstat(file.get(), &status) != 0) Raise("read", path, std::strerror(errno));
    // The limit is shown in whole MiB, rounded down; for example, 16777216 gives "16 MiB".
    const std::string tooLarge = "the file is larger than " + std::to_string(maxBytes >> 20) + " MiB";
    if (static_cast<uint64_t>(status.st_size) > maxBytes) Raise("read", path, tooLarge);
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            Raise("read", path, std::strerror(errno));
        }
        if (count == 0) return bytes;
        // The file can grow after the fstat, so the bound is checked again against the bytes
        // actually read.
        if (bytes.size() + static_cast<size_t>(count) > maxBytes) Raise("read", path, tooLarge);
        bytes.append(buffer, static_cast<size_t>(count));
    }
}

void AppendDurably(const std::string& path, std::string_view bytes) {
    Descriptor file(OpenPlain(path, O_WRONLY | O_APPEND | O_CREAT, "write"));
    WriteAll(file.get(), bytes, path);
}

void ReplaceDurably(const std::string& path, std::string_view bytes) {
    // For example, "state.json" written by process 4242 uses "state.json.new-4242". A leftover
    // from an earlier process with the same id is unlinked first, so that O_EXCL can create the
    // file fresh.
    const std::string temporary = path + ".new-" + std::to_string(getpid());
    unlink(temporary.c_str());
    {
        Descriptor file(OpenPlain(temporary, O_WRONLY | O_CREAT | O_EXCL, "write"));
        WriteAll(file.get(), bytes, temporary);
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        Raise("replace", path, std::strerror(error));
    }
}

// The search starts at 1 so that the leading '/' of an absolute path makes no empty part. For
// example, "/a/b" makes "/a" and then "/a/b", each with mode 0700, and an existing part is passed
// over. The final lstat refuses a link or file under the full name.
void MakePlainFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) Raise("create the folder", part, std::strerror(errno));
        if (slash == std::string::npos) break;
    }
    struct stat status;
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        Raise("create the folder", folder, "something else than a folder has its name (a link or a file)");
}
