#pragma once
// Where the OpenXR loader keeps its runtime registrations, both under HKEY_LOCAL_MACHINE.

inline constexpr const char* ActiveRuntimeKey = "Software\\Khronos\\OpenXR\\1";
inline constexpr const char* AvailableRuntimesKey = "Software\\Khronos\\OpenXR\\1\\AvailableRuntimes";
inline constexpr const char* ActiveRuntimeValue = "ActiveRuntime";
