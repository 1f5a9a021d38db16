// The doctor's model of the OpenXR loader held against the loader itself. Each machine state is
// built with the prefix's real registry and real files; then the doctor reads the machine as it
// does for "tolvanectl doctor", and a 64-bit OpenXR application built against the loader of
// tests/interop starts: activeRuntimeLoads for the 64-bit view must say whether it reaches the
// runtime. Each state also names the finding it is about, so that none agrees by failing for
// another reason. Wine runs every process elevated and the loader then ignores XR_RUNTIME_JSON,
// which the doctor's verdict leaves aside too.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/runtimes/activation.hpp"
#include "catalogue/doctor/doctor.hpp"
#include "catalogue/doctor/input.hpp"
#include "catalogue/runtimes/manifest_reader.hpp"
#include "catalogue/runtimes/listing.hpp"
#include "platform/json/reader.hpp"
#include "platform/base/path_text.hpp"
#include "platform/os/file_ops.hpp"
#include "platform/os/system_folders_win.hpp"
#include "platform/os/wide_win.hpp"
#include "tests/interop/applications_under_test.hpp"
#include "tests/support/child_process_win.hpp"
#include "tests/support/doctor_fixture.hpp"
#include "tests/support/environment_variable_win.hpp"
#include "tests/support/machine_registry_win.hpp"
#include "tests/support/runtime_fixture.hpp"

namespace {

const std::wstring applicationPath = WindowsPathOfUnix(PRINT_RUNTIME_NAME_UNIX_PATH);
const std::wstring ctlPath = WindowsPathOfUnix(TOLVANECTL_EXE_UNIX_PATH);
const std::string fakeRuntimeFolder = Narrow(WindowsPathOfUnix(FAKE_RUNTIME_UNIX_DIR));
const std::string dependencyFolder = Narrow(WindowsPathOfUnix(TEST_DEP_UNIX_DIR));

// A file in the prefix's system folder, there for as long as it lasts.
class SystemFolderFile {
public:
    SystemFolderFile(const std::string& source, const std::string& name) : path(SystemFolder() + "\\" + name) {
        if (!CopyFileW(Widen(source).c_str(), Widen(path).c_str(), FALSE)) throw std::runtime_error("cannot copy " + source);
    }
    ~SystemFolderFile() { DeleteFileW(Widen(path).c_str()); }
    SystemFolderFile(const SystemFolderFile&) = delete;
    SystemFolderFile& operator=(const SystemFolderFile&) = delete;

private:
    std::string path;
};

// One state's files, in a folder of their own, the 64-bit view's keys, and the environment
// variables it sets for as long as it lasts.
class LoaderMachine {
public:
    explicit LoaderMachine(const MachineOpenXrKeys& keys) : keys(keys) { keys.RemoveKeys(); }

    std::string Path(const std::string& relative) const { return files.Path(relative); }
    std::string Write(const std::string& relative, const std::string& bytes) const {
        return files.Write(relative, bytes);
    }
    std::string Stub(const std::string& stub, const std::string& relative) const {
        return files.CopyStub(stub, relative);
    }

    // fake_runtime_<fake>.dll, a runtime that negotiates and reports "Fake <Fake>".
    std::string Fake(const std::string& relative, const std::string& fake = "alpha") const {
        const std::string source = fakeRuntimeFolder + "\\fake_runtime_" + fake + ".dll";
        Write(relative, "");
        if (!CopyFileW(Widen(source).c_str(), Widen(Path(relative)).c_str(), FALSE))
            throw std::runtime_error("cannot copy " + source);
        return Path(relative);
    }

    static std::string Manifest(const std::string& library, const std::string& runtimeExtra = "",
                                const std::string& version = "\"1.0.0\"") {
        return "{\n  \"file_format_version\": " + version + ",\n  \"runtime\": {\n    \"library_path\": " +
               JsonQuoted(library) + runtimeExtra + "\n  }\n}\n";
    }

