#pragma once
// Every entry registered in one registry view, each with what the console tools say of it:
// the index Tolvane.exe would give it, what its manifest gave, whether "ActiveRuntime" names
// it. Unlike RuntimeList, nothing is left out: an entry whose manifest is missing or broken is
// listed with that state.
//
//     const RuntimeListing x86 = ListRuntimes(ReadRegistration(RegistryView::Bits32));
//     for (const ListedRuntime& entry : x86.runtimes)
//         if (entry.active) Show(entry.DisplayName().value_or(entry.manifestPath));

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/runtimes/manifest_reader.hpp"
#include "catalogue/runtimes/registration.hpp"

// What the OpenXR loader of the entry's view would do if the entry were made active, by the
// doctor's own model of it (catalogue/runtimes/judgement.hpp).
struct LoaderJudgement {
    bool loads = false;
    std::string reason;       // the doctor's one-line message on what stops it; "" when it loads
    std::string shortReason;  // the same in a few words, for a table: "32-bit library"
};

struct ListedRuntime {
    std::string registeredName;         // the value name under AvailableRuntimes, as registered
    std::string manifestPath;           // that name trimmed: what is compared, and what is written
    std::optional<RegistryValue> data;  // the data stored with the name
    ManifestReading reading;            // what ReadRuntimeManifest(manifestPath) gave
    // The index Tolvane.exe's window and command line would give the entry if they read this
    // view (Tolvane.exe itself reads only the 64-bit one); nullopt when they would leave it out.
    std::optional<int32_t> tolvaneIndex;
    bool active = false;  // "ActiveRuntime" names it, compared as Tolvane.exe compares
    std::optional<LoaderJudgement> loader;  // nullopt until JudgeForLoader has judged it

    // The manifest's display name (or the manifest path when it gives none), when the manifest
    // could be read: its state is Usable or LibraryMissing.
    std::optional<std::string> DisplayName() const;
    bool Usable() const { return reading.state == ManifestState::Usable; }
    // Usable, and the loader would load it (when it was judged).
    bool Loadable() const { return Usable() && (!loader || loader->loads); }
    // The loader's documentation: installers store a DWORD 0; a runtime that stores another
    // number asks not to be offered.
    bool HidesItself() const;
};

struct RuntimeListing {
    RegistryView view = RegistryView::Bits64;
    ActiveRuntimeSetting active;          // "ActiveRuntime" as read
    bool registeredKeyOpened = false;     // AvailableRuntimes could be opened
    long registeredKeyError = 0;          // the system's code when not
    std::vector<ListedRuntime> runtimes;  // in the registry's enumeration order
    // The error Tolvane.exe would report reading this view, which ends its list there: an
    // "ActiveRuntime" of the wrong type, or the first manifest it cannot read. Empty when none.
    std::string tolvaneError;
    // The entry whose unreadable manifest ends that discovery (an index into runtimes); nullopt
    // when no manifest ends it.
    std::optional<size_t> tolvaneEnd;
};

// Reads every registered entry's manifest and draws the conclusions. Indexes follow Tolvane.exe's
// discovery: usable entries count from 0 in registry order; an entry whose manifest is unreadable
// ends that discovery with an error, so neither it nor any later entry has an index, and an
// "ActiveRuntime" of the wrong type ends it before the first. An entry is active when the trimmed
// "ActiveRuntime" (REG_SZ or REG_EXPAND_SZ) and its manifest path, both lower-cased, are equal
// byte for byte, as Tolvane.exe compares; a missing key, value or path makes none active.
RuntimeListing ListRuntimes(const OpenXrRegistration& registration);

// The text of "ActiveRuntime" when it is stored as REG_SZ or REG_EXPAND_SZ (unexpanded);
// nullopt when there is no key, no value, or a value of another type.
std::optional<std::string> ActiveRuntimeText(const ActiveRuntimeSetting& setting);

// The first entry, in registry order, that "ActiveRuntime" names; nullptr when none.
const ListedRuntime* ActiveEntry(const RuntimeListing& listing);

// A state as the console tools name it: "usable", "no-path", "manifest-missing",
// "library-missing", "unreadable".
std::string_view ManifestStateId(ManifestState state);
