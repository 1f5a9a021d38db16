/*
 * Judges one view's "ActiveRuntime" the way the OpenXR loader reads it, adding findings to a
 * LoaderVerdict. CheckActiveRuntime follows the loader's steps in order: the key opens, the value
 * is present and non-empty, its type is a string, its length fits the buffer, and then it is split
 * into paths and one is chosen. It stops at the first failing step. The chosen path goes on to
 * CheckRuntimeForLoader, and it is recorded as taken only when it names a fully qualified,
 * existing ".json" file.
 */
#include "catalogue/runtimes/active_check.hpp"

#include <cstdio>

#include "catalogue/loader/paths.hpp"
#include "catalogue/runtimes/check.hpp"
#include "platform/base/text.hpp"
#include "platform/os/file_ops.hpp"

namespace {

// The loader's buffer: wchar_t value_w[1024], the terminating null included.
constexpr size_t bufferUnits = 1024;
// These are the system codes from opening the key: not-found means there is no key at all, and
// access-denied gets its own wording.
constexpr long errorFileNotFound = 2;
constexpr long errorAccessDenied = 5;

// Names the types the loader refuses; any other number is shown as "type N".
std::string TypeName(uint32_t type) {
    switch (type) {
    case 0: return "REG_NONE";
    case RegistryBinaryType: return "REG_BINARY";
    case RegistryDwordType: return "REG_DWORD";
    case 5: return "REG_DWORD_BIG_ENDIAN";
    case 6: return "REG_LINK";
    case RegistryMultiStringType: return "REG_MULTI_SZ";
    case RegistryQwordType: return "REG_QWORD";
    default:
        char text[32];
        std::snprintf(text, sizeof text, "type %u", type);
        return text;
    }
}

// Used for every way of having nothing set: an error in the 64-bit view, and only information in
// the 32-bit one.
void Absent(const LoaderContext& context, const std::string& message, LoaderVerdict& verdict) {
    const std::string arch = ViewArch(context.view);
    const bool bits32 = context.view == RegistryView::Bits32;
    verdict.Add({"active-absent", bits32 ? Severity::Info : Severity::Error, ActiveRuntimeSubject(context.view),
                 message + ", so " + arch + " OpenXR applications find no runtime.",
                 bits32 ? "Only 32-bit OpenXR applications need one; a runtime with a 32-bit part registers it "
                          "when it is installed."
                        : "Make one of the registered runtimes the active one, or reinstall a runtime."},
                true);
}

// The stored string as RegGetValueW hands it over: up to the first null unit.
std::u16string UpToNull(const std::u16string& units) { return units.substr(0, units.find(u'\0')); }

}  // namespace

std::string OpenXrKeySubject(RegistryView view) {
    return view == RegistryView::Bits32 ? "HKLM\\Software\\WOW6432Node\\Khronos\\OpenXR\\1"
                                        : "HKLM\\Software\\Khronos\\OpenXR\\1";
}

std::string ActiveRuntimeSubject(RegistryView view) { return OpenXrKeySubject(view) + "\\ActiveRuntime"; }