    // A runtime the loader reaches: m.json with ".\rt.dll" beside it, in `relative`.
    std::string Runtime(const std::string& relative = "rt") const {
        Fake(relative + "\\rt.dll");
        return Write(relative + "\\m.json", Manifest(".\\rt.dll"));
    }

    // A manifest path of exactly `units` characters, in folders of at most 200 characters each.
    std::string RuntimeAtLength(size_t units) const {
        const size_t need = units - Path("").size() - std::string("\\m.json").size();
        std::string relative;
        while (relative.size() < need) {
            if (!relative.empty()) relative += '\\';
            const size_t left = need - relative.size();
            size_t piece = std::min<size_t>(200, left);
            if (left - piece == 1) --piece;  // a separator alone cannot end the path
            relative += std::string(piece, 'd');
        }
        return Runtime(relative);
    }

    void SetVariable(const std::string& name, const std::string& value) {
        variables.push_back(std::make_unique<ScopedVariable>(name, value));
    }

    // deps/<dependency>.dll of tests/CMakeLists.txt ("x64/tlvdep_b") as `relative`.
    std::string Dependency(const std::string& dependency, const std::string& relative) const {
        return Write(relative, DependencyDllBytes(dependency));
    }
    // The same in the system folder, as tlvdep_?.dll.
    void DependencyInSystemFolder(const std::string& dependency) {
        const std::string source = dependencyFolder + "\\" + dependency + ".dll";
        systemFiles.push_back(std::make_unique<SystemFolderFile>(source, std::string(FileNameOf(source))));
    }
    // `relative` first on PATH.
    void OnPath(const std::string& relative) {
        SetVariable("PATH", Path(relative) + ";" + ScopedVariable::Value("PATH").value_or(""));
    }

    // Makes `path` the active runtime (stored as `type`) and registers it.
    void Activate(const std::string& path, DWORD type = REG_SZ) const {
        keys.Register(path);
        keys.SetActive(path, type);
    }

    const MachineOpenXrKeys& keys;

private:
    DoctorFiles files;
    std::vector<std::unique_ptr<ScopedVariable>> variables;
    std::vector<std::unique_ptr<SystemFolderFile>> systemFiles;
};

struct State {
    const char* label;
    std::function<void(LoaderMachine&)> setUp;
    bool loads;         // what loader 1.0.20 is expected to do, so the table covers both outcomes
    const char* about;  // the finding the state is about; "" for none
    // What trixie's loader (1.1.47) is expected to do where it differs, read from its sources.
    std::optional<bool> newerLoads = std::nullopt;
};

std::string Describe(const ViewReport& view) {
    std::string text;
    for (const Finding& finding : view.findings)
        text += "\n  " + std::string(SeverityName(finding.severity)) + " " + finding.id + ": " + finding.message;
    return text.empty() ? "\n  (no findings)" : text;
}

class DoctorAgreesWithTheLoader : public testing::Test {
protected:
    // Whether the application reached one of the fake runtimes; its output for the trace.
    static bool ApplicationReachesARuntime(std::string* output = nullptr, const std::wstring& path = applicationPath) {
        const ChildResult application = RunChild(L"\"" + path + L"\"", {std::string()});
        EXPECT_TRUE(application.finished);
        if (output) *output = application.output;
        return application.exitCode == 0 && application.output.rfind("Fake ", 0) == 0;
    }

    void Check(const State* begin, const State* end) {
        for (const State* state = begin; state != end; ++state) {
            SCOPED_TRACE(state->label);
            LoaderMachine machine(keys);
            state->setUp(machine);

            const DoctorReport report = Diagnose(ReadDoctorInput({RegistryView::Bits64}));
            ASSERT_EQ(report.views.size(), 1u);
            const ViewReport& view = report.views[0];

            // Each loader against the element of "loaders" whose range holds its version.
            for (const ApplicationUnderTest& application : applications) {
                SCOPED_TRACE(application.label);
                const LoaderGeneration& element = GenerationOf(view.loaders, application.version);
                std::string output;
                const bool reached = ApplicationReachesARuntime(&output, application.path);
                EXPECT_EQ(element.activeRuntimeLoads, reached)
                    << "the doctor says " << (element.activeRuntimeLoads ? "it loads" : "it does not load") << ":"
                    << Describe(view) << "\nthe application printed:\n" << output;
                const bool newer = application.version != LegacyLoader;
                EXPECT_EQ(reached, newer ? state->newerLoads.value_or(state->loads) : state->loads) << output;
            }
            if (*state->about) {
                const auto found = std::find_if(view.findings.begin(), view.findings.end(),
                                                [&](const Finding& finding) { return finding.id == state->about; });
                EXPECT_NE(found, view.findings.end()) << "no " << state->about << ":" << Describe(view);
            } else {
                EXPECT_TRUE(view.findings.empty()) << Describe(view);
            }
        }
    }

