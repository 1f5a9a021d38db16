// The doctor on the prefix's real HKEY_LOCAL_MACHINE in both of its views, where 64-bit and
// 32-bit OpenXR applications each find their runtime, with real files and the test DLLs. The
// 32-bit view is judged by the registry and the library files alone: nothing here can run a
// 32-bit program.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "catalogue/doctor/doctor.hpp"
#include "catalogue/doctor/input.hpp"
#include "platform/os/system_folders_win.hpp"
#include "tests/support/doctor_fixture.hpp"
#include "tests/support/machine_registry_win.hpp"

namespace {

// Runs the doctor over both registry views of the prefix's real HKEY_LOCAL_MACHINE and checks, per
// view, whether the active runtime loads and which findings it gets. The fixture's two
// MachineOpenXrKeys write the OpenXR keys of one view each, and DoctorFiles holds the stub DLLs
// and manifests they name; each test fills them, then Doctor reads and diagnoses both views in one
// pass. Has answers whether any finding in a list carries a given id.
bool Has(const std::vector<Finding>& findings, const std::string& id) {
    return std::any_of(findings.begin(), findings.end(), [&](const Finding& finding) { return finding.id == id; });
}

class DoctorViews : public testing::Test {
protected:
    // Bits64 is asked for first, then Bits32, which makes report.views[0] the 64-bit view and
    // report.views[1] the 32-bit one in every test below.
    DoctorReport Doctor() const { return Diagnose(ReadDoctorInput({RegistryView::Bits64, RegistryView::Bits32})); }

    // Copies a stub as rt.dll into folder beside a manifest m.json that names it relatively, and
    // returns what WriteManifest returns, which the tests pass on to Register and SetActive as the
    // manifest's path.
    std::string Runtime(const std::string& folder, const std::string& stub, const std::string& name) const {
        files.CopyStub(stub, folder + "/rt.dll");
        return files.WriteManifest(folder + "/m.json", name, ".\\rt.dll");
    }

