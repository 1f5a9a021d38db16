#pragma once

#include <string>

// The full path of the running executable, as the system reports it for the process's module.
std::string ModuleFileName();