    MachineOpenXrKeys keys;
    const std::vector<ApplicationUnderTest> applications = ApplicationsUnderTest();
};

// "ActiveRuntime" itself: its type, its length, and the path list the loader makes of it.
TEST_F(DoctorAgreesWithTheLoader, OnTheRegistryValue) {
    const State states[] = {
        {"a plain REG_SZ", [](LoaderMachine& m) { m.Activate(m.Runtime()); }, true, ""},
        {"REG_EXPAND_SZ with a reference",
         [](LoaderMachine& m) {
             m.SetVariable("TOLVANE_DOCTOR_RT", m.Path("rt"));
             m.Runtime();
             m.keys.SetActive("%TOLVANE_DOCTOR_RT%\\m.json", REG_EXPAND_SZ);
             m.keys.Register(m.Path("rt\\m.json"));
         },
         true, "active-not-registered"},
        {"no key at all", [](LoaderMachine&) {}, false, "active-absent"},
        {"a DWORD", [](LoaderMachine& m) { m.keys.SetActiveDword(0); }, false, "active-wrong-type"},
        {"a REG_MULTI_SZ", [](LoaderMachine& m) { m.Activate(m.Runtime(), REG_MULTI_SZ); }, false, "active-wrong-type"},
        {"in quotation marks", [](LoaderMachine& m) { m.Activate("\"" + m.Runtime() + "\""); }, false, "active-quoted"},
        {"a relative path",
         [](LoaderMachine& m) {
             m.Runtime();
             m.Activate("rt\\m.json");
         },
         false, "active-relative"},
        {"an upper-case suffix",
         [](LoaderMachine& m) {
             m.Fake("rt\\rt.dll");
             m.Activate(m.Write("rt\\m.JSON", LoaderMachine::Manifest(".\\rt.dll")));
         },
         false, "active-wrong-suffix"},
        {"a blank after the suffix", [](LoaderMachine& m) { m.Activate(m.Runtime() + " "); }, false, "active-wrong-suffix"},
        {"a missing file", [](LoaderMachine& m) { m.Activate(m.Path("gone\\m.json")); }, false, "active-missing-file"},
        {"a device's name",
         [](LoaderMachine& m) {
             m.Fake("rt\\rt.dll");
             m.Activate(m.Path("rt\\nul.json"));
         },
         false, "active-missing-file"},
        // From 1.1.36 the value is one path.
        {"a list whose first path is missing",
         [](LoaderMachine& m) { m.Activate(m.Path("gone\\m.json") + ";" + m.Runtime()); }, true, "active-several-paths",
         false},
        {"one path and a \";\" after it", [](LoaderMachine& m) { m.Activate(m.Runtime() + ";"); }, true,
         "loaders-differ", false},
        {"a folder outside ASCII", [](LoaderMachine& m) { m.Activate(m.Runtime("Laufzeit \xC3\x89" "cho")); }, false,
         "active-not-ascii"},
        {"past MAX_PATH", [](LoaderMachine& m) { m.Activate(m.RuntimeAtLength(300)); }, true, "active-long-path"},
        {"1023 units, the most the loader reads", [](LoaderMachine& m) { m.Activate(m.RuntimeAtLength(1023)); }, true,
         "active-long-path"},
        {"1024 units", [](LoaderMachine& m) { m.Activate(m.RuntimeAtLength(1024)); }, false, "active-too-long"},
        {"1023 units stored without a null",
         [](LoaderMachine& m) { m.keys.SetActiveBytes(REG_SZ, Utf16Bytes(m.RuntimeAtLength(1023), false)); }, true,
         "active-long-path"},
        {"1024 units stored without a null",
         [](LoaderMachine& m) { m.keys.SetActiveBytes(REG_SZ, Utf16Bytes(m.RuntimeAtLength(1024), false)); }, false,
         "active-too-long"},
    };
    Check(std::begin(states), std::end(states));
}

// The manifest as jsoncpp reads it, and the members the loader requires.
TEST_F(DoctorAgreesWithTheLoader, OnTheManifest) {
    const auto manifest = [](const std::string& text) {
        return [text](LoaderMachine& m) {
            m.Fake("rt\\rt.dll");
            m.Activate(m.Write("rt\\m.json", text));
        };
    };
    const std::string version = "\"file_format_version\": \"1.0.0\"";
    const std::string library = "\"library_path\": \".\\\\rt.dll\"";
    const State states[] = {
        {"comments and trailing commas",
         manifest("/* vendor */ {" + version + ", \"runtime\": {" + library + ", // the DLL\n},}"), true, ""},
        {"a repeated member, the last one counting",
         manifest("{" + version + ", \"runtime\": {\"library_path\": \"gone.dll\", " + library + "}}"), true, ""},
        {"a UTF-8 byte-order mark", manifest("\xEF\xBB\xBF{" + version + ", \"runtime\": {" + library + "}}"), true, ""},
        {"a raw line break in a string",
         manifest("{" + version + ", \"runtime\": {\"name\": \"a\nb\", " + library + "}}"), true, ""},
        {"a format version with a suffix", manifest(LoaderMachine::Manifest(".\\rt.dll", "", "\"1.0.0-rc\"")), true, ""},
        {"single quotes", manifest("{'file_format_version': '1.0.0', 'runtime': {'library_path': '.\\\\rt.dll'}}"),
         false, "manifest-unreadable"},
        {"UTF-16 text",
         [](LoaderMachine& m) {
             m.Fake("rt\\rt.dll");
             std::string bytes = "\xFF\xFE";
             for (const unsigned char byte : Utf16Bytes(LoaderMachine::Manifest(".\\rt.dll"), false))
                 bytes += static_cast<char>(byte);
             m.Activate(m.Write("rt\\m.json", bytes));
         },
         false, "manifest-unreadable"},
        {"Ctrl-Z inside a string, where text mode ends the file",
         manifest("{" + version + ", \"runtime\": {\"name\": \"a\x1A\", " + library + "}}"), false, "manifest-unreadable"},
        {"Ctrl-Z after the document", manifest(LoaderMachine::Manifest(".\\rt.dll") + "\x1A garbage"), true, ""},
        {"no format version", manifest("{\"runtime\": {" + library + "}}"), false, "manifest-format-version-missing"},
        {"another format version", manifest(LoaderMachine::Manifest(".\\rt.dll", "", "\"1.0.1\"")), false,
         "manifest-format-version-unsupported"},
        {"a format version that is a number", manifest(LoaderMachine::Manifest(".\\rt.dll", "", "1")), false,
         "manifest-format-version-missing"},
        {"no library path", manifest("{" + version + ", \"runtime\": {\"name\": \"x\"}}"), false,
         "manifest-library-path-missing"},
        {"a runtime that is a string", manifest("{" + version + ", \"runtime\": \".\\\\rt.dll\"}"), false,
         "manifest-runtime-not-object"},
        {"extensions as strings", manifest(LoaderMachine::Manifest(".\\rt.dll", ", \"instance_extensions\": [\"XR_x\"]")),
         false, "manifest-extension-not-object"},
        {"extensions as objects",
         manifest(LoaderMachine::Manifest(".\\rt.dll", ", \"instance_extensions\": [{\"name\": \"XR_x\", \"extension_version\": 1}]")),
         true, ""},
    };
    Check(std::begin(states), std::end(states));
}

// Where the loader looks for the library, and what it asks of it.
TEST_F(DoctorAgreesWithTheLoader, OnTheLibrary) {
    const auto runtime = [](const std::string& libraryPath, const std::string& extra = "") {
        return [=](LoaderMachine& m) { m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(libraryPath, extra))); };
    };
    const State states[] = {
        {"relative, in a folder with forward slashes",
         [](LoaderMachine& m) {
             m.Fake("rt\\bin\\x64\\rt.dll");
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest("./bin/x64/rt.dll")));
         },
         true, ""},
        {"relative, and missing", runtime(".\\bin\\rt.dll"), false, "library-not-found"},
        // Up to 1.0.33 the file must exist as written; from 1.0.34 LoadLibraryW appends ".dll".
        {"relative, without \".dll\"",
         [](LoaderMachine& m) {
             m.Fake("rt\\rt.dll");
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(".\\rt")));
         },
         false, "library-not-found", true},
        {"absolute",
         [](LoaderMachine& m) {
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(m.Fake("Libraries\\x64\\rt.dll"))));
         },
         true, ""},
        {"from the root of the manifest's drive",
         [](LoaderMachine& m) {
             const std::string library = m.Fake("lib\\rt.dll");
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(library.substr(2))));
         },
         true, ""},
        {"a bare name beside the manifest",
         [](LoaderMachine& m) {
             m.Fake("rt\\rt_bare.dll");
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest("rt_bare.dll")));
         },
         false, "library-not-found"},
        {"a bare name in a folder on PATH",
         [](LoaderMachine& m) {
             m.Fake("onpath\\rt_bare_path.dll");
             m.SetVariable("PATH", m.Path("onpath") + ";" + ScopedVariable::Value("PATH").value_or(""));
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest("rt_bare_path")));
         },
         true, "library-on-search-path"},
        {"a folder by the library's name",
         [](LoaderMachine& m) {
             m.Write("rt\\rt.dll\\inside", "");
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(".\\rt.dll")));
         },
         false, "library-not-found"},
        {"a library folder outside ASCII",
         [](LoaderMachine& m) {
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(m.Fake("Bibliothek \xC3\xA9\\rt.dll"))));
         },
         // From 1.0.34 the full path goes to LoadLibraryW unchecked, as UTF-16.
         false, "library-not-ascii", true},
        {"an empty file",
         [](LoaderMachine& m) {
             m.Write("rt\\rt.dll", "");
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(".\\rt.dll")));
         },
         false, "library-not-pe"},
        {"built for x86",
         [](LoaderMachine& m) {
             m.Stub("negotiate_x86", "rt\\rt.dll");
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(".\\rt.dll")));
         },
         false, "library-wrong-machine"},
        {"built for ARM64",
         [](LoaderMachine& m) {
             std::string bytes = StubDllBytes("negotiate_x64");
             const size_t at = (static_cast<unsigned char>(bytes[0x3C]) | static_cast<unsigned char>(bytes[0x3D]) << 8) + 4;
             bytes[at] = '\x64';
             bytes[at + 1] = '\xAA';
             m.Write("rt\\rt.dll", bytes);
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(".\\rt.dll")));
         },
         false, "library-wrong-machine"},
        {"without the negotiation export",
         [](LoaderMachine& m) {
             m.Stub("plain_x64", "rt\\rt.dll");
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(".\\rt.dll")));
         },
         false, "library-no-negotiate-export"},
        {"negotiating under a name that \"functions\" gives",
         [](LoaderMachine& m) {
             m.Fake("rt\\rt.dll", "golf");
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(
                                                  ".\\rt.dll", ", \"functions\": {\"xrNegotiateLoaderRuntimeInterface\": "
                                                               "\"golfNegotiate\"}")));
         },
         true, ""},
        {"negotiating under another name, not given",
         [](LoaderMachine& m) {
             m.Fake("rt\\rt.dll", "golf");
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(".\\rt.dll")));
         },
         false, "library-no-negotiate-export"},
        {"\"functions\" naming an export the library lacks",
         [](LoaderMachine& m) {
             m.Fake("rt\\rt.dll");
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(
                                                  ".\\rt.dll", ", \"functions\": {\"xrNegotiateLoaderRuntimeInterface\": "
                                                               "\"vendorNegotiate\"}")));
         },
         false, "library-no-negotiate-export"},
    };
    Check(std::begin(states), std::end(states));
}

