/*
 * Reads, expands and sets the process's environment variables through the wide Win32 functions,
 * converting with Widen and Narrow. The two readers start with a guessed buffer and grow it to the
 * size the system reports until the result fits.
 */
#include "platform/os/environment_win.hpp"

#include <windows.h>

#include <vector>

#include "platform/base/errors.hpp"
#include "platform/os/system_error_win.hpp"
#include "platform/os/wide_win.hpp"

std::optional<std::string> EnvironmentVariable(const std::string& name) {
    const std::wstring wideName = Widen(name);
    std::vector<wchar_t> buffer(256);
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(wideName.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        // 0 is both "not set" and "set to nothing"; only the error code tells them apart.
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        // When the value fits, the length comes back without its null; when it does not, the size
        // needed with the null comes back. For example, a 300-character value first returns 301,
        // and after the resize the call returns 300.
        if (length < buffer.size()) return Narrow(std::wstring_view(buffer.data(), length));
        buffer.resize(length);  // the size it needs, its null included
    }
}

std::string ExpandEnvironmentText(const std::string& text) {
    const std::wstring wide = Widen(text);
    std::vector<wchar_t> buffer(wide.size() + 256);
    for (;;) {
        const DWORD needed = ExpandEnvironmentStringsW(wide.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        // A failed expansion leaves the text as it was.
        if (needed == 0) return text;
        // The count includes the terminating null, which is dropped.
        if (needed <= buffer.size()) return Narrow(std::wstring_view(buffer.data(), needed - 1));
        buffer.resize(needed);
    }
}

// SetEnvironmentVariableW is always given a value, so this sets the variable and never removes it.
void SetProcessVariable(const std::string& name, const std::string& value) {
    if (!SetEnvironmentVariableW(Widen(name).c_str(), Widen(value).c_str()))
        throw Exception("Failed to set " + name + ": " + SystemErrorText(GetLastError()));
}
