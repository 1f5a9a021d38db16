#pragma once
// The OpenXR application of tests/interop beside each loader the checks hold the doctor
// against: 1.0.20, built from bookworm's sources, and trixie's 1.1.47
// (scripts/build-openxr-loader-trixie), each DLL in the application's own folder.

#include <string>
#include <vector>

#include "catalogue/loader/loader_version.hpp"
#include "tests/support/loaders_element.hpp"

struct ApplicationUnderTest {
    std::string label;     // "the application with loader 1.1.47"
    LoaderVersion version;
    std::wstring path;     // its Windows path
};

// Both, the older first.
std::vector<ApplicationUnderTest> ApplicationsUnderTest();