// The DLLs the runtime's library imports, where LoadLibraryW or the loader's retry finds them
// or not: india imports tlvdep_b, hotel tlvdep_a, which imports tlvdep_b, juliet an API set.
TEST_F(DoctorAgreesWithTheLoader, OnTheDllsTheLibraryImports) {
    const auto runtime = [](const std::string& fake, std::function<void(LoaderMachine&)> place) {
        return [=](LoaderMachine& m) {
            m.Fake("rt\\rt.dll", fake);
            place(m);
            m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(".\\rt.dll")));
        };
    };
    const State states[] = {
        {"beside the library", runtime("india", [](LoaderMachine& m) { m.Dependency("x64/tlvdep_b", "rt\\tlvdep_b.dll"); }),
         true, ""},
        {"in the system folder", runtime("india", [](LoaderMachine& m) { m.DependencyInSystemFolder("x64/tlvdep_b"); }),
         true, ""},
        {"on PATH",
         runtime("india",
                 [](LoaderMachine& m) {
                     m.Dependency("x64/tlvdep_b", "onpath\\tlvdep_b.dll");
                     m.OnPath("onpath");
                 }),
         true, "dependency-on-path"},
        {"missing", runtime("india", [](LoaderMachine&) {}), false, "dependency-missing"},
        {"two levels down, both beside the library",
         runtime("hotel",
                 [](LoaderMachine& m) {
                     m.Dependency("x64/tlvdep_a", "rt\\tlvdep_a.dll");
                     m.Dependency("x64/tlvdep_b", "rt\\tlvdep_b.dll");
                 }),
         true, ""},
        {"missing two levels down", runtime("hotel", [](LoaderMachine& m) { m.Dependency("x64/tlvdep_a", "rt\\tlvdep_a.dll"); }),
         false, "dependency-missing"},
        {"of the wrong machine beside the library",
         runtime("india", [](LoaderMachine& m) { m.Dependency("x86/tlvdep_b", "rt\\tlvdep_b.dll"); }), false,
         "dependency-wrong-machine"},
        {"of the wrong machine first on PATH, the right one later on it",
         runtime("india",
                 [](LoaderMachine& m) {
                     m.Dependency("x64/tlvdep_b", "x64\\tlvdep_b.dll");
                     m.OnPath("x64");
                     m.Dependency("x86/tlvdep_b", "x86\\tlvdep_b.dll");
                     m.OnPath("x86");
                 }),
         true, "dependency-on-path"},
        {"one beside the library, the other only on PATH",
         runtime("hotel",
                 [](LoaderMachine& m) {
                     m.Dependency("x64/tlvdep_a", "rt\\tlvdep_a.dll");
                     m.Dependency("x64/tlvdep_b", "onpath\\tlvdep_b.dll");
                     m.OnPath("onpath");
                 }),
         false, "dependency-split-search"},
        {"delay-loaded and missing",
         [](LoaderMachine& m) {
             const std::string library = m.Fake("rt\\rt.dll");
             m.Write("rt\\rt.dll", WithDelayLoadedDll(ReadFileBytes(library, 1 << 24), "tlvdep_gone.dll"));
             m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(".\\rt.dll")));
         },
         true, "dependency-delay-missing"},
        {"an API set", runtime("juliet", [](LoaderMachine&) {}), true, ""},
    };
    Check(std::begin(states), std::end(states));
}

