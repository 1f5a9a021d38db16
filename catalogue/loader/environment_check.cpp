/*
 * Turns the places where XR_RUNTIME_JSON is set into findings. Each Place pairs a subject with
 * advice on removing the variable there. Check makes a warning or an error for a non-empty value,
 * depending on whether the named file exists, and CheckEnvironment applies Check to the process,
 * user and system values.
 */
#include "catalogue/loader/environment_check.hpp"

#include "catalogue/loader/loader_version.hpp"
#include "platform/os/file_ops.hpp"

namespace {

struct Place {
    const char* subject;
    const char* removal;  // the advice: how to take the variable away there
};

const Place processPlace{"XR_RUNTIME_JSON (this console's environment)",
                         "Clear it in this console (set XR_RUNTIME_JSON=) and in the script or shortcut that sets it."};
const Place userPlace{"XR_RUNTIME_JSON (HKCU\\Environment)",
                      "Remove it from your user environment variables (reg delete HKCU\\Environment /v "
                      "XR_RUNTIME_JSON), then sign out and in."};
const Place systemPlace{"XR_RUNTIME_JSON (HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment)",
                        "Remove it from the system environment variables (System Properties, Environment "
                        "Variables; needs administrator rights)."};

// Only existence is tested, not whether the file is a manifest the loader can read.
void Check(const std::optional<std::string>& value, const Place& place, std::vector<Finding>& findings) {
    if (!value || value->empty()) return;
    const std::string quoted = "\"" + *value + "\"";
    if (FileExists(*value)) {
        findings.push_back({"env-runtime-json", Severity::Warning, place.subject,
                            "XR_RUNTIME_JSON names " + quoted +
                                ": OpenXR applications that are not elevated load that runtime instead of the active "
                                "one; elevated ones ignore the variable." + std::string(InitPropertiesNote),
                            place.removal});
    } else {
        findings.push_back({"env-runtime-json-missing", Severity::Error, place.subject,
                            "XR_RUNTIME_JSON names " + quoted +
                                ", which does not exist: OpenXR applications that are not elevated get no runtime at "
                                "all, whatever is active; elevated ones ignore the variable." +
                                std::string(InitPropertiesNote),
                            place.removal});
    }
}

}  // namespace

std::vector<Finding> CheckEnvironment(const EnvironmentInput& environment) {
    std::vector<Finding> findings;
    // New processes get the user's value when set, else the system's. The process value is
    // reported only when it differs: process "a.json", user unset, system "a.json" gives just the
    // system finding.
    const std::optional<std::string>& registry = environment.user ? environment.user : environment.system;
    if (environment.process != registry) Check(environment.process, processPlace, findings);
    // The user and system values are checked each on its own, so both can give findings alongside
    // the process one.
    Check(environment.user, userPlace, findings);
    Check(environment.system, systemPlace, findings);
    return findings;
}
