/*
 * Reads each chosen view's OpenXR registration from the registry and stops on keys that exist but
 * cannot be opened. It then lists the runtimes and judges them for that view's loader.
 */
#include "ctl/system/views.hpp"

#include <windows.h>

#include "catalogue/runtimes/judgement.hpp"
#include "catalogue/loader/registry_keys.hpp"
#include "platform/os/system_folders_win.hpp"
#include "ctl/views/arch.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/system_error_win.hpp"

namespace {

// A missing key means an empty view and passes; any other failure to open, such as access denied,
// throws with the key, the view, the system's text and the code.
void RequireReadable(bool opened, long code, const char* key, RegistryView view) {
    if (opened || code == ERROR_FILE_NOT_FOUND) return;
    throw ERegistryException("Cannot read HKLM\\" + std::string(key) + " in the " + std::string(ArchName(view)) +
                                 " view: " + SystemErrorText(static_cast<DWORD>(code)),
                             code);
}

}  // namespace

std::vector<RegistryView> ChosenViews(const ParsedOptions& parsed, ArchChoice byDefault) {
    return ViewsOf(ParseArch(parsed.Value(archOption.name), byDefault));
}

std::vector<RuntimeView> ReadRuntimeViews(const std::vector<RegistryView>& views) {
    std::vector<RuntimeListing> listings;
    // Fetched once, outside the loop, and given to every view's loader context.
    const std::string windows = WindowsFolder();
    for (const RegistryView view : views) {
        const OpenXrRegistration registration = ReadRegistration(view);
        RequireReadable(registration.active.keyOpened, registration.active.keyError, ActiveRuntimeKey, view);
        RequireReadable(registration.available.keyOpened, registration.available.keyError, AvailableRuntimesKey, view);
        RuntimeListing listing = ListRuntimes(registration);
        JudgeForLoader(listing, ReadLoaderContext(view, windows));
        listings.push_back(std::move(listing));
    }
    return RegistryViews(std::move(listings));
}

std::string NamedManifest(std::vector<RuntimeView>&, const std::string& operand) { return operand; }