// Where Wine's loader is not Windows': LoadLibraryW that finds a DLL only in a build for another
// machine fails on Windows with ERROR_BAD_EXE_FORMAT (the 0xC000007B of a program that cannot
// start), after which the OpenXR loader does not retry; Wine's fails with ERROR_MOD_NOT_FOUND,
// and the retry finds the right build beside the library. The doctor follows Windows; this
// holds both sides, so that a Wine that changes shows here.
TEST_F(DoctorAgreesWithTheLoader, ExceptWhereWineRetriesAfterADllOfTheWrongMachine) {
    LoaderMachine m(keys);
    m.Fake("rt\\rt.dll", "india");
    m.Dependency("x64/tlvdep_b", "rt\\tlvdep_b.dll");
    m.Dependency("x86/tlvdep_b", "x86\\tlvdep_b.dll");
    m.OnPath("x86");
    m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(".\\rt.dll")));

    const ViewReport view = Diagnose(ReadDoctorInput({RegistryView::Bits64})).views[0];
    EXPECT_FALSE(view.activeRuntimeLoads) << Describe(view);
    ASSERT_FALSE(view.findings.empty());
    EXPECT_EQ(view.findings[0].id, "dependency-wrong-machine") << Describe(view);
    EXPECT_EQ(view.findings[0].subject, m.Path("x86\\tlvdep_b.dll"));
    std::string output;
    EXPECT_TRUE(ApplicationReachesARuntime(&output)) << "Wine's loader now fails as Windows' does:\n" << output;
}

