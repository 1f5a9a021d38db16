/*
 * Implements the durable-file functions with Win32 calls. OpenPlain refuses DOS device names by
 * their text, opens with FILE_FLAG_OPEN_REPARSE_POINT so that a link or junction is opened itself
 * rather than followed, and then requires a disk file with neither the reparse-point nor the
 * directory attribute. WriteAll writes in pieces of at most 1 MiB and then calls FlushFileBuffers.
 * ReplaceDurably writes a temporary file and moves it over the target with write-through.
 * UniqueFile closes each handle when its scope ends, also when Raise throws.
 */
#include "platform/os/durable_file.hpp"

#include <windows.h>

#include <algorithm>

#include "platform/base/errors.hpp"
#include "platform/base/path_text.hpp"
#include "platform/os/system_error_win.hpp"
#include "platform/os/unique_handle_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

[[noreturn]] void Raise(const std::string& what, const std::string& path, const std::string& reason) {
    throw Exception("Unable to " + what + " \"" + path + "\": " + reason);
}

[[noreturn]] void RaiseSystem(const std::string& what, const std::string& path) {
    Raise(what, path, SystemErrorText(GetLastError()));
}

const char* const notRegular = "it is not a regular file (a link, a folder or a device)";

// Plain means that both the reparse-point bit and the directory bit are clear.
bool IsPlain(DWORD attributes) {
    return (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// The open itself never follows a link or a junction (FILE_FLAG_OPEN_REPARSE_POINT opens the
// link); what it opened must then be a plain file on a disk. DOS device names are refused by
// their text, since opening them opens the device.
UniqueFile OpenPlain(const std::string& path, DWORD access, DWORD disposition, const std::string& what) {
    if (NamesDevice(path)) Raise(what, path, notRegular);
    // With FILE_SHARE_READ, others may read the file while it is open but may not write to it.
    UniqueFile file(CreateFileW(Widen(path).c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) RaiseSystem(what, path);
    BY_HANDLE_FILE_INFORMATION information;
    // GetFileType reports a pipe or a character device as something other than FILE_TYPE_DISK, and
    // those are refused here.
    if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &information) ||
        !IsPlain(information.dwFileAttributes))
        Raise(what, path, notRegular);
    return file;
}

void WriteAll(HANDLE file, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        // Each piece is capped at 1 MiB so its size fits in a DWORD. For example, 3.5 MiB takes
        // four WriteFile calls.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) RaiseSystem("write", path);
        bytes.remove_prefix(written);
    }
    if (!FlushFileBuffers(file)) RaiseSystem("write", path);
}

}  // namespace

std::optional<std::string> ReadPlainFile(const std::string& path, uint64_t maxBytes) {
    // A device name skips GetFileAttributesW, since asking would touch the device; OpenPlain then
    // refuses it by its name.
    const DWORD attributes = NamesDevice(path) ? FILE_ATTRIBUTE_DEVICE : GetFileAttributesW(Widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A missing file and a missing folder on the way to it both count as nothing having that
        // name.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        Raise("read", path, SystemErrorText(error));
    }
    if (!IsPlain(attributes)) Raise("read", path, notRegular);
    UniqueFile file = OpenPlain(path, GENERIC_READ, OPEN_EXISTING, "read");
    // The limit is shown in whole MiB, rounded down.
    const std::string tooLarge = "the file is larger than " + std::to_string(maxBytes >> 20) + " MiB";
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) RaiseSystem("read", path);
    if (static_cast<uint64_t>(size.QuadPart) > maxBytes) Raise("read", path, tooLarge);
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr)) RaiseSystem("read", path);
        if (count == 0) return bytes;
        // The bound is checked again against the bytes actually read, not only against the size
        // reported at open.
        if (bytes.size() + count > maxBytes) Raise("read", path, tooLarge);
        bytes.append(buffer, count);
    }
}

void AppendDurably(const std::string& path, std::string_view bytes) {
    UniqueFile file = OpenPlain(path, FILE_APPEND_DATA, OPEN_ALWAYS, "write");
    WriteAll(file.get(), bytes, path);
}

void ReplaceDurably(const std::string& path, std::string_view bytes) {
    // A leftover file from an earlier process with the same id is deleted first, so that
    // CREATE_NEW can succeed.
    const std::string temporary = path + ".new-" + std::to_string(GetCurrentProcessId());
    DeleteFileW(Widen(temporary).c_str());
    {
        UniqueFile file = OpenPlain(temporary, GENERIC_WRITE, CREATE_NEW, "write");
        WriteAll(file.get(), bytes, temporary);
    }
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to the
    // disk. On failure the temporary file is deleted.
    if (!MoveFileExW(Widen(temporary).c_str(), Widen(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(Widen(temporary).c_str());
        Raise("replace", path, SystemErrorText(error));
    }
}

// Makes each part from after the root onward. For example, "C:\data\logs" starts at index 3 and
// makes "C:\data" and then "C:\data\logs". "\\srv\share\x" starts at index 12, past the share, so
// only the whole path is made.
void MakePlainFolders(const std::string& folder) {
    // Past the drive ("C:\") or the server and share ("\\server\share\"), each part in turn.
    size_t start = folder.rfind(':', 2) != std::string::npos ? 3 : 0;
    if (folder.rfind("\\\\", 0) == 0) start = folder.find('\\', folder.find('\\', 2) + 1) + 1;
    for (size_t slash = folder.find_first_of("\\/", start);; slash = folder.find_first_of("\\/", slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // An empty part comes from a path that begins with a separator, and a part ending in ':'
        // is a bare drive; neither can be created.
        if (!part.empty() && part.back() != ':' && !CreateDirectoryW(Widen(part).c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            RaiseSystem("create the folder", part);
        if (slash == std::string::npos) break;
    }
    // A junction or link to a folder carries the reparse-point bit and is refused like a file.
    const DWORD attributes = GetFileAttributesW(Widen(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        Raise("create the folder", folder, "something else than a folder has its name (a link or a file)");
}
