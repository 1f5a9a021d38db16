#pragma once

#include <windows.h>

#include <string>

// The system's text for an error code, from its message table in the user's default language,
// without the final line break: SystemErrorText(5) == "Access denied." on an English system.
std::string SystemErrorText(DWORD code);