// And where Wine's loader binds an import the DLL does not export to a stub that fails when
// called, while Windows' fails with ERROR_PROC_NOT_FOUND ("The specified procedure could not be
// found"), as with a Visual C++ runtime older than the library.
TEST_F(DoctorAgreesWithTheLoader, ExceptWhereWineLoadsALibraryWhoseImportsItCannotBind) {
    LoaderMachine m(keys);
    m.Fake("rt\\rt.dll", "india");
    std::string dependency = DependencyDllBytes("x64/tlvdep_b");
    const size_t exported = dependency.find(std::string("tlvdepB\0", 8));
    ASSERT_NE(exported, std::string::npos);
    dependency[exported + 6] = 'X';
    m.Write("rt\\tlvdep_b.dll", dependency);
    m.Activate(m.Write("rt\\m.json", LoaderMachine::Manifest(".\\rt.dll")));

    const ViewReport view = Diagnose(ReadDoctorInput({RegistryView::Bits64})).views[0];
    EXPECT_FALSE(view.activeRuntimeLoads) << Describe(view);
    ASSERT_FALSE(view.findings.empty());
    EXPECT_EQ(view.findings[0].id, "dependency-missing-function") << Describe(view);
    std::string output;
    EXPECT_TRUE(ApplicationReachesARuntime(&output)) << "Wine's loader now fails as Windows' does:\n" << output;
}

