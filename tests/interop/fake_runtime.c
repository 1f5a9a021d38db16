/* A stand-in OpenXR runtime: just enough of the runtime interface for the loader to negotiate
 * with it and for an application to create an instance and ask for the runtime's name. Built
 * once per fake runtime, with FAKE_RUNTIME_NAME naming it, so an application can tell which one
 * the loader reached. */

#include <string.h>

#include <openxr/openxr.h>

#include "loader_interfaces.h"

#ifndef FAKE_RUNTIME_NAME
#error "FAKE_RUNTIME_NAME names the runtime"
#endif

/* A runtime may export its negotiation function under another name, which its manifest then
 * gives the loader in "functions". */
#ifndef FAKE_RUNTIME_NEGOTIATE_EXPORT
#define FAKE_RUNTIME_NEGOTIATE_EXPORT xrNegotiateLoaderRuntimeInterface
#endif

/* A runtime may import a function of another DLL, which the system must then find for the
 * loader to load the runtime at all. It is never called. */
#ifdef FAKE_RUNTIME_IMPORTS
int FAKE_RUNTIME_IMPORTS(void);
__declspec(dllexport) int fakeUsesDependency(void) { return FAKE_RUNTIME_IMPORTS(); }
#endif

/* The one instance this runtime hands out; the loader only needs a handle that is not null. */
static struct XrInstance_T {
    int unused;
} theInstance;

static XRAPI_ATTR XrResult XRAPI_CALL FakeEnumerateInstanceExtensionProperties(
    const char* layerName, uint32_t propertyCapacityInput, uint32_t* propertyCountOutput,
    XrExtensionProperties* properties) {
    (void)propertyCapacityInput;
    (void)properties;
    if (layerName != NULL) return XR_ERROR_API_LAYER_NOT_PRESENT;
    if (propertyCountOutput == NULL) return XR_ERROR_VALIDATION_FAILURE;
    *propertyCountOutput = 0;
    return XR_SUCCESS;
}

static XRAPI_ATTR XrResult XRAPI_CALL FakeCreateInstance(const XrInstanceCreateInfo* createInfo,
                                                         XrInstance* instance) {
    if (createInfo == NULL || createInfo->type != XR_TYPE_INSTANCE_CREATE_INFO || instance == NULL) {
        return XR_ERROR_VALIDATION_FAILURE;
    }
    /* The loader strips the extensions it handles itself; any left are unknown here. */
    if (createInfo->enabledExtensionCount != 0) return XR_ERROR_EXTENSION_NOT_PRESENT;
    *instance = &theInstance;
    return XR_SUCCESS;
}

static XRAPI_ATTR XrResult XRAPI_CALL FakeDestroyInstance(XrInstance instance) {
    return instance == &theInstance ? XR_SUCCESS : XR_ERROR_HANDLE_INVALID;
}

static XRAPI_ATTR XrResult XRAPI_CALL FakeGetInstanceProperties(XrInstance instance,
                                                                XrInstanceProperties* properties) {
    if (instance != &theInstance) return XR_ERROR_HANDLE_INVALID;
    if (properties == NULL || properties->type != XR_TYPE_INSTANCE_PROPERTIES) {
        return XR_ERROR_VALIDATION_FAILURE;
    }
    properties->runtimeVersion = XR_MAKE_VERSION(0, 0, 1);
    strncpy(properties->runtimeName, FAKE_RUNTIME_NAME, XR_MAX_RUNTIME_NAME_SIZE - 1);
    properties->runtimeName[XR_MAX_RUNTIME_NAME_SIZE - 1] = '\0';
    return XR_SUCCESS;
}

static XRAPI_ATTR XrResult XRAPI_CALL FakeGetInstanceProcAddr(XrInstance instance, const char* name,
                                                              PFN_xrVoidFunction* function) {
    (void)instance;
    if (name == NULL || function == NULL) return XR_ERROR_VALIDATION_FAILURE;
    *function = NULL;
    if (strcmp(name, "xrGetInstanceProcAddr") == 0) {
        *function = (PFN_xrVoidFunction)FakeGetInstanceProcAddr;
    } else if (strcmp(name, "xrEnumerateInstanceExtensionProperties") == 0) {
        *function = (PFN_xrVoidFunction)FakeEnumerateInstanceExtensionProperties;
    } else if (strcmp(name, "xrCreateInstance") == 0) {
        *function = (PFN_xrVoidFunction)FakeCreateInstance;
    } else if (strcmp(name, "xrDestroyInstance") == 0) {
        *function = (PFN_xrVoidFunction)FakeDestroyInstance;
    } else if (strcmp(name, "xrGetInstanceProperties") == 0) {
        *function = (PFN_xrVoidFunction)FakeGetInstanceProperties;
    }
    return *function != NULL ? XR_SUCCESS : XR_ERROR_FUNCTION_UNSUPPORTED;
}

/* The loader finds this export by name with GetProcAddress; it is the runtime's only one. */
__declspec(dllexport) XRAPI_ATTR XrResult XRAPI_CALL FAKE_RUNTIME_NEGOTIATE_EXPORT(
    const XrNegotiateLoaderInfo* loaderInfo, XrNegotiateRuntimeRequest* runtimeRequest) {
    if (loaderInfo == NULL || loaderInfo->structType != XR_LOADER_INTERFACE_STRUCT_LOADER_INFO ||
        loaderInfo->minInterfaceVersion > XR_CURRENT_LOADER_RUNTIME_VERSION ||
        loaderInfo->maxInterfaceVersion < XR_CURRENT_LOADER_RUNTIME_VERSION) {
        return XR_ERROR_INITIALIZATION_FAILED;
    }
    if (runtimeRequest == NULL || runtimeRequest->structType != XR_LOADER_INTERFACE_STRUCT_RUNTIME_REQUEST) {
        return XR_ERROR_INITIALIZATION_FAILED;
    }
    runtimeRequest->runtimeInterfaceVersion = XR_CURRENT_LOADER_RUNTIME_VERSION;
    runtimeRequest->runtimeApiVersion = XR_CURRENT_API_VERSION;
    runtimeRequest->getInstanceProcAddr = FakeGetInstanceProcAddr;
    return XR_SUCCESS;
}
