#include "catalogue/doctor_input.hpp"

#include <algorithm>

#include "platform/base/errors.hpp"
#include "platform/base/text.hpp"
#include "platform/os/environment_win.hpp"
#include "platform/os/registry_win.hpp"
#include "platform/os/system_folders_win.hpp"

namespace {

constexpr const char* runtimeJsonVariable = "XR_RUNTIME_JSON";

// XR_RUNTIME_JSON as stored in one of the registry's environment keys, expanded as Windows
// expands it for new processes; nullopt when it is not there or is no string.
std::optional<std::string> StoredVariable(RegistryRoot root, const std::string& key) {
    try {
        TRegistry registry(KEY_READ, RegistryView::Bits64, root);
        if (!registry.OpenKeyReadOnly(key)) return std::nullopt;
        const std::optional<RegistryValue> value = registry.ReadValue(runtimeJsonVariable);
        if (!value) return std::nullopt;
        const std::string text = RegistryStringText(runtimeJsonVariable, value);
        return value->type == RegistryExpandStringType ? ExpandEnvironmentText(text) : text;
    } catch (const ERegistryException&) {
        return std::nullopt;
    }
}

std::vector<std::string> PathFolders() {
    std::vector<std::string> folders;
    const std::string path = EnvironmentVariable("PATH").value_or("");
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find(';', start), path.size());
        if (end > start) folders.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

// LoadLibrary's search order after the application's folder: the system folder of the
// application's kind, the 16-bit system folder, the Windows folder; PATH follows them.
std::vector<std::string> SystemFolders(RegistryView view, const std::string& windows) {
    std::string system = view == RegistryView::Bits32 ? SystemWow64Folder() : SystemFolder();
    if (system.empty()) system = SystemFolder();
    return {system, windows + "\\System", windows};
}

// The DLLs the system maps from its own folder before any search: the file names stored under
// KnownDLLs (its "DllDirectory" values name that folder, no DLL); Windows' own list where there
// is no such key, as under Wine.
std::vector<std::string> KnownDlls() {
    std::vector<std::string> names;
    try {
        TRegistry registry(KEY_READ, RegistryView::Bits64, RegistryRoot::LocalMachine);
        if (!registry.OpenKeyReadOnly("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\KnownDLLs"))
            return WindowsKnownDlls();
        for (const RegistryEntry& entry : registry.GetValues()) {
            if (entry.value.type != RegistryStringType || LowerCase(entry.name).rfind("dlldirectory", 0) == 0) continue;
            const std::string name = LowerCase(Trim(RegistryStringText(entry.name, entry.value)));
            if (!name.empty()) names.push_back(name);
        }
    } catch (const ERegistryException&) {
    }
    return names;
}

ViewInput ReadView(RegistryView view, const std::string& windows, const std::vector<std::string>& knownDlls) {
    ViewInput input;
    input.context.view = view;
    input.context.windowsFolder = windows;
    input.context.systemFolders = SystemFolders(view, windows);
    input.context.pathFolders = PathFolders();
    input.context.knownDlls = knownDlls;
    try {
        input.registration = ReadRegistration(view);
    } catch (const ERegistryException& error) {
        input.registryError = error.Message();
        return input;
    }
    const std::optional<RegistryValue>& active = input.registration.active.value;
    if (active && active->type == RegistryExpandStringType) {
        // RegGetValueW expands the text up to its first null, with the application's
        // environment; this process's stands in for it.
        std::u16string units = RegistryUnits(active->data);
        units.resize(std::min(units.find(u'\0'), units.size()));
        input.expandedActive = ExpandEnvironmentText(Utf16ToUtf8(units));
    }
    return input;
}

}  // namespace

DoctorInput ReadDoctorInput(const std::vector<RegistryView>& views) {
    DoctorInput input;
    const std::string windows = WindowsFolder();
    const std::vector<std::string> knownDlls = KnownDlls();
    for (const RegistryView view : views) input.views.push_back(ReadView(view, windows, knownDlls));
    input.environment.process = EnvironmentVariable(runtimeJsonVariable);
    input.environment.user = StoredVariable(RegistryRoot::CurrentUser, "Environment");
    input.environment.system =
        StoredVariable(RegistryRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment");
    return input;
}
