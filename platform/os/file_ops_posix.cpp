#include "platform/os/file_ops.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/os/file_errors.hpp"

namespace {

// The reader builds Windows paths with backslashes; on the host they are separators too, so
// that the same paths name the same files in the native tests.
std::string HostPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

}  // namespace

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat status;
    // stat, not lstat: a link counts by its target. Devices, FIFOs and sockets are no files,
    // as on Windows.
    if (stat(HostPath(path).c_str(), &status) != 0) return false;
    return S_ISREG(status.st_mode);
}

std::string ReadFileBytes(const std::string& path, uint64_t maxBytes) {
    // POSIX has no share modes; the host build only stands in for Windows here. Without
    // O_NONBLOCK, opening a FIFO would wait for a writer.
    FileDescriptor file(open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) RaiseFileOpenError(path, std::strerror(errno));
    struct stat status;
    if (fstat(file.get(), &status) != 0) RaiseFileOpenError(path, std::strerror(errno));
    if (!S_ISREG(status.st_mode)) RaiseNotAFile(path);
    if (static_cast<uint64_t>(status.st_size) > maxBytes) RaiseFileTooLarge(path, maxBytes);

    std::string bytes;
    bytes.reserve(static_cast<size_t>(status.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            RaiseFileReadError(path, std::strerror(errno));
        }
        if (count == 0) return bytes;
        // The file may have grown since its size was taken.
        if (bytes.size() + static_cast<size_t>(count) > maxBytes) RaiseFileTooLarge(path, maxBytes);
        bytes.append(buffer, static_cast<size_t>(count));
    }
}
