#include "platform/os/file_ops.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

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

class FileRanges : public ByteSource {
public:
    FileRanges(const std::string& path, uint64_t maxBytes)
        : path(path), maxBytes(maxBytes), file(OpenRegularFile(path, size)) {}

    uint64_t Size() const override { return size; }

    std::string Read(uint64_t offset, uint64_t count) override {
        if (offset >= size) return "";
        count = std::min(count, size - offset);
        if (count > maxBytes - used) RaiseReadBoundPassed(path, maxBytes);
        used += count;
        std::string bytes(static_cast<size_t>(count), '\0');
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = pread(file.get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
            if (got < 0) {
                if (errno == EINTR) continue;
                RaiseFileReadError(path, std::strerror(errno));
            }
            if (got == 0) break;  // shrunk since it was opened
            done += static_cast<size_t>(got);
        }
        bytes.resize(done);
        return bytes;
    }

private:
    std::string path;
    uint64_t maxBytes;
    uint64_t used = 0;
    uint64_t size = 0;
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
