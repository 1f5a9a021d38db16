/* A library with the outward shape of an OpenXR runtime, for tests that inspect library files:
 * built for x64 and for x86, exporting the loader's negotiation function, the same function
 * under its decorated __stdcall name (what a 32-bit build without a .def file exports), or only
 * another function, or an API layer's negotiation function. The 32-bit builds are never loaded:
 * nothing on these machines can run them. The function always refuses, so that even a loader that reaches it gets no runtime. Built with
 * STUB_MARKS_LOAD, the library leaves a file "<its path>.loaded" when a process loads it, so
 * that a test can tell whether anything loaded it. Built with STUB_IMPORTS naming a function of
 * another DLL (linked with it), the library imports that DLL. */

#ifdef STUB_MARKS_LOAD
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t path[MAX_PATH + 8];
        const DWORD length = GetModuleFileNameW(instance, path, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            lstrcatW(path, L".loaded");
            HANDLE marker = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
            if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
        }
    }
    return TRUE;
}
#endif

#if defined(STUB_LAYER)
/* An API layer's negotiation function instead of a runtime's. */
__declspec(dllexport) int xrNegotiateLoaderApiLayerInterface(const void* loaderInfo, const char* name, void* request) {
    (void)loaderInfo;
    (void)name;
    (void)request;
    return -1;
}
#elif defined(STUB_NEGOTIATE)
__declspec(dllexport) int xrNegotiateLoaderRuntimeInterface(const void* loaderInfo, void* runtimeRequest) {
    (void)loaderInfo;
    (void)runtimeRequest;
    return -1; /* XR_ERROR_VALIDATION_FAILURE */
}
#elif defined(STUB_NEGOTIATE_DECORATED)
__declspec(dllexport) int __stdcall xrNegotiateLoaderRuntimeInterface(const void* loaderInfo, void* runtimeRequest) {
    (void)loaderInfo;
    (void)runtimeRequest;
    return -1;
}
#else
__declspec(dllexport) int xrStubOtherFunction(void) { return 0; }
#endif

#ifdef STUB_IMPORTS
int STUB_IMPORTS(void);
__declspec(dllexport) int xrStubUsesDependency(void) { return STUB_IMPORTS(); }
#endif
