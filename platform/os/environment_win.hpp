#pragma once
// The process's environment variables, read through the wide functions.

#include <optional>
#include <string>

// The variable's value; nullopt when it is not set. EnvironmentVariable("SystemRoot") ==
// "C:\\Windows" on most machines.
std::optional<std::string> EnvironmentVariable(const std::string& name);

// `text` with each %NAME% replaced by that variable's value, as ExpandEnvironmentStringsW does;
// references to unset variables stay as written.
std::string ExpandEnvironmentText(const std::string& text);

// Sets the variable in this process's environment, which every program it starts from then on
// inherits. Raises Exception with the system's text when the system refuses.
void SetProcessVariable(const std::string& name, const std::string& value);
