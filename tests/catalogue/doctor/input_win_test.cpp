// What the doctor reads from the machine, on scratch keys in place of HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER: the OpenXR keys as stored, "ActiveRuntime" expanded, XR_RUNTIME_JSON from
// its three places, and the folders where a bare library name is looked for.

#include "catalogue/doctor/input.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include "platform/os/system_folders_win.hpp"
#include "tests/support/environment_variable_win.hpp"
#include "tests/support/scratch_registry_win.hpp"

namespace {

// Checks ReadDoctorInput on the fixture's scratch registries for HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER: the OpenXR registration read as stored in each view, ActiveRuntime expanded
// only when stored as REG_EXPAND_SZ, XR_RUNTIME_JSON from the process, the user and the system,
// the library search folders of each view and the KnownDLLs names. Each test writes its values
// first and then reads a fresh input, so the order inside a test matters. openXrKey and
// systemEnvironment are the subkeys written under those roots.
constexpr char openXrKey[] = "Software\\Khronos\\OpenXR\\1";
constexpr char systemEnvironment[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

class DoctorInputTest : public testing::Test {
protected:
    ScratchRegistry machine;  // before the user's: see ScratchRegistry
    ScratchRegistry user{HKEY_CURRENT_USER};
    // Gives the expanded strings a known value, C:\Runtimes.
    ScopedVariable folder{"TOLVANE_DOCTOR_FOLDER", "C:\\Runtimes"};
};

TEST_F(DoctorInputTest, ReadsTheViewsAsStoredAndExpandsWhatTheLoaderExpands) {
    machine.SetString(openXrKey, "ActiveRuntime", "%TOLVANE_DOCTOR_FOLDER%\\rt\\m.json", REG_EXPAND_SZ);
    // AvailableRuntimes keeps each manifest path as a value name holding a DWORD; 1 reads back as
    // the four little-endian bytes 1, 0, 0, 0.
    machine.SetDword(std::string(openXrKey) + "\\AvailableRuntimes", "C:\\Runtimes\\rt\\m.json", 1);

    const DoctorInput input = ReadDoctorInput({RegistryView::Bits64, RegistryView::Bits32});
    ASSERT_EQ(input.views.size(), 2u);
    const ViewInput& x64 = input.views[0];
    EXPECT_EQ(x64.context.view, RegistryView::Bits64);
    EXPECT_EQ(input.views[1].context.view, RegistryView::Bits32);
    EXPECT_EQ(x64.registryError, "");
    ASSERT_TRUE(x64.registration.active.value);
    // The stored type is kept beside the data, and it is what decides whether expandedActive is
    // filled.
    EXPECT_EQ(x64.registration.active.value->type, static_cast<uint32_t>(REG_EXPAND_SZ));
    EXPECT_EQ(x64.expandedActive, "C:\\Runtimes\\rt\\m.json");
    ASSERT_EQ(x64.registration.available.entries.size(), 1u);
    EXPECT_EQ(x64.registration.available.entries[0].name, "C:\\Runtimes\\rt\\m.json");
    ASSERT_TRUE(x64.registration.available.entries[0].data);
    EXPECT_EQ(x64.registration.available.entries[0].data->data, (std::vector<uint8_t>{1, 0, 0, 0}));

    // The same text stored as REG_SZ gives no expandedActive at all, not the unexpanded text.
    machine.SetString(openXrKey, "ActiveRuntime", "%TOLVANE_DOCTOR_FOLDER%\\rt\\m.json", REG_SZ);
    EXPECT_EQ(ReadDoctorInput({RegistryView::Bits64}).views[0].expandedActive, std::nullopt)
        << "REG_SZ is taken as it is";
}

TEST_F(DoctorInputTest, FindsXrRuntimeJsonInTheProcessTheUserAndTheSystem) {
    // Before the user's Environment key holds the variable, the user slot is empty.
    EXPECT_EQ(ReadDoctorInput({}).environment.user, std::nullopt);
    const ScopedVariable process("XR_RUNTIME_JSON", "C:\\process.json");
    user.SetString("Environment", "XR_RUNTIME_JSON", "%TOLVANE_DOCTOR_FOLDER%\\user.json", REG_EXPAND_SZ);
    machine.SetString(systemEnvironment, "XR_RUNTIME_JSON", "C:\\system.json");

    const EnvironmentInput environment = ReadDoctorInput({}).environment;
    EXPECT_EQ(environment.process, "C:\\process.json");
    EXPECT_EQ(environment.user, "C:\\Runtimes\\user.json");
    EXPECT_EQ(environment.system, "C:\\system.json");

    // A DWORD under the same name replaces the string, and a value that is no string gives no
    // path.
    machine.SetDword(systemEnvironment, "XR_RUNTIME_JSON", 7);
    EXPECT_EQ(ReadDoctorInput({}).environment.system, std::nullopt) << "no string, no path";
}

TEST_F(DoctorInputTest, LooksForBareLibrariesInEachViewsSystemFolderThenOnPath) {
    // The empty entry between the two semicolons is dropped, as pathFolders shows below.
    const ScopedVariable path("PATH", "C:\\First;;C:\\Second");
    const DoctorInput input = ReadDoctorInput({RegistryView::Bits64, RegistryView::Bits32});
    const std::string windows = WindowsFolder();
    EXPECT_EQ(input.views[0].context.windowsFolder, windows);
    // The 64-bit view searches System32, then <windows>\System, then <windows>, then each PATH
    // folder in order.
    EXPECT_EQ(input.views[0].context.LibrarySearchFolders(),
              (std::vector<std::string>{SystemFolder(), windows + "\\System", windows, "C:\\First", "C:\\Second"}));
    ASSERT_FALSE(SystemWow64Folder().empty()) << "the prefix is a 64-bit one";
    // The 32-bit view differs only in its first folder, SysWOW64 in place of System32.
    EXPECT_EQ(input.views[1].context.LibrarySearchFolders(),
              (std::vector<std::string>{SystemWow64Folder(), windows + "\\System", windows, "C:\\First", "C:\\Second"}));
    EXPECT_EQ(input.views[1].context.pathFolders, (std::vector<std::string>{"C:\\First", "C:\\Second"}));
}

TEST_F(DoctorInputTest, TakesTheKnownDllsFileNamesForBothViews) {
    // With no KnownDLLs key in the registry, each view takes WindowsKnownDlls.
    EXPECT_EQ(ReadDoctorInput({RegistryView::Bits64}).views[0].context.knownDlls, WindowsKnownDlls())
        << "Windows' own list where the registry keeps none, as Wine does";
    const std::string key = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\KnownDLLs";
    machine.SetString(key, "kernel32", "KERNEL32.dll");
    // DllDirectory and DllDirectory32 name folders, not libraries, and the DWORD is no name, so
    // all three are left out; the names are trimmed and lowercased, giving kernel32.dll and
    // user32.dll.
    machine.SetString(key, "DllDirectory", "%SystemRoot%\\system32", REG_EXPAND_SZ);
    machine.SetString(key, "DllDirectory32", "%SystemRoot%\\SysWOW64", REG_EXPAND_SZ);
    machine.SetDword(key, "notAName", 1);
    machine.SetString(key, "user32", " user32.dll ");
    const DoctorInput input = ReadDoctorInput({RegistryView::Bits64, RegistryView::Bits32});
    const std::vector<std::string> expected{"kernel32.dll", "user32.dll"};
    EXPECT_EQ(input.views[0].context.knownDlls, expected);
    // Both views take their list from the one key.
    EXPECT_EQ(input.views[1].context.knownDlls, expected);
}

}  // namespace
