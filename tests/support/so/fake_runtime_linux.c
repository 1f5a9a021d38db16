/* A stand-in OpenXR runtime for Linux: enough of the runtime interface for Debian's loader to
 * negotiate with it and for openxr_runtime_list to create an instance and print its system.
 * The lister prints the system's name, not the runtime's, so the system carries
 * FAKE_RUNTIME_NAME. Built without FAKE_NEGOTIATE it exports only another function, and with
 * FAKE_NEEDS_HELPER it calls into libtolvane_helper.so, which the dynamic linker must find. */

#include <string.h>

#include <openxr/openxr.h>

#include "loader_interfaces.h"

#ifndef FAKE_RUNTIME_NAME
/* The build can set this per copy; the same text becomes both the runtime's and the system's name. */
#define FAKE_RUNTIME_NAME "Fake"
#endif

/* Only symbols marked this way are visible to the loader; the Fake functions are static and
   reached solely through the pointers handed out below. */
#define EXPORT __attribute__((visibility("default")))

#ifdef FAKE_NEEDS_HELPER
/* Not defined in this file, so the fake only loads when the dynamic linker finds the library that
   defines it. */
int tolvane_helper_value(void);
#endif

/* The one instance; its address is the only handle ever handed out, and every call that takes an
   instance compares against it. */
static struct XrInstance_T {
    int unused;
} theInstance;

/* Reports zero extensions, so capacity and properties are never touched; asking about any named
   layer fails. */
static XRAPI_ATTR XrResult XRAPI_CALL FakeEnumerateInstanceExtensionProperties(const char* layerName, uint32_t capacity,
                                                                               uint32_t* count,
                                                                               XrExtensionProperties* properties) {
    (void)capacity;
    (void)properties;
    if (layerName != NULL) return XR_ERROR_API_LAYER_NOT_PRESENT;
    if (count == NULL) return XR_ERROR_VALIDATION_FAILURE;
    *count = 0;
    return XR_SUCCESS;
}

/* The create info's contents are not read; each call returns the same handle, and destroying it
   frees nothing. */
static XRAPI_ATTR XrResult XRAPI_CALL FakeCreateInstance(const XrInstanceCreateInfo* info, XrInstance* instance) {
    if (info == NULL || instance == NULL) return XR_ERROR_VALIDATION_FAILURE;
    *instance = &theInstance;
    return XR_SUCCESS;
}

static XRAPI_ATTR XrResult XRAPI_CALL FakeDestroyInstance(XrInstance instance) {
    return instance == &theInstance ? XR_SUCCESS : XR_ERROR_HANDLE_INVALID;
}

static XRAPI_ATTR XrResult XRAPI_CALL FakeGetInstanceProperties(XrInstance instance, XrInstanceProperties* properties) {
    if (instance != &theInstance || properties == NULL) return XR_ERROR_VALIDATION_FAILURE;
    properties->runtimeVersion = XR_MAKE_VERSION(0, 0, 1);
    /* strncpy stops at size minus one and zero-pads a shorter name, so a name shorter than that
       ends terminated. */
    strncpy(properties->runtimeName, FAKE_RUNTIME_NAME, XR_MAX_RUNTIME_NAME_SIZE - 1);
    return XR_SUCCESS;
}

/* Always the same system id, which FakeGetSystemProperties is the only function to check. */
static XRAPI_ATTR XrResult XRAPI_CALL FakeGetSystem(XrInstance instance, const XrSystemGetInfo* info, XrSystemId* id) {
    if (instance != &theInstance || info == NULL || id == NULL) return XR_ERROR_VALIDATION_FAILURE;
    *id = 42;
    return XR_SUCCESS;
}

static XRAPI_ATTR XrResult XRAPI_CALL FakeGetSystemProperties(XrInstance instance, XrSystemId id,
                                                              XrSystemProperties* properties) {
    if (instance != &theInstance || id != 42 || properties == NULL) return XR_ERROR_VALIDATION_FAILURE;
    properties->systemId = id;
    properties->vendorId = 0xF00D;
#ifdef FAKE_NEEDS_HELPER
    /* Adding the helper's value forces a real call into the helper library whenever system
       properties are read. */
    properties->vendorId += (uint32_t)tolvane_helper_value();
#endif
    strncpy(properties->systemName, FAKE_RUNTIME_NAME, XR_MAX_SYSTEM_NAME_SIZE - 1);
    return XR_SUCCESS;
}

/* The instance is ignored, so lookups give the same answers before and after an instance exists;
   any name not listed yields NULL and XR_ERROR_FUNCTION_UNSUPPORTED. */
static XRAPI_ATTR XrResult XRAPI_CALL FakeGetInstanceProcAddr(XrInstance instance, const char* name,
                                                              PFN_xrVoidFunction* function) {
    (void)instance;
    if (name == NULL || function == NULL) return XR_ERROR_VALIDATION_FAILURE;
    *function = NULL;
    if (strcmp(name, "xrGetInstanceProcAddr") == 0) *function = (PFN_xrVoidFunction)FakeGetInstanceProcAddr;
    if (strcmp(name, "xrEnumerateInstanceExtensionProperties") == 0)
        *function = (PFN_xrVoidFunction)FakeEnumerateInstanceExtensionProperties;
    if (strcmp(name, "xrCreateInstance") == 0) *function = (PFN_xrVoidFunction)FakeCreateInstance;
    if (strcmp(name, "xrDestroyInstance") == 0) *function = (PFN_xrVoidFunction)FakeDestroyInstance;
    if (strcmp(name, "xrGetInstanceProperties") == 0) *function = (PFN_xrVoidFunction)FakeGetInstanceProperties;
    if (strcmp(name, "xrGetSystem") == 0) *function = (PFN_xrVoidFunction)FakeGetSystem;
    if (strcmp(name, "xrGetSystemProperties") == 0) *function = (PFN_xrVoidFunction)FakeGetSystemProperties;
    return *function != NULL ? XR_SUCCESS : XR_ERROR_FUNCTION_UNSUPPORTED;
}

#ifdef FAKE_NEGOTIATE
/* loaderInfo is only checked for null; the request reports the versions from the headers this was
   built against, and the lookup function is the loader's entry to everything else. */
EXPORT XRAPI_ATTR XrResult XRAPI_CALL xrNegotiateLoaderRuntimeInterface(const XrNegotiateLoaderInfo* loaderInfo,
                                                                         XrNegotiateRuntimeRequest* request) {
    if (loaderInfo == NULL || request == NULL) return XR_ERROR_INITIALIZATION_FAILED;
    request->runtimeInterfaceVersion = XR_CURRENT_LOADER_RUNTIME_VERSION;
    request->runtimeApiVersion = XR_CURRENT_API_VERSION;
    request->getInstanceProcAddr = FakeGetInstanceProcAddr;
    return XR_SUCCESS;
}
#else
/* Without the negotiation export the loader finds no entry point; referencing
   FakeGetInstanceProcAddr keeps the static functions in use in this build. */
EXPORT int xrStubOtherFunction(void) { return (int)(FakeGetInstanceProcAddr != NULL); }
#endif
