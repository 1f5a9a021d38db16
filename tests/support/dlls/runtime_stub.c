/* A library with the outward shape of an OpenXR runtime, for tests that inspect library files:
 * built for x64 and for x86, exporting the loader's negotiation function, the same function
 * under its decorated __stdcall name (what a 32-bit build without a .def file exports), or only
 * another function. The 32-bit builds are never loaded: nothing on these machines can run them.
 * The function always refuses, so that even a loader that reaches it gets no runtime. */

#if defined(STUB_NEGOTIATE)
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
