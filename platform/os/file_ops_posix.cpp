#include "platform/os/file_ops.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/os/file_errors.hpp"
#include "platform/os/file_ranges.hpp"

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
    int release() { return std::exchange(fd, -1); }

private:
    int fd;
};

// A regular file opened for reading, and its size. Without O_NONBLOCK, opening a FIFO would
// wait for a writer.
int OpenRegularFile(const std::string& path, uint64_t& size) {
    FileDescriptor file(open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) RaiseFileOpenError(path, std::strerror(errno));
    struct stat status;
    if (fstat(file.get(), &status) != 0) RaiseFileOpenError(path, std::strerror(errno));
    if (!S_ISREG(status.st_mode)) RaiseNotAFile(path);
    size = static_cast<uint64_t>(status.st_size);
    return file.release();
}

class FileRanges : public BoundedFileRanges {
public:
    FileRanges(const std::string& path, uint64_t maxBytes)
        : BoundedFileRanges(path, maxBytes), file(OpenRegularFile(path, size)) {}

private:
    size_t ReadAt(uint64_t offset, char* into, size_t count) override {
        size_t done = 0;
        while (done < count) {
            const ssize_t got = pread(file.get(), into + done, count - done, static_cast<off_t>(offset + done));
            if (got < 0) {
                if (errno == EINTR) continue;
                RaiseFileReadError(path, std::strerror(errno));
            }
            if (got == 0) break;
            done += static_cast<size_t>(got);
        }
        return done;
    }

    FileDescriptor file;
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
    // POSIX has no share modes; the host build only stands in for Windows here.
    uint64_t size = 0;
    FileDescriptor file(OpenRegularFile(path, size));
    if (size > maxBytes) RaiseFileTooLarge(path, maxBytes);

    std::string bytes;
    bytes.reserve(static_cast<size_t>(size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            RaiseFileReadError(path, std::strerror(errno));
        }
        if (count == 0) return bytes;
        // The file may have grown since its size was taken, or be a pseudo-file whose size says nothing.
        if (bytes.size() + static_cast<size_t>(count) > maxBytes) RaiseFileTooLarge(path, maxBytes);
        bytes.append(buffer, static_cast<size_t>(count));
    }
}

std::unique_ptr<ByteSource> OpenFileRanges(const std::string& path, uint64_t maxBytes) {
    return std::make_unique<FileRanges>(path, maxBytes);
}
