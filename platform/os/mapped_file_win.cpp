/*
 * Opens a file, maps all of it read-only and keeps a string_view on the view. The mapping and the
 * view outlive the file handle, which is closed when the constructor ends.
 */
#include "platform/os/mapped_file_win.hpp"

#include <windows.h>

#include "platform/base/errors.hpp"
#include "platform/os/system_error_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

[[noreturn]] void Fail(const std::string& path) {
    // GetLastError is read here, so Fail must be called straight after the call that failed.
    throw EFileOpenError("Unable to open file \"" + path + "\": " + SystemErrorText(GetLastError()));
}

}  // namespace

MappedFile::MappedFile(const std::string& path) {
    const UniqueFile file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) Fail(path);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) Fail(path);
    if (size.QuadPart == 0) return;  // a mapping of nothing is refused; there is nothing to read
    mapping.reset(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping) Fail(path);
    const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) Fail(path);
    bytes = std::string_view(static_cast<const char*>(view), static_cast<size_t>(size.QuadPart));
}

MappedFile::~MappedFile() {
    // An empty file leaves bytes empty and maps no view. The mapping handle is closed after this
    // by its UniqueHandle.
    if (!bytes.empty()) UnmapViewOfFile(bytes.data());
}
