/*
 * Sets one environment variable of this process for the fixture's life. The constructor reads the
 * old value through Value before overwriting it. The destructor writes that old value back, or
 * deletes the variable when there was none.
 */
#include "tests/support/environment_variable_win.hpp"

#include <windows.h>

#include <vector>

#include "platform/os/wide_win.hpp"

ScopedVariable::ScopedVariable(const std::string& name, const std::string& value)
    : name(name), previous(Value(name)) {
    SetEnvironmentVariableW(Widen(name).c_str(), Widen(value).c_str());
}

ScopedVariable::~ScopedVariable() {
    // A null value deletes the variable, so a variable that was unset before the fixture ends
    // unset again.
    SetEnvironmentVariableW(Widen(name).c_str(), previous ? Widen(*previous).c_str() : nullptr);
}

std::optional<std::string> ScopedVariable::Value(const std::string& name) {
    std::vector<wchar_t> buffer(32768);  // the most a variable can hold
    // A variable set to the empty string also makes the call return 0, so the error is cleared
    // first. Only a real not-found then means nullopt, and an empty value reads as "".
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(Widen(name).c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return Narrow(std::wstring_view(buffer.data(), length));
}
