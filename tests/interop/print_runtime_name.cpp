// An OpenXR application reduced to what shows which runtime the loader found: it creates an
// instance and prints the runtime's name on one line, exit code 0. When the loader reaches no
// runtime it prints "xrCreateInstance: <XrResult>" (for instance "xrCreateInstance: -51" for
// XR_ERROR_RUNTIME_UNAVAILABLE) to standard error and ends with exit code 1.

#include <openxr/openxr.h>

#include <cstdio>
#include <cstring>

namespace {

int Fail(const char* call, XrResult result) {
    std::fprintf(stderr, "%s: %d\n", call, static_cast<int>(result));
    return 1;
}

}  // namespace

int main() {
    XrInstanceCreateInfo createInfo{};
    createInfo.type = XR_TYPE_INSTANCE_CREATE_INFO;
    std::strcpy(createInfo.applicationInfo.applicationName, "print_runtime_name");
    createInfo.applicationInfo.apiVersion = XR_CURRENT_API_VERSION;

    XrInstance instance = XR_NULL_HANDLE;
    XrResult result = xrCreateInstance(&createInfo, &instance);
    if (XR_FAILED(result)) return Fail("xrCreateInstance", result);

    XrInstanceProperties properties{};
    properties.type = XR_TYPE_INSTANCE_PROPERTIES;
    result = xrGetInstanceProperties(instance, &properties);
    if (XR_FAILED(result)) return Fail("xrGetInstanceProperties", result);
    std::printf("%s\n", properties.runtimeName);

    result = xrDestroyInstance(instance);
    if (XR_FAILED(result)) return Fail("xrDestroyInstance", result);
    return 0;
}
