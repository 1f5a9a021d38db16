/*
 * Builds the listing for one view from the raw registration and reads it the way Tolvane.exe's
 * discovery would. ListRuntimes reads each entry's manifest and marks the active one. It numbers
 * usable entries until the first unreadable manifest, or a wrongly typed ActiveRuntime, stops the
 * numbering.
 */
#include "catalogue/runtimes/listing.hpp"

#include "platform/base/errors.hpp"
#include "platform/base/text.hpp"

std::optional<std::string> ListedRuntime::DisplayName() const {
    // A LibraryMissing reading still read its manifest, so its name is known.
    if (reading.state == ManifestState::Usable || reading.state == ManifestState::LibraryMissing) return reading.name;
    return std::nullopt;
}

bool ListedRuntime::HidesItself() const {
    // Only a REG_DWORD that holds a non-zero number hides an entry; missing data or another type
    // never does.
    if (!data || data->type != RegistryDwordType) return false;
    const std::optional<uint64_t> number = RegistryNumber(*data);
    return number && *number != 0;
}

std::optional<std::string> ActiveRuntimeText(const ActiveRuntimeSetting& setting) {
    if (!setting.keyOpened || !setting.value) return std::nullopt;
    if (setting.value->type != RegistryStringType && setting.value->type != RegistryExpandStringType)
        return std::nullopt;
    return RegistryText(*setting.value);
}

RuntimeListing ListRuntimes(const OpenXrRegistration& registration) {
    RuntimeListing listing;
    listing.view = registration.view;
    listing.active = registration.active;
    listing.registeredKeyOpened = registration.available.keyOpened;
    listing.registeredKeyError = registration.available.keyError;

    // Tolvane.exe's discovery reads "ActiveRuntime" before any manifest, and a value of the
    // wrong type ends it there.
    bool tolvaneReads = true;
    try {
        // Called only for its exception; the text it returns is not used.
        ActivePathLower(registration.active);
    } catch (const ERegistryException& error) {
        listing.tolvaneError = error.Message();
        tolvaneReads = false;
    }
    // Not ActivePathLower's text: its "none" for a missing key would make an entry registered
    // as "none" the active one.
    const std::optional<std::string> activeText = ActiveRuntimeText(registration.active);
    const std::optional<std::string> activeLower =
        activeText ? std::optional<std::string>(Trim(LowerCase(*activeText))) : std::nullopt;

    int32_t nextIndex = 0;
    listing.runtimes.reserve(registration.available.entries.size());
    for (const RegisteredManifest& registered : registration.available.entries) {
        ListedRuntime entry;
        entry.registeredName = registered.name;
        entry.manifestPath = Trim(registered.name);
        entry.data = registered.data;
        entry.reading = ReadRuntimeManifest(entry.manifestPath);
        // The empty-path check keeps an empty "ActiveRuntime" from marking entries that have no
        // path; entries that differ only in letter case can all come out active.
        entry.active = activeLower && !entry.manifestPath.empty() && LowerCase(entry.manifestPath) == *activeLower;
        if (tolvaneReads && entry.reading.state == ManifestState::Unreadable) {
            listing.tolvaneError = entry.reading.errorMessage;
            // The index this entry will get, taken before the push: for usable, missing, usable,
            // unreadable, usable the indexes are 0, none, 1, none, none, and tolvaneEnd is 3.
            listing.tolvaneEnd = listing.runtimes.size();
            tolvaneReads = false;
        }
        if (tolvaneReads && entry.Usable()) entry.tolvaneIndex = nextIndex++;
        listing.runtimes.push_back(std::move(entry));
    }
    return listing;
}

const ListedRuntime* ActiveEntry(const RuntimeListing& listing) {
    for (const ListedRuntime& entry : listing.runtimes) {
        if (entry.active) return &entry;
    }
    return nullptr;
}

std::string_view ManifestStateId(ManifestState state) {
    switch (state) {
    case ManifestState::Usable: return "usable";
    case ManifestState::NoPath: return "no-path";
    case ManifestState::ManifestMissing: return "manifest-missing";
    case ManifestState::LibraryMissing: return "library-missing";
    case ManifestState::Unreadable: return "unreadable";
    }
    // Reached only for a value outside the enumerators.
    return "unreadable";
}
