/*
 * Maps the --arch text to a choice and a choice to registry views, the 64-bit view first, and
 * words a view for output. The view names come from ViewArch, and the Machine view gets its own
 * wording where a system has no views.
 */
#include "ctl/views/arch.hpp"

#include "platform/base/errors.hpp"

ArchChoice ParseArch(const std::optional<std::string>& value, ArchChoice byDefault) {
    if (!value) return byDefault;
    if (*value == "x64") return ArchChoice::X64;
    if (*value == "x86") return ArchChoice::X86;
    if (*value == "both") return ArchChoice::Both;
    throw EUsageError("unknown architecture '" + *value + "'; --arch takes x64, x86 or both");
}

std::vector<RegistryView> ViewsOf(ArchChoice choice) {
    switch (choice) {
    case ArchChoice::X64: return {RegistryView::Bits64};
    case ArchChoice::X86: return {RegistryView::Bits32};
    case ArchChoice::Both: return {RegistryView::Bits64, RegistryView::Bits32};
    }
    // Reached only for a value outside the enum's three; the 64-bit view is the fallback.
    return {RegistryView::Bits64};
}

std::string_view ArchName(RegistryView view) { return ViewArch(view); }

std::string InTheView(RegistryView view) {
    // Machine gets no phrase, so a message about the only view of a viewless system reads as if
    // there were no views.
    if (view == RegistryView::Machine) return "";
    std::string text = " in the ";
    text += ArchName(view);
    text += " view";
    return text;
}

std::string_view EntriesWord(RegistryView view) { return view == RegistryView::Machine ? "installed" : "registered"; }
