/*
 * Tells the Windows commands which HKLM registry values to write. The writes are the active
 * runtime value, a runtime's registration and its removal, made once per view that --arch picks
 * (x64 when it is not given). Each place is labelled by its view's name. A registration stores the
 * manifest path as a value name under the available-runtimes key, with DWORD 0. Forgetting writes
 * a default PlaceState to the registered name of the chosen runtime in the first listing, and to
 * its counterpart in each other listing.
 */
#include "ctl/system/write_targets.hpp"

#include "catalogue/loader/registry_keys.hpp"
#include "ctl/views/arch.hpp"
#include "ctl/system/views.hpp"
#include "ctl/plans/runtime_choice.hpp"
#include "platform/base/errors.hpp"

namespace {

std::vector<RegistryView> Views(const ParsedOptions& parsed) {
    return ViewsOf(ParseArch(parsed.Value(archOption.name), ArchChoice::X64));
}

bool IsAbsolute(const std::string& path) {
    // Accepts a drive path such as "C:\rt\rt.json" or "C:/rt.json", or a path that starts with two
    // backslashes. "rt.json" and "\rt.json" both fail: neither has ':' second, nor a double
    // backslash in front.
    return (path.size() > 2 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) || path.rfind("\\\\", 0) == 0;
}

}  // namespace

std::vector<CommandOption> ActivePlaceOptions() {
    return {{archOption, "x64 (64-bit applications, the default), x86 or both"}};
}

std::vector<ActivePlace> ChosenActivePlaces(const ParsedOptions& parsed) {
    std::vector<ActivePlace> places;
    for (const RegistryView view : Views(parsed))
        places.push_back({std::string(ArchName(view)), RegistryPlace("HKLM", view, ActiveRuntimeKey, ActiveRuntimeValue)});
    return places;
}

std::vector<CommandOption> RegistrationOptions() { return ActivePlaceOptions(); }

std::vector<std::pair<std::string, PlaceWrite>> RegistrationWrites(const std::string& manifestPath,
                                                                   const ParsedOptions& parsed) {
    // The loader opens the path as it stands, from whatever folder an application starts in.
    if (!IsAbsolute(manifestPath))
        throw EUsageError("\"" + manifestPath + "\" is no full path (C:\\...\\runtime.json); the loader reads it "
                          "from whatever folder an application starts in");
    std::vector<std::pair<std::string, PlaceWrite>> writes;
    for (const RegistryView view : Views(parsed))
        writes.push_back({std::string(ArchName(view)),
                          {RegistryPlace("HKLM", view, AvailableRuntimesKey, manifestPath), DwordState(0)}});
    return writes;
}

std::vector<std::pair<std::string, PlaceWrite>> ForgetWrites(const std::string& runtime, const ParsedOptions& parsed) {
    std::vector<std::pair<std::string, PlaceWrite>> writes;
    const std::vector<RuntimeListing> listings = ListingsOf(ReadRuntimeViews(Views(parsed)));
    // The runtime is picked in the first listing only; the entries of the other listings are found
    // from it.
    const ListedRuntime& chosen = ChooseRuntime(listings.front(), runtime);
    for (const RuntimeListing& listing : listings) {
        // The listings are compared by address, so the first listing is told apart even from an
        // equal copy.
        const ListedRuntime& entry = &listing == &listings.front() ? chosen : CounterpartIn(listing, chosen);
        writes.push_back({std::string(ArchName(listing.view)),
                          {RegistryPlace("HKLM", listing.view, AvailableRuntimesKey, entry.registeredName), PlaceState{}}});
    }
    return writes;
}
