#pragma once
// Machine states for the doctor's tests, made of real files in a fresh folder: runtime manifests
// in the loader's format and the real DLLs that tests/CMakeLists.txt builds from
// tests/support/dlls/runtime_stub.c, with registry values given as the doctor reads them.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/registry_value.hpp"
#include "tests/support/registry_values.hpp"
#include "tests/support/temp_dir.hpp"

class DoctorFiles {
public:
    // The full path of `relative` (written with "/"), in a form that Windows rules read as fully
    // qualified: the Windows path itself under Wine; on the host the path behind a second
    // leading slash, which those rules read as a share and Linux as the root.
    std::string Path(std::string_view relative) const;

    // Writes `bytes` exactly; returns Path(relative).
    std::string Write(std::string_view relative, std::string_view bytes) const;

    // Writes a manifest with "file_format_version" 1.0.0 (unless `formatVersion` is false), and a
    // "runtime" named `name` whose "library_path" is `library`, followed by `runtimeExtra`
    // (for example R"(, "functions": {...})"). Returns Path(relative).
    std::string WriteManifest(std::string_view relative, std::string_view name, std::string_view library,
                              std::string_view runtimeExtra = "", bool formatVersion = true) const;

    // Copies stub_<stub>.dll ("negotiate_x64", "plain_x86", ...) to `relative`; returns its path.
    std::string CopyStub(std::string_view stub, std::string_view relative) const;

    const TempDir& Dir() const { return dir; }

private:
    TempDir dir;
};

// The path and the bytes of one of the test DLLs and programs that tests/CMakeLists.txt builds:
// TestProgramBytes("report_console_x64.exe").
std::string TestProgramPath(std::string_view fileName);
std::string TestProgramBytes(std::string_view fileName);

// The bytes of the test DLL stub_<stub>.dll.
std::string StubDllBytes(std::string_view stub);

// The bytes of a DLL that test DLLs import: "x64/tlvdep_b", "x86/tlvdep_b", "x64/tlvdep_a".
std::string DependencyDllBytes(std::string_view dependency);

// `dll` with a delay-load table that names `name`, as the linkers of Visual C++ write one
// for /DELAYLOAD: its descriptor and the name in the headers' unused tail, the data directory
// pointing at it. The system does not read that table when it loads the file; the
// delay-load helper of a real build would, on the first call into `name`.
std::string WithDelayLoadedDll(std::string dll, std::string_view name);
