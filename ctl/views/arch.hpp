#pragma once
// --arch: which of the registry's two views a command reads or writes. x64 is the view that
// 64-bit OpenXR applications read, x86 the one that 32-bit applications read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/option_parser.hpp"
#include "platform/os/registry_view.hpp"

enum class ArchChoice { X64, X86, Both };

inline constexpr OptionRule archOption{"--arch", "x64|x86|both"};

// The choice that `value` (the option's value, nullopt when it was not given) names. Raises
// EUsageError "unknown architecture 'arm'; --arch takes x64, x86 or both".
ArchChoice ParseArch(const std::optional<std::string>& value, ArchChoice byDefault);

// The views of a choice, the 64-bit one first: ViewsOf(ArchChoice::Both) == {Bits64, Bits32}.
std::vector<RegistryView> ViewsOf(ArchChoice choice);

// "x64" or "x86": how a view is named in every output, human or JSON.
std::string_view ArchName(RegistryView view);

// " in the x64 view" for a registry view, to follow what it qualifies; "" for the one view of a
// system without views (Machine), where it would say nothing.
std::string InTheView(RegistryView view);

// How entries come into a view: "registered" in the registry, "installed" where packages put
// their manifests (Machine).
std::string_view EntriesWord(RegistryView view);
