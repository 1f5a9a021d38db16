#pragma once
// XR_RUNTIME_JSON, the variable with which the OpenXR loader bypasses the registry: where it is
// set and what that means for applications. The loader reads it only in processes that are not
// elevated (above medium integrity it ignores it), and then never looks at "ActiveRuntime".

#include <optional>
#include <string>
#include <vector>

#include "catalogue/loader/finding.hpp"

struct EnvironmentInput {
    std::optional<std::string> process;  // in this process's environment, as its console passed it on
    std::optional<std::string> user;     // HKCU\Environment, expanded
    std::optional<std::string> system;   // HKLM\...\Session Manager\Environment, expanded
};

// One finding per place the variable is set to a non-empty text: env-runtime-json (a warning)
// when it names an existing file, env-runtime-json-missing (an error: such applications then
// get no runtime at all) when not. The process's value is left out when it is just what the
// registry gives new processes (the user's value before the system's).
std::vector<Finding> CheckEnvironment(const EnvironmentInput& environment);
