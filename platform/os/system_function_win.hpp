#pragma once
// A function of a system DLL looked up when first needed, for a program that should not pay for
// loading the DLL at its start (the shell, the common dialogs). Null when the DLL or the function
// is not there.
//
//     using Shell = BOOL(WINAPI*)(SHELLEXECUTEINFOW*);
//     static const Shell shellExecuteEx = LoadSystemFunction<Shell>(L"shell32.dll", "ShellExecuteExW");

#include <windows.h>

template <typename Function>
Function LoadSystemFunction(const wchar_t* library, const char* name) {
    const HMODULE module = LoadLibraryW(library);
    if (!module) return nullptr;
    // Through void (*)(), the one function pointer type every other converts to without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}
