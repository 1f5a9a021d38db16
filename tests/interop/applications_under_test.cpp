/*
 * Pairs each loader build with its application: a fixed legacy loader, then a newer one whose
 * version is read from the first line of a file.
 */
#include "tests/interop/applications_under_test.hpp"

#include <fstream>
#include <stdexcept>

#include "platform/os/wide_win.hpp"
#include "tests/support/child_process_win.hpp"

std::vector<ApplicationUnderTest> ApplicationsUnderTest() {
    std::ifstream versionFile(Narrow(WindowsPathOfUnix(NEWER_LOADER_VERSION_UNIX_PATH)));
    std::string text;
    std::getline(versionFile, text);
    const std::optional<LoaderVersion> newer = ParseLoaderVersion(text);
    // Throws instead of returning the legacy entry alone, so callers always get both.
    if (!newer) throw std::runtime_error("no loader version in " + std::string(NEWER_LOADER_VERSION_UNIX_PATH));
    // Legacy first; each label carries its loader's version text.
    return {{"the application with loader " + LegacyLoader.Text(), LegacyLoader,
             WindowsPathOfUnix(PRINT_RUNTIME_NAME_UNIX_PATH)},
            {"the application with loader " + newer->Text(), *newer,
             WindowsPathOfUnix(NEWER_PRINT_RUNTIME_NAME_UNIX_PATH)}};
}
