#include "platform/os/file_ops.hpp"

#include <windows.h>

#include "platform/os/file_errors.hpp"
#include "platform/os/system_error_win.hpp"
#include "platform/os/unique_handle_win.hpp"
#include "platform/os/wide_win.hpp"

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    const std::wstring widePath = Widen(path);
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;

    // GetFileAttributesW describes a symbolic link or junction itself, not its target. Opening
    // it with no access rights follows it to the target without a sharing conflict; backup
    // semantics let the open succeed on a directory, which is then told by its attributes.
    UniqueFile target(CreateFileW(widePath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!target) return false;
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(target.get(), &information)) return false;
    return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ReadFileBytes(const std::string& path) {
    // FILE_SHARE_READ alone: others may read along, but no one may write meanwhile, and the
    // open fails with a sharing violation while a writer has the file open.
    UniqueFile file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) RaiseFileOpenError(path, SystemErrorText(GetLastError()));

    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) {
            RaiseFileReadError(path, SystemErrorText(GetLastError()));
        }
        if (read == 0) return bytes;
        bytes.append(buffer, read);
    }
}