    // One key set per view, so a test can register or activate a runtime in one view without
    // touching the other.
    MachineOpenXrKeys keys64{RegistryView::Bits64};
    MachineOpenXrKeys keys32{RegistryView::Bits32};
    DoctorFiles files;
};

TEST_F(DoctorViews, EachViewHasItsOwnRuntime) {
    const std::string x64 = Runtime("x64", "negotiate_x64", "Vendor VR");
    const std::string x86 = Runtime("x86", "negotiate_x86", "Vendor VR (32-bit)");
    keys64.Register(x64);
    keys64.SetActive(x64);
    keys32.Register(x86);
    keys32.SetActive(x86);

    // Both views load their own runtime, so neither has a finding of its own and the only general
    // finding is that the two views name different runtimes.
    const DoctorReport report = Doctor();
    ASSERT_EQ(report.views.size(), 2u);
    EXPECT_TRUE(report.views[0].activeRuntimeLoads);
    EXPECT_TRUE(report.views[1].activeRuntimeLoads);
    EXPECT_TRUE(report.views[0].findings.empty());
    EXPECT_TRUE(report.views[1].findings.empty());
    ASSERT_EQ(report.general.size(), 1u);
    EXPECT_EQ(report.general[0].id, "views-differ");
    EXPECT_FALSE(report.HasError());
}

TEST_F(DoctorViews, ThirtyTwoBitApplicationsGetNoneThatIsOnlyRegistered) {
    const std::string x64 = Runtime("x64", "negotiate_x64", "Vendor VR");
    keys64.Register(x64);
    keys64.SetActive(x64);
    // Registered in the 32-bit view but never set active there, so 32-bit applications find no
    // active runtime at all.
    keys32.Register(Runtime("x86", "negotiate_x86", "Vendor VR (32-bit)"));

    const DoctorReport report = Doctor();
    EXPECT_TRUE(report.views[0].activeRuntimeLoads);
    EXPECT_FALSE(report.views[1].activeRuntimeLoads);
    EXPECT_TRUE(Has(report.views[1].findings, "x86-registered-none-active"));
    EXPECT_TRUE(Has(report.views[1].findings, "active-absent"));
    EXPECT_FALSE(report.HasError()) << "a machine without 32-bit applications may well have none";
}

TEST_F(DoctorViews, TheSixtyFourBitManifestDoesNotServeThirtyTwoBitApplications) {
    const std::string x64 = Runtime("x64", "negotiate_x64", "Vendor VR");
    // Both views name the same manifest, whose library is the 64-bit stub, so only the 32-bit view
    // rejects it, by the machine the library is built for.
    keys64.SetActive(x64);
    keys32.SetActive(x64);
    const DoctorReport report = Doctor();
    EXPECT_TRUE(report.views[0].activeRuntimeLoads);
    EXPECT_FALSE(report.views[1].activeRuntimeLoads);
    EXPECT_TRUE(Has(report.views[1].findings, "library-wrong-machine"));
    EXPECT_TRUE(report.HasError());
}

// A 32-bit application that opens <windows>\System32\x really opens <windows>\SysWOW64\x.
TEST_F(DoctorViews, ThirtyTwoBitApplicationsReadSystem32FromSysWow64) {
    // The process id in the folder name keeps two runs from writing into the same SysWOW64 folder.
    const std::string folder = "tolvane-doctor-" + std::to_string(GetCurrentProcessId());
    const std::filesystem::path wow64 = std::filesystem::u8path(SystemWow64Folder()) / folder;
    // Removes the SysWOW64 folder on every way out of the test, a failed ASSERT included; the
    // error_code overload keeps the destructor from throwing.
    struct Removal {
        std::filesystem::path path;
        ~Removal() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } removal{wow64};
    std::filesystem::create_directories(wow64);
    const std::string stub = StubDllBytes("negotiate_x86");
    // The files go only into SysWOW64; nothing with this folder name exists under the real
    // System32.
    FILE* out = _wfopen((wow64 / "rt.dll").wstring().c_str(), L"wb");
    ASSERT_NE(out, nullptr);
    fwrite(stub.data(), 1, stub.size(), out);
    fclose(out);
    out = _wfopen((wow64 / "m.json").wstring().c_str(), L"wb");
    ASSERT_NE(out, nullptr);
    fputs(R"({"file_format_version": "1.0.0", "runtime": {"library_path": ".\\rt.dll"}})", out);
    fclose(out);

    // The manifest is named by its System32 path, so the 32-bit view, redirected to SysWOW64,
    // finds the x86 stub and loads, while the 64-bit view looks in the real System32, finds no
    // file and reports active-missing-file.
    const std::string seenBy32 = SystemFolder() + "\\" + folder + "\\m.json";
    keys32.SetActive(seenBy32);
    keys64.SetActive(seenBy32);
    const DoctorReport report = Doctor();
    EXPECT_TRUE(report.views[1].activeRuntimeLoads);
    EXPECT_FALSE(report.views[0].activeRuntimeLoads);
    EXPECT_TRUE(Has(report.views[0].findings, "active-missing-file"));
}

// Runtime libraries start services when they are loaded; the doctor reads their files only.
TEST_F(DoctorViews, NeverLoadsTheLibrariesItChecks) {
    // The marker checked below, rt.dll.loaded beside the library, is what shows whether anything
    // loaded this stub.
    files.CopyStub("marking_x64", "rt/rt.dll");
    const std::string manifest = files.WriteManifest("rt/m.json", "Marking", ".\\rt.dll");
    keys64.Register(manifest);
    keys64.SetActive(manifest);
    // Active in the 32-bit view too, so that view also inspects the 64-bit library and must reject
    // it for its machine without loading it.
    keys32.SetActive(manifest);
    const std::string marker = files.Path("rt/rt.dll.loaded");

    const DoctorReport report = Doctor();
    EXPECT_TRUE(report.views[0].activeRuntimeLoads);
    EXPECT_TRUE(Has(report.views[1].findings, "library-wrong-machine"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(marker))) << "the doctor loaded the library";

    // The mark is left by anything that loads the library, as the loader would.
    const HMODULE loaded = LoadLibraryW(std::filesystem::u8path(files.Path("rt/rt.dll")).wstring().c_str());
    ASSERT_NE(loaded, nullptr);
    FreeLibrary(loaded);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(marker)));
}

}  // namespace