ActiveRuntimeVerdict CheckActiveRuntime(const ActiveRuntimeSetting& setting, const std::optional<std::string>& expanded,
                                        const LoaderContext& context) {
    ActiveRuntimeVerdict result;
    LoaderVerdict& verdict = result.verdict;
    const std::string subject = ActiveRuntimeSubject(context.view);

    // A missing key reads as having no runtime; any other open failure is reported as unreadable,
    // since applications would fail the same way.
    if (!setting.keyOpened) {
        if (setting.keyError == errorFileNotFound) {
            Absent(context, "There is no key " + OpenXrKeySubject(context.view), verdict);
        } else {
            verdict.Add({"active-key-unreadable", Severity::Error, OpenXrKeySubject(context.view),
                         std::string("The key cannot be opened for reading (") +
                             (setting.keyError == errorAccessDenied ? "access is denied"
                                                                    : "system error " + std::to_string(setting.keyError)) +
                             "), and applications read it with no more rights than the doctor has.",
                         "Give everyone read access to the key again (regedit, Permissions), or reinstall a runtime."});
        }
        return result;
    }
    // Empty data counts as unset, the same as a missing value.
    if (!setting.value || setting.value->data.empty()) {
        Absent(context, "\"ActiveRuntime\" is not set", verdict);
        return result;
    }
    const RegistryValue& value = *setting.value;
    if (value.type != RegistryStringType && value.type != RegistryExpandStringType) {
        verdict.Add({"active-wrong-type", Severity::Error, subject,
                     "\"ActiveRuntime\" is a " + TypeName(value.type) +
                         " value; the loader reads only REG_SZ and REG_EXPAND_SZ.",
                     "Store the manifest's path as a string: make the runtime active again."});
        return result;
    }

    const std::u16string stored = RegistryUnits(value.data);
    std::u16string units = UpToNull(stored);
    size_t neededUnits;
    // For REG_EXPAND_SZ the length is judged on the expanded text, since that is what fills the
    // loader's buffer: 1023 expanded units plus the null fit, and 1024 do not.
    if (value.type == RegistryExpandStringType) {
        if (expanded) units = Utf8ToUtf16(*expanded);
        neededUnits = units.size() + 1;
    } else {
        // The whole stored value must fit, and a string stored without its null needs room for one.
        const bool terminated = !stored.empty() && stored.back() == u'\0';
        // A REG_SZ of 1024 units ending in its null needs 1024 and fits; the same 1024 units
        // without a null need 1025 and are rejected. Units after an embedded null still count.
        neededUnits = stored.size() + (terminated ? 0 : 1);
    }
    if (neededUnits > bufferUnits) {
        verdict.Add({"active-too-long", Severity::Error, subject,
                     "\"ActiveRuntime\" needs " + std::to_string(neededUnits) +
                         " UTF-16 units with its null; the loader reads at most 1024 and then none at all.",
                     "Install the runtime in a folder with a shorter path."});
        return result;
    }
    const std::string text = Utf16ToUtf8(units);
    // From 1.1.36 the value is one path, ";" and all.
    const std::vector<std::string> paths =
        context.loader.Rules().activeRuntimeOnePath ? std::vector<std::string>{text} : LoaderPathList(text);
    // A value whose text yields no paths is reported like an unset one.
    if (paths.empty()) {
        Absent(context, "\"ActiveRuntime\" is empty", verdict);
        return result;
    }

    // With one path, that path is chosen whether or not it exists, so the manifest check can say
    // why it fails; with several, the first qualifying one wins, and otherwise the first stays
    // chosen.
    std::string chosen = paths.front();
    if (paths.size() > 1) {
        bool found = false;
        for (const std::string& path : paths) {
            // Existence is tested on the view's form of the path, while qualification and suffix
            // are tested on the stored text.
            const std::string file = PathForView(path, context.view, context.windowsFolder);
            if (IsFullyQualifiedPath(path) && HasJsonSuffix(path) && FileExists(file)) {
                chosen = path;
                found = true;
                break;
            }
        }
        verdict.Add({"active-several-paths", Severity::Warning, subject,
                     "\"ActiveRuntime\" holds " + std::to_string(paths.size()) +
                         " paths separated by \";\"; the loader takes the first that names an existing \".json\" file" +
                         (found ? ": \"" + chosen + "\"." : ", and none does."),
                     "Store exactly one manifest path: make the runtime you want active again."});
    }
    // The manifest is checked even when the loader would not take it, so its findings explain the
    // failure.
    verdict.Absorb(CheckRuntimeForLoader(chosen, context));
    result.manifestPath = chosen;
    const std::string file = PathForView(chosen, context.view, context.windowsFolder);
    // taken stays nullopt unless the same three conditions as in the loop hold for the chosen
    // path.
    if (IsFullyQualifiedPath(chosen) && HasJsonSuffix(chosen) && FileExists(file)) result.taken = chosen;
    return result;
}
