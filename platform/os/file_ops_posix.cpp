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
    // stat, not lstat: a link counts by its target.
    if (stat(HostPath(path).c_str(), &status) != 0) return false;
    return !S_ISDIR(status.st_mode);
}

std::string ReadFileBytes(const std::string& path) {
    // POSIX has no share modes; the host build only stands in for Windows here.
    FileDescriptor file(open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) RaiseFileOpenError(path, std::strerror(errno));

    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            RaiseFileReadError(path, std::strerror(errno));
        }
        if (count == 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(count));
    }
}