// The registered entries: for each, whether Tolvane lists it and whether the loader loads it
// once Tolvane has made it active, against the doctor's entry-loader-rejects and
// entry-tolvane-omits, which it tells with no runtime active.
TEST_F(DoctorAgreesWithTheLoader, OnEveryRegisteredEntry) {
    LoaderMachine m(keys);
    const auto runtime = [&](const std::string& folder, const std::string& manifest) {
        m.Fake(folder + "\\rt.dll");
        return m.Write(folder + "\\m.json", manifest);
    };
    const std::string version = "\"file_format_version\": \"1.0.0\"";
    std::string utf16 = "\xFF\xFE";
    for (const unsigned char byte : Utf16Bytes(LoaderMachine::Manifest(".\\rt.dll"), false)) utf16 += static_cast<char>(byte);
    std::vector<std::string> entries = {
        runtime("relative", LoaderMachine::Manifest(".\\rt.dll")),
        runtime("bare", LoaderMachine::Manifest("rt.dll")),
        runtime("unversioned", "{\"runtime\": {\"library_path\": \".\\\\rt.dll\"}}"),
        runtime("commented", "{" + version + ", /* note */ \"runtime\": {\"library_path\": \".\\\\rt.dll\"}}"),
        runtime("repeated", "{" + version + ", \"runtime\": {\"library_path\": \"x.dll\", \"library_path\": \".\\\\rt.dll\"}}"),
        runtime("utf16", utf16),
        runtime("Laufzeit \xC3\x89" "cho", LoaderMachine::Manifest(".\\rt.dll")),
        m.Write("nolibrary\\m.json", LoaderMachine::Manifest(".\\rt.dll")),
    };
    m.Stub("negotiate_x86", "x86\\rt.dll");
    entries.push_back(m.Write("x86\\m.json", LoaderMachine::Manifest(".\\rt.dll")));
    for (const std::string& entry : entries) keys.Register(entry);

    const DoctorReport report = Diagnose(ReadDoctorInput({RegistryView::Bits64}));
    // Tolvane's list in the registry's own order: it ends at the first manifest it cannot read.
    const RuntimeListing listing = ListRuntimes(ReadRegistration(RegistryView::Bits64));
    // What tolvanectl list --json says of each entry, by its manifest path.
    const ChildResult list = RunChild(L"\"" + ctlPath + L"\" list --arch x64 --json", {std::string()});
    ASSERT_EQ(list.exitCode, 0u) << list.error;
    const std::optional<JsonValue> document = ReadJson(list.output);
    ASSERT_TRUE(document);
    std::map<std::string, bool> loaderLoads;
    for (const JsonValue& runtime : document->Find("views")->ArrayElements()[0].Find("runtimes")->ArrayElements())
        loaderLoads[std::string(runtime.Find("manifestPath")->StringValue())] = runtime.Find("loaderLoads")->BooleanValue();

    size_t rejected = 0, omitted = 0, hidden = 0;
    for (const ListedRuntime& listed : listing.runtimes) {
        const std::string& entry = listed.manifestPath;
        SCOPED_TRACE(entry);
        const bool usable = listed.Usable();
        const bool indexed = listed.tolvaneIndex.has_value();
        WriteActiveRuntime(RegistryView::Bits64, entry);
        std::string output;
        const bool loaded = ApplicationReachesARuntime(&output);
        const auto said = [&](const char* id) {
            return std::any_of(report.views[0].findings.begin(), report.views[0].findings.end(),
                               [&](const Finding& finding) { return finding.id == id && finding.subject == entry; });
        };
        EXPECT_EQ(said("entry-loader-rejects"), usable && !loaded) << Describe(report.views[0]) << "\n" << output;
        EXPECT_EQ(said("entry-tolvane-omits"), !indexed && loaded) << Describe(report.views[0]) << "\n" << output;
        ASSERT_EQ(loaderLoads.count(entry), 1u) << list.output;
        EXPECT_EQ(loaderLoads[entry], loaded) << "list --json's loaderLoads";
        rejected += usable && !loaded;
        omitted += !indexed && loaded;
        hidden += usable && !indexed && loaded;
    }
    EXPECT_EQ(listing.runtimes.size(), entries.size());
    EXPECT_EQ(rejected, 5u) << "bare, unversioned, UTF-16, outside ASCII, x86";
    EXPECT_EQ(omitted, 2u + hidden) << "commented, repeated, and what follows the first in the registry's order";
}

// XR_RUNTIME_JSON: Wine runs every process elevated, and the loader then goes by the registry
// alone, as the doctor's verdict does; the doctor still says where the variable is set.
TEST_F(DoctorAgreesWithTheLoader, LeavingXrRuntimeJsonAside) {
    LoaderMachine m(keys);
    m.Activate(m.Runtime("alpha"));
    m.Fake("bravo\\rt.dll", "bravo");
    m.SetVariable("XR_RUNTIME_JSON", m.Write("bravo\\m.json", LoaderMachine::Manifest(".\\rt.dll")));

    const DoctorReport report = Diagnose(ReadDoctorInput({RegistryView::Bits64}));
    EXPECT_TRUE(report.views[0].activeRuntimeLoads);
    ASSERT_EQ(report.general.size(), 1u);
    EXPECT_EQ(report.general[0].id, "env-runtime-json");
    const ChildResult application = RunChild(L"\"" + applicationPath + L"\"", {std::string()});
    EXPECT_EQ(application.output, "Fake Alpha\r\n") << "the active runtime, not the variable's";
}

}  // namespace
