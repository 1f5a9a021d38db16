/* A stand-in OpenXR API layer that passes every call on to the next one down the chain. One
 * DLL serves as every test layer: each copy is loaded as a module of its own, so each keeps its
 * own next link, and the loader's log names the layer by its manifest's name. */

#include <openxr/openxr.h>

#include "loader_interfaces.h"

/* The loader may ask for functions before it has an instance; the next layer's
 * xrGetInstanceProcAddr answers those as well. */
static PFN_xrGetInstanceProcAddr nextGetInstanceProcAddr;

static XRAPI_ATTR XrResult XRAPI_CALL LayerGetInstanceProcAddr(XrInstance instance, const char* name,
                                                               PFN_xrVoidFunction* function) {
    if (nextGetInstanceProcAddr == NULL) return XR_ERROR_HANDLE_INVALID;
    return nextGetInstanceProcAddr(instance, name, function);
}

static XRAPI_ATTR XrResult XRAPI_CALL LayerCreateApiLayerInstance(const XrInstanceCreateInfo* info,
                                                                  const XrApiLayerCreateInfo* layerInfo,
                                                                  XrInstance* instance) {
    if (layerInfo == NULL || layerInfo->nextInfo == NULL) return XR_ERROR_INITIALIZATION_FAILED;
    const XrApiLayerNextInfo* next = layerInfo->nextInfo;
    nextGetInstanceProcAddr = next->nextGetInstanceProcAddr;
    XrApiLayerCreateInfo forNext = *layerInfo;
    forNext.nextInfo = next->next;
    return next->nextCreateApiLayerInstance(info, &forNext, instance);
}

__declspec(dllexport) XRAPI_ATTR XrResult XRAPI_CALL xrNegotiateLoaderApiLayerInterface(
    const XrNegotiateLoaderInfo* loaderInfo, const char* layerName, XrNegotiateApiLayerRequest* request) {
    (void)layerName;
    if (loaderInfo == NULL || loaderInfo->structType != XR_LOADER_INTERFACE_STRUCT_LOADER_INFO ||
        loaderInfo->minInterfaceVersion > XR_CURRENT_LOADER_API_LAYER_VERSION ||
        loaderInfo->maxInterfaceVersion < XR_CURRENT_LOADER_API_LAYER_VERSION) {
        return XR_ERROR_INITIALIZATION_FAILED;
    }
    if (request == NULL || request->structType != XR_LOADER_INTERFACE_STRUCT_API_LAYER_REQUEST) {
        return XR_ERROR_INITIALIZATION_FAILED;
    }
    request->layerInterfaceVersion = XR_CURRENT_LOADER_API_LAYER_VERSION;
    request->layerApiVersion = XR_CURRENT_API_VERSION;
    request->getInstanceProcAddr = LayerGetInstanceProcAddr;
    request->createApiLayerInstance = LayerCreateApiLayerInstance;
    return XR_SUCCESS;
}
