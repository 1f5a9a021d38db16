#include "platform/os/file_ops.hpp"

#include <windows.h>

#include <algorithm>

#include "platform/base/path_text.hpp"
#include "platform/os/file_errors.hpp"
#include "platform/os/file_ranges.hpp"
#include "platform/os/system_error_win.hpp"
#include "platform/os/unique_handle_win.hpp"
#include "platform/os/wide_win.hpp"

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    // Windows maps these names to devices in any folder, and the system answers for them by
    // opening the device (a serial line, a printer port, a pipe) and reports an existing file.
    // The text alone tells them, for nothing; opening every path to ask its type instead would
    // cost seventy times the attributes under Wine (docs/performance.md), three times per runtime.
    if (NamesDevice(path)) return false;
    const std::wstring widePath = Widen(path);
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;

    // GetFileAttributesW describes a symbolic link or junction itself, not its target. Opening
    // it with no access rights follows it to the target without a sharing conflict; backup
    // semantics let the open succeed on a directory, which is then told by its attributes. A
    // link may also lead to a device, which is no file either.
    UniqueFile target(CreateFileW(widePath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!target || GetFileType(target.get()) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(target.get(), &information)) return false;
    return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

// FILE_SHARE_READ alone: others may read along, but no one may write meanwhile, and the open
// fails with a sharing violation while a writer has the file open. A device or a pipe may
// never end, or never answer; only a file on a disk is read.
UniqueFile OpenDiskFile(const std::string& path, uint64_t& size) {
    UniqueFile file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) RaiseFileOpenError(path, SystemErrorText(GetLastError()));
    if (GetFileType(file.get()) != FILE_TYPE_DISK) RaiseNotAFile(path);
    LARGE_INTEGER reported{};
    if (!GetFileSizeEx(file.get(), &reported)) RaiseFileOpenError(path, SystemErrorText(GetLastError()));
    size = static_cast<uint64_t>(reported.QuadPart);
    return file;
}

class FileRanges : public BoundedFileRanges {
public:
    FileRanges(const std::string& path, uint64_t maxBytes)
        : BoundedFileRanges(path, maxBytes), file(OpenDiskFile(path, size)) {}

private:
    size_t ReadAt(uint64_t offset, char* into, size_t count) override {
        size_t done = 0;
        while (done < count) {
            const uint64_t at = offset + done;
            OVERLAPPED position{};
            position.Offset = static_cast<DWORD>(at);
            position.OffsetHigh = static_cast<DWORD>(at >> 32);
            DWORD got = 0;
            const DWORD wanted = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
            if (!ReadFile(file.get(), into + done, wanted, &got, &position)) {
                if (GetLastError() == ERROR_HANDLE_EOF) break;
                RaiseFileReadError(path, SystemErrorText(GetLastError()));
            }
            if (got == 0) break;
            done += got;
        }
        return done;
    }

    UniqueFile file;
};

}  // namespace

std::string ReadFileBytes(const std::string& path, uint64_t maxBytes) {
    uint64_t size = 0;
    UniqueFile file = OpenDiskFile(path, size);
    if (size > maxBytes) RaiseFileTooLarge(path, maxBytes);

    std::string bytes;
    bytes.reserve(static_cast<size_t>(size));
    char buffer[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) {
            RaiseFileReadError(path, SystemErrorText(GetLastError()));
        }
        if (read == 0) return bytes;
        // The file may have grown since its size was taken.
        if (bytes.size() + read > maxBytes) RaiseFileTooLarge(path, maxBytes);
        bytes.append(buffer, read);
    }
}

std::unique_ptr<ByteSource> OpenFileRanges(const std::string& path, uint64_t maxBytes) {
    return std::make_unique<FileRanges>(path, maxBytes);
}
