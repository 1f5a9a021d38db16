// The doctor's rules on machine states made of real files (manifests, the test DLLs) and
// registry values as ReadDoctorInput hands them over: for each state, whether the view's
// applications would load the active runtime and which findings say why. Natively and under
// Wine; tests/interop holds the same verdicts against the real OpenXR loader.

#include "catalogue/doctor/doctor.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "catalogue/runtimes/manifest_reader.hpp"
#include "platform/base/text.hpp"
#include "tests/support/doctor_fixture.hpp"

namespace {

// A fake machine inside a DoctorFiles folder, with windows, System32, SysWOW64, System and on-path
// folders, from which Diagnose's input is built.
class Machine {
public:
    DoctorFiles files;

    // The 32-bit view uses windows/SysWOW64 as its system folder and the 64-bit view uses
    // windows/System32; both then list windows/System and windows, with on-path as the only PATH
    // folder, plus the system's known DLLs.
    LoaderContext Context(RegistryView view) const {
        const std::string system = view == RegistryView::Bits32 ? "windows/SysWOW64" : "windows/System32";
        return {view, files.Path("windows"), {files.Path(system), files.Path("windows/System"), files.Path("windows")},
                {files.Path("on-path")}, WindowsKnownDlls()};
    }

    // A runtime in `folder`: its manifest m.json and its library rt.dll beside it.
    std::string Runtime(const std::string& folder, const std::string& stub = "negotiate_x64",
                        const std::string& name = "Stub") const {
        // The library is copied first, so the manifest's relative ".\\rt.dll" names an existing
        // file; the manifest's path is returned.
        files.CopyStub(stub, folder + "/rt.dll");
        return files.WriteManifest(folder + "/m.json", name, ".\\rt.dll");
    }

    // One view whose "ActiveRuntime" is `active` and under whose AvailableRuntimes `registered`
    // stand (with DWORD 0).
    ViewInput View(RegistryView view, std::optional<RegistryValue> active,
                   const std::vector<std::string>& registered = {}) const {
        ViewInput input;
        input.context = Context(view);
        input.registration.view = view;
        // The ActiveRuntime key counts as opened with result 0 and holds `active`, or no value for
        // nullopt; states that need a missing or unreadable key overwrite this.
        input.registration.active = {true, 0, std::move(active)};
        // The AvailableRuntimes key counts as opened, so an empty `registered` means no entries
        // rather than an unreadable list.
        input.registration.available.keyOpened = true;
        for (const std::string& path : registered) input.registration.available.entries.push_back({path, DwordValue(0)});
        return input;
    }

    // The 64-bit view with `path` active and registered.
    DoctorInput Active(const std::string& path, RegistryView view = RegistryView::Bits64) const {
        DoctorInput input;
        input.views.push_back(View(view, StringValue(path), {path}));
        return input;
    }
};

// Findings as "severity id" strings in report order, the form State lists them in.
std::vector<std::string> Listed(const std::vector<Finding>& findings) {
    std::vector<std::string> listed;
    for (const Finding& finding : findings) listed.push_back(std::string(SeverityName(finding.severity)) + " " + finding.id);
    return listed;
}

using Strings = std::vector<std::string>;

struct State {
    const char* label;
    std::function<DoctorInput(Machine&)> build;
    bool loads;
    Strings findings;  // of the first view, as "severity id", in the report's order
};

// Each state gets a fresh Machine, so files from one state cannot satisfy another; every finding
// must also have a subject, a one-line message and advice.
void Expect(const State& state) {
    Machine machine;
    const DoctorReport report = Diagnose(state.build(machine));
    ASSERT_FALSE(report.views.empty()) << state.label;
    EXPECT_EQ(report.views[0].activeRuntimeLoads, state.loads) << state.label;
    EXPECT_EQ(Listed(report.views[0].findings), state.findings) << state.label;
    for (const Finding& finding : report.views[0].findings) {
        EXPECT_FALSE(finding.subject.empty()) << state.label << ": " << finding.id;
        EXPECT_EQ(finding.message.find('\n'), std::string::npos) << state.label << ": " << finding.id;
        EXPECT_FALSE(finding.advice.empty()) << state.label << ": " << finding.id;
    }
}

// The text as UTF-16LE after a byte-order mark, as some editors save a manifest.
std::string Utf16WithMark(const std::string& text) {
    // FF FE first, then each UTF-16 unit with its low byte first, so "{" gives 7B 00.
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : Utf8ToUtf16(text)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// A path of `units` characters in the test's folder, ending in ".json".
std::string Padded(const Machine& m, size_t units) {
    // Fills with x between Path("p") and ".json": with a 40-unit Path("p") and 1023 units, 1023 -
    // 40 - 5 = 978 x's are added.
    std::string path = m.files.Path("p");
    path += std::string(units - path.size() - 5, 'x');
    return path + ".json";
}

TEST(Doctor, ReadsActiveRuntimeAsTheLoaderReadsTheRegistry) {
    const State states[] = {
        {"a usable runtime", [](Machine& m) { return m.Active(m.Runtime("rt")); }, true, {}},
        {"no OpenXR key",
         [](Machine& m) {
             DoctorInput input;
             input.views.push_back(m.View(RegistryView::Bits64, std::nullopt));
             // An unopened key with the result the test uses for a missing key gives the same
             // active-absent error as a key with no value.
             input.views[0].registration.active = {false, 2, std::nullopt};
             return input;
         },
         false, {"error active-absent"}},
        {"no value",
         [](Machine& m) {
             DoctorInput input;
             input.views.push_back(m.View(RegistryView::Bits64, std::nullopt));
             return input;
         },
         false, {"error active-absent"}},
        {"a key that may not be read",
         [](Machine& m) {
             DoctorInput input;
             input.views.push_back(m.View(RegistryView::Bits64, std::nullopt));
             // An unopened key with result 5 is reported differently from a missing one.
             input.views[0].registration.active = {false, 5, std::nullopt};
             return input;
         },
         false, {"error active-key-unreadable"}},
        {"a DWORD",
         [](Machine& m) {
             DoctorInput input;
             // Only REG_SZ and REG_EXPAND_SZ are accepted; a DWORD and a multi-string both give
             // active-wrong-type.
             input.views.push_back(m.View(RegistryView::Bits64, DwordValue(1)));
             return input;
         },
         false, {"error active-wrong-type"}},
        {"several strings",
         [](Machine& m) {
             DoctorInput input;
             input.views.push_back(m.View(RegistryView::Bits64, StringValue(m.Runtime("rt"), RegistryMultiStringType)));
             return input;
         },
         false, {"error active-wrong-type"}},
        {"1023 units and the null fit",
         [](Machine& m) {
             DoctorInput input;
             // 1023 units plus the terminating null fill the 1024-unit limit exactly, so the value
             // is read and only the missing file is reported.
             input.views.push_back(m.View(RegistryView::Bits64, StringValue(Padded(m, 1023)), {Padded(m, 1023)}));
             return input;
         },
         false, {"error active-missing-file"}},
        {"1024 units and the null do not",
         [](Machine& m) {
             DoctorInput input;
             // One unit more, and the value with its null exceeds the limit.
             input.views.push_back(m.View(RegistryView::Bits64, StringValue(Padded(m, 1024)), {Padded(m, 1024)}));
             return input;
         },
         false, {"error active-too-long"}},
        {"1024 units stored without a null need room for one",
         [](Machine& m) {
             DoctorInput input;
             input.views.push_back(
                 m.View(RegistryView::Bits64, StringValue(Padded(m, 1024), RegistryStringType, false), {Padded(m, 1024)}));
             return input;
         },
         false, {"error active-too-long"}},
        {"a short text that expands past the buffer",
         [](Machine& m) {
             DoctorInput input;
             input.views.push_back(
                 m.View(RegistryView::Bits64, StringValue("%LONG%\\m.json", RegistryExpandStringType), {"%LONG%\\m.json"}));
             // The raw value is short, but expandedActive is what expansion gives, and its 1024
             // units are held to the same limit.
             input.views[0].expandedActive = Padded(m, 1024);
             return input;
         },
         false, {"error active-too-long"}},
        {"references expanded",
         [](Machine& m) {
             const std::string path = m.Runtime("rt");
             DoctorInput input;
             input.views.push_back(m.View(RegistryView::Bits64, StringValue("%RT%\\m.json", RegistryExpandStringType), {path}));
             // The expanded path is registered and loads, but the raw value with %RT% matches no
             // registered entry, so only an info finding follows.
             input.views[0].expandedActive = path;
             return input;
         },
         true, {"info active-not-registered"}},
        {"in quotation marks", [](Machine& m) { return m.Active("\"" + m.Runtime("rt") + "\""); }, false,
         {"error active-quoted"}},
        {"a relative path",
         [](Machine& m) {
             m.Runtime("rt");
             // The manifest exists, yet a relative value is refused.
             return m.Active("rt\\m.json");
         },
         false, {"error active-relative"}},
        {"an upper-case suffix",
         [](Machine& m) {
             m.Runtime("rt");
             // The file exists under the upper-case suffix, and the suffix is still reported.
             return m.Active(m.files.WriteManifest("rt/m.JSON", "Stub", ".\\rt.dll"));
         },
         false, {"error active-wrong-suffix"}},
        {"a missing file", [](Machine& m) { return m.Active(m.files.Path("gone/m.json")); }, false,
         {"error active-missing-file"}},
        {"a device", [](Machine& m) { return m.Active(m.files.Path("rt/nul.json")); }, false,
         {"error active-missing-file"}},
        {"a list whose first path is missing",
         [](Machine& m) {
             m.Runtime("rt");
             // The second path is valid, so older generations load it; loaders-differ comes first,
             // and the verdict is false because not every generation loads.
             return m.Active(m.files.Path("gone/m.json") + ";" + m.files.Path("rt/m.json"));
         },
         // Loaders from 1.1.36 take the whole value as one path and find no file.
         false, {"error loaders-differ", "warning active-several-paths"}},
        {"a path outside ASCII", [](Machine& m) { return m.Active(m.Runtime("Laufzeit \xC3\x89" "cho")); }, false,
         {"error active-not-ascii"}},
        {"a path past MAX_PATH", [](Machine& m) { return m.Active(m.Runtime(std::string(250, 'd'))); }, true,
         {"warning active-long-path"}},
    };
    for (const State& state : states) Expect(state);
}

// The states of "ActiveRuntime" and its manifest on which loader generations part, read from
// the sources: 1.0.20's ReadRuntimeDataFilesInRegistry splits the value at ";" and takes the
// first existing ".json" file; from 1.1.36 the value is one path. Up to 1.0.33
// RuntimeManifestFile::CreateIfValid rejects a "library_path" whose file does not exist; from
// 1.0.34 the path goes to LoadLibraryW, which appends ".dll" to a name without an extension.
TEST(Doctor, GivesEachLoaderGenerationItsVerdict) {
    // A range of loader versions with both ends inclusive; a null end is open, so {nullptr,
    // "1.1.35"} covers every version up to 1.1.35.
    struct Expected {
        const char* from;
        const char* to;
        bool loads;
        const char* runtime;  // relative to the test's folder; nullptr for none
    };
    struct Case {
        const char* label;
        std::function<std::string(Machine&)> active;  // the value of "ActiveRuntime"
        std::vector<Expected> loaders;
    };
    // Each case lists, in order, the ranges the report must give; a single range means every
    // generation agrees.
    const Case cases[] = {
        {"a usable runtime", [](Machine& m) { return m.Runtime("rt"); }, {{nullptr, nullptr, true, "rt/m.json"}}},
        {"a list whose first path is missing",
         [](Machine& m) { return m.files.Path("gone/m.json") + ";" + m.Runtime("rt"); },
         {{nullptr, "1.1.35", true, "rt/m.json"}, {"1.1.36", nullptr, false, nullptr}}},
        {"one path and a \";\" after it", [](Machine& m) { return m.Runtime("rt") + ";"; },
         {{nullptr, "1.1.35", true, "rt/m.json"}, {"1.1.36", nullptr, false, nullptr}}},
        {"a library path without \".dll\"",
         [](Machine& m) {
             // Only rt/rt.dll exists, so ".\\rt" names a file only once ".dll" is added.
             m.files.CopyStub("negotiate_x64", "rt/rt.dll");
             return m.files.WriteManifest("rt/m.json", "Stub", ".\\rt");
         },
         {{nullptr, "1.0.33", false, "rt/m.json"}, {"1.0.34", nullptr, true, "rt/m.json"}}},
        {"a full library path outside ASCII",
         [](Machine& m) {
             // CopyStub returns the library's full path, so the manifest holds an absolute path
             // through a folder whose name is not ASCII.
             const std::string library = m.files.CopyStub("negotiate_x64", "Bibliothek \xC3\xA9/rt.dll");
             return m.files.WriteManifest("rt/m.json", "Stub", library);
         },
         {{nullptr, "1.0.33", false, "rt/m.json"}, {"1.0.34", nullptr, true, "rt/m.json"}}},
        {"a library path without \".dll\", in a list",
         [](Machine& m) {
             // The manifest comes before a missing path: the split reaches it, the extension rule
             // still separates 1.0.33 from 1.0.34, and from 1.1.36 the whole value names no file,
             // giving three ranges.
             m.files.CopyStub("negotiate_x64", "rt/rt.dll");
             return m.files.WriteManifest("rt/m.json", "Stub", ".\\rt") + ";" + m.files.Path("gone/m.json");
         },
         {{nullptr, "1.0.33", false, "rt/m.json"}, {"1.0.34", "1.1.35", true, "rt/m.json"},
          {"1.1.36", nullptr, false, nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Machine machine;
        // The value is built once per case, so every generation's verdict rests on the same files.
        const std::string active = c.active(machine);
        const DoctorReport report = Diagnose(machine.Active(active));
        const std::vector<LoaderGeneration>& loaders = report.views[0].loaders;
        ASSERT_EQ(loaders.size(), c.loaders.size());
        bool all = true;
        for (size_t i = 0; i < loaders.size(); ++i) {
            const Expected& expected = c.loaders[i];
            // A missing bound compares as "null" on both sides.
            EXPECT_EQ(loaders[i].from ? loaders[i].from->Text() : "null", expected.from ? expected.from : "null") << i;
            EXPECT_EQ(loaders[i].to ? loaders[i].to->Text() : "null", expected.to ? expected.to : "null") << i;
            EXPECT_EQ(loaders[i].activeRuntimeLoads, expected.loads) << i;
            // The manifest a generation would load, as a full path in the test's folder, or none.
            EXPECT_EQ(loaders[i].runtime,
                      expected.runtime ? std::optional<std::string>(machine.files.Path(expected.runtime)) : std::nullopt)
                << i;
            // The view loads only if every generation loads: true for the single-range case, false
            // for the others.
            all = all && expected.loads;
        }
        EXPECT_EQ(report.views[0].activeRuntimeLoads, all);
        const bool differ = std::any_of(report.views[0].findings.begin(), report.views[0].findings.end(),
                                        [](const Finding& f) { return f.id == "loaders-differ"; });
        // loaders-differ appears exactly when the versions split into more than one range.
        EXPECT_EQ(differ, loaders.size() > 1);
    }
}

TEST(Doctor, ReadsTheManifestAsTheLoaderDoes) {
    // Each state copies the x64 negotiate stub to rt/rt.dll and makes the raw text the active
    // manifest rt/m.json.
    const auto manifest = [](const std::string& text) {
        return [text](Machine& m) {
            m.files.CopyStub("negotiate_x64", "rt/rt.dll");
            return m.Active(m.files.Write("rt/m.json", text));
        };
    };
    // An unclosed prefix; cases close it with "}}" or add members first.
    const std::string head = R"({"file_format_version": "1.0.0", "runtime": {"library_path": ".\\rt.dll")";
    const State states[] = {
        {"comments and trailing commas",
         manifest("// vendor\n{\"file_format_version\": \"1.0.0\", \"runtime\": {\"library_path\": \".\\\\rt.dll\",},}"),
         true, {}},
        {"single quotes", manifest("{'file_format_version': '1.0.0', 'runtime': {'library_path': '.\\\\rt.dll'}}"),
         false, {"error manifest-unreadable"}},
        {"UTF-16 text", manifest(Utf16WithMark(head + "}}")), false, {"error manifest-unreadable"}},
        {"an array", manifest("[]"), false, {"error manifest-not-object"}},
        {"no format version", manifest(R"({"runtime": {"library_path": ".\\rt.dll"}})"), false,
         {"error manifest-format-version-missing"}},
        {"another format version", manifest(R"({"file_format_version": "1.1.0", "runtime": {"library_path": ".\\rt.dll"}})"),
         false, {"error manifest-format-version-unsupported"}},
        {"a format version the loader's scanf lets through", manifest(R"({"file_format_version": "1.0.0-rc", "runtime": {"library_path": ".\\rt.dll"}})"),
         true, {}},
        {"no library path", manifest(R"({"file_format_version": "1.0.0", "runtime": {"name": "x"}})"), false,
         {"error manifest-library-path-missing"}},
        {"a runtime that is a string", manifest(R"({"file_format_version": "1.0.0", "runtime": ".\\rt.dll"})"), false,
         {"error manifest-runtime-not-object"}},
        {"extensions as strings", manifest(head + R"(, "instance_extensions": ["XR_EXT_x"]}})"), false,
         {"error manifest-extension-not-object"}},
        {"the negotiation function renamed to one it exports",
         [](Machine& m) {
             // plain_x64 lacks the negotiation export, but the manifest's functions entry points
             // at the function it does export, so the library loads.
             m.files.CopyStub("plain_x64", "rt/rt.dll");
             return m.Active(m.files.WriteManifest("rt/m.json", "Stub", ".\\rt.dll",
                                                   R"(, "functions": {"xrNegotiateLoaderRuntimeInterface": "xrStubOtherFunction"})"));
         },
         true, {}},
        {"the negotiation function renamed to one it lacks",
         manifest(head + R"(, "functions": {"xrNegotiateLoaderRuntimeInterface": "vendorNegotiate"}}})"), false,
         {"error library-no-negotiate-export"}},
    };
    for (const State& state : states) Expect(state);
}

// A relative library path resolves against the manifest's folder; a bare name is found only on the
// search path or in the system folder, which the info finding reports.
TEST(Doctor, FindsTheLibraryWhereTheLoaderLooks) {
    const auto library = [](const std::string& libraryPath, const std::string& stub, const std::string& stubAt) {
        // "{dir}" at the start is replaced: substr(6) drops "{dir}/", so "{dir}/lib/rt.dll"
        // becomes the full path of lib/rt.dll; an empty stub copies no library.
        return [=](Machine& m) {
            if (!stub.empty()) m.files.CopyStub(stub, stubAt);
            const std::string path = libraryPath.find("{dir}") == 0 ? m.files.Path(libraryPath.substr(6)) : libraryPath;
            return m.Active(m.files.WriteManifest("rt/m.json", "Stub", path));
        };
    };
    const State states[] = {
        {"relative, and missing", library(".\\bin\\rt.dll", "negotiate_x64", "rt/rt.dll"), false, {"error library-not-found"}},
        {"relative into a folder", library("./bin/rt.dll", "negotiate_x64", "rt/bin/rt.dll"), true, {}},
        {"absolute", library("{dir}/lib/rt.dll", "negotiate_x64", "lib/rt.dll"), true, {}},
        {"a bare name beside the manifest only", library("rt.dll", "negotiate_x64", "rt/rt.dll"), false,
         {"error library-not-found"}},
        {"a bare name on the search path", library("rt", "negotiate_x64", "on-path/rt.dll"), true,
         {"info library-on-search-path"}},
        {"a bare name in the system folder", library("rt.dll", "negotiate_x64", "windows/System32/rt.dll"), true,
         {"info library-on-search-path"}},
        {"built for x86", library(".\\rt.dll", "negotiate_x86", "rt/rt.dll"), false, {"error library-wrong-machine"}},
        {"without the export", library(".\\rt.dll", "plain_x64", "rt/rt.dll"), false,
         {"error library-no-negotiate-export"}},
        {"an empty file",
         [](Machine& m) {
             // An empty rt.dll exists but is no PE file, which is reported apart from a missing
             // library.
             m.files.Write("rt/rt.dll", "");
             return m.Active(m.files.WriteManifest("rt/m.json", "Stub", ".\\rt.dll"));
         },
         false, {"error library-not-pe"}},
        {"a folder by the library's name",
         [](Machine& m) {
             // Writing a file inside makes rt/rt.dll a folder, which counts as no library.
             m.files.Write("rt/rt.dll/inside", "");
             return m.Active(m.files.WriteManifest("rt/m.json", "Stub", ".\\rt.dll"));
         },
         false, {"error library-not-found"}},
        // Loaders from 1.0.34 hand a full path to LoadLibraryW unchecked.
        {"outside ASCII", library("{dir}/Bibliothek \xC3\xA9/rt.dll", "negotiate_x64", "Bibliothek \xC3\xA9/rt.dll"), false,
         {"error library-not-ascii", "error loaders-differ"}},
    };
    for (const State& state : states) Expect(state);
}

TEST(Doctor, ChecksTheThirtyTwoBitViewWithItsOwnMachineAndFolders) {
    // Puts the runtime, with the given stub as its library, in the 32-bit view.
    const auto x86 = [](const std::string& stub) {
        return [stub](Machine& m) { return m.Active(m.Runtime("rt", stub), RegistryView::Bits32); };
    };
    const State states[] = {
        {"an x86 library", x86("negotiate_x86"), true, {}},
        {"an x64 library", x86("negotiate_x64"), false, {"error library-wrong-machine"}},
        {"a decorated export", x86("decorated_x86"), false, {"error library-no-negotiate-export"}},
        {"System32 redirected to SysWOW64",
         [](Machine& m) {
             // The files exist only under SysWOW64 while the value names System32: the 32-bit view
             // finds them through redirection, the 64-bit view does not.
             m.Runtime("windows/SysWOW64/rt", "negotiate_x86");
             return m.Active(m.files.Path("windows/System32/rt/m.json"), RegistryView::Bits32);
         },
         true, {}},
        {"the same path in the 64-bit view",
         [](Machine& m) {
             m.Runtime("windows/SysWOW64/rt", "negotiate_x86");
             return m.Active(m.files.Path("windows/System32/rt/m.json"));
         },
         false, {"error active-missing-file"}},
        {"registered runtimes, none active",
         [](Machine& m) {
             DoctorInput input;
             // Registered runtimes with none active give a warning in the 32-bit view; the absence
             // itself is only info here, whereas the 64-bit view reports it as an error.
             input.views.push_back(m.View(RegistryView::Bits32, std::nullopt, {m.Runtime("rt", "negotiate_x86")}));
             return input;
         },
         false, {"warning x86-registered-none-active", "info active-absent"}},
        {"nothing at all",
         [](Machine& m) {
             DoctorInput input;
             input.views.push_back(m.View(RegistryView::Bits32, std::nullopt));
             input.views[0].registration.active = {false, 2, std::nullopt};
             return input;
         },
         false, {"info active-absent"}},
    };
    for (const State& state : states) Expect(state);
}

// `dll` with the imported name `from` spelled `to`, no longer than it (the file keeps its layout).
std::string Renamed(std::string dll, const std::string& from, const std::string& to) {
    // Searching for the name followed by its NUL matches only a whole null-terminated string, not
    // a longer name with the same start.
    const size_t at = dll.find(from + '\0');
    if (at == std::string::npos || to.size() > from.size()) throw std::runtime_error("cannot rename " + from);
    // The difference is padded with NULs so no byte moves: "tlvdep_b.dll" becomes "MSVCR90.dll"
    // and one NUL. A name that is not found, or a longer `to`, throws.
    return dll.replace(at, from.size(), to + std::string(from.size() - to.size(), '\0'));
}

TEST(Doctor, FollowsTheDllsTheLibraryImportsAsTheLoadersTwoTriesFindThem) {
    // needs_b imports tlvdep_b, needs_a tlvdep_a, which imports tlvdep_b.
    const auto runtime = [](const std::string& stub, const std::vector<std::pair<std::string, std::string>>& deps,
                            RegistryView view = RegistryView::Bits64) {
        // Each (dependency, at) pair writes that dependency at `at`, or bytes that start with "MZ"
        // but are no valid PE when the dependency is empty; the rt runtime with `stub` then
        // becomes active.
        return [=](Machine& m) {
            for (const auto& [dependency, at] : deps)
                m.files.Write(at, dependency.empty() ? std::string("MZ garbage") : DependencyDllBytes(dependency));
            return m.Active(m.Runtime("rt", stub), view);
        };
    };
    // Dependency builds by machine: x64 and x86 tlvdep_b, and x64 tlvdep_a.
    const std::string b64 = "x64/tlvdep_b", b86 = "x86/tlvdep_b", a64 = "x64/tlvdep_a";
    const State states[] = {
        {"beside the library", runtime("needs_b_x64", {{b64, "rt/tlvdep_b.dll"}}), true, {}},
        {"in the system folder", runtime("needs_b_x64", {{b64, "windows/System32/tlvdep_b.dll"}}), true, {}},
        {"in the Windows folder, which only the first try searches", runtime("needs_b_x64", {{b64, "windows/tlvdep_b.dll"}}),
         true, {}},
        {"only on PATH", runtime("needs_b_x64", {{b64, "on-path/tlvdep_b.dll"}}), true, {"warning dependency-on-path"}},
        {"on PATH and beside the library", runtime("needs_b_x64", {{b64, "on-path/tlvdep_b.dll"}, {b64, "rt/tlvdep_b.dll"}}),
         true, {}},
        {"missing", runtime("needs_b_x64", {}), false, {"error dependency-missing"}},
        {"two levels down, both found", runtime("needs_a_x64", {{a64, "rt/tlvdep_a.dll"}, {b64, "windows/System32/tlvdep_b.dll"}}),
         true, {}},
        {"missing two levels down", runtime("needs_a_x64", {{a64, "rt/tlvdep_a.dll"}}), false, {"error dependency-missing"}},
        {"one only beside the library, the other only on PATH",
         runtime("needs_a_x64", {{a64, "rt/tlvdep_a.dll"}, {b64, "on-path/tlvdep_b.dll"}}), false,
         {"error dependency-split-search"}},
        {"of the wrong machine", runtime("needs_b_x64", {{b86, "rt/tlvdep_b.dll"}}), false,
         {"error dependency-wrong-machine"}},
        {"of the wrong machine in the system folder, the right one on PATH",
         runtime("needs_b_x64", {{b86, "windows/System32/tlvdep_b.dll"}, {b64, "on-path/tlvdep_b.dll"}}), true,
         {"warning dependency-on-path"}},
        {"of the wrong machine on PATH, the right one beside the library: no retry",
         runtime("needs_b_x64", {{b86, "on-path/tlvdep_b.dll"}, {b64, "rt/tlvdep_b.dll"}}), false,
         {"error dependency-wrong-machine"}},
        {"damaged", runtime("needs_b_x64", {{"", "rt/tlvdep_b.dll"}}), false, {"error dependency-damaged"}},
        {"without the function the library takes from it",
         [](Machine& m) {
             // The dependency's export tlvdepB is renamed to tlvdepX, the same length, so the
             // library's import of tlvdepB finds no function.
             m.files.Write("rt/tlvdep_b.dll", Renamed(DependencyDllBytes("x64/tlvdep_b"), "tlvdepB", "tlvdepX"));
             return m.Active(m.Runtime("rt", "needs_b_x64"));
         },
         false, {"error dependency-missing-function"}},
        {"an API set", runtime("api_set_x64", {}), true, {}},
        {"a DLL that imports itself",
         [](Machine& m) {
             // tlvdep_a's import of tlvdep_b.dll now names tlvdep_a.dll itself; following imports
             // must stop there, and the runtime still loads.
             m.files.Write("rt/tlvdep_a.dll", Renamed(DependencyDllBytes("x64/tlvdep_a"), "tlvdep_b.dll", "tlvdep_a.dll"));
             return m.Active(m.Runtime("rt", "needs_a_x64"));
         },
         true, {}},
        {"the Visual C++ 2008 runtime, from the side-by-side store",
         [](Machine& m) {
             // The library's import is renamed to MSVCR90.dll, and no file of that name is
             // written, yet it is expected to load.
             m.files.Write("rt/rt.dll", Renamed(StubDllBytes("needs_b_x64"), "tlvdep_b.dll", "MSVCR90.dll"));
             return m.Active(m.files.WriteManifest("rt/m.json", "Stub", ".\\rt.dll"));
         },
         true, {}},
        {"for x86 in SysWOW64", runtime("needs_b_x86", {{b86, "windows/SysWOW64/tlvdep_b.dll"}}, RegistryView::Bits32),
         true, {}},
        {"for x86, an x64 one in SysWOW64",
         runtime("needs_b_x86", {{b64, "windows/SysWOW64/tlvdep_b.dll"}}, RegistryView::Bits32), false,
         {"error dependency-wrong-machine"}},
        {"for x86, the 64-bit system folder is not searched",
         runtime("needs_b_x86", {{b86, "windows/System32/tlvdep_b.dll"}}, RegistryView::Bits32), false,
         {"error dependency-missing"}},
        {"delay-loaded and missing",
         [](Machine& m) {
             const std::string library = m.Runtime("rt");
             // Runtime has already written the manifest; rt.dll is then replaced with the stub
             // plus a delay-load import of tlvdep_b.dll, whose absence is only info.
             m.files.Write("rt/rt.dll", WithDelayLoadedDll(StubDllBytes("negotiate_x64"), "tlvdep_b.dll"));
             return m.Active(library);
         },
         true, {"info dependency-delay-missing"}},
        {"delay-loaded and found",
         [](Machine& m) {
             const std::string library = m.Runtime("rt");
             m.files.Write("rt/rt.dll", WithDelayLoadedDll(StubDllBytes("negotiate_x64"), "tlvdep_b.dll"));
             // Finding a delay-loaded DLL on PATH brings no dependency-on-path warning.
             m.files.Write("on-path/tlvdep_b.dll", DependencyDllBytes("x64/tlvdep_b"));
             return m.Active(library);
         },
         true, {}},
        {"the negotiation export forwarded to the library itself", runtime("forward_rt_x64", {}), false,
         {"error library-forward-loop"}},
        {"the negotiation export forwarded to another DLL and back",
         [](Machine& m) {
             m.files.CopyStub("forward_rt_x64", "rt/fwb.dll");
             // forward_fwb_x64 forwards to fwb.dll, here the stub that forwards back to the
             // runtime's library, closing a loop of two DLLs.
             return m.Active(m.Runtime("rt", "forward_fwb_x64"));
         },
         false, {"error library-forward-loop"}},
        {"the negotiation export forwarded to a DLL that holds it",
         [](Machine& m) {
             m.files.CopyStub("negotiate_x64", "rt/fwb.dll");
             // fwb.dll now holds the export itself, so the forward ends there.
             return m.Active(m.Runtime("rt", "forward_fwb_x64"));
         },
         true, {}},
        {"an import table past the end of the file",
         [](Machine& m) {
             std::string dll = StubDllBytes("needs_b_x64");
             // The value at 0x3C is the PE signature's offset; its 4 bytes and the 20-byte file
             // header put the optional header 24 bytes further on.
             const size_t optional = (static_cast<unsigned char>(dll[0x3C]) | static_cast<unsigned char>(dll[0x3D]) << 8) + 24;
             // In the 64-bit optional header the data directories start at 112, and the second
             // one, the import table, 8 bytes after that; its address is overwritten with one
             // beyond the file's end.
             dll.replace(optional + 112 + 8, 4, std::string("\xF0\xFF\xFF\x7F", 4));
             m.files.Write("rt/rt.dll", dll);
             return m.Active(m.files.WriteManifest("rt/m.json", "Stub", ".\\rt.dll"));
         },
         false, {"error dependency-damaged"}},
    };
    for (const State& state : states) Expect(state);
}

TEST(Doctor, NamesTheMissingDllItsImporterAndWhatInstallsIt) {
    Machine m;
    const auto first = [&](const std::string& stub, const std::string& name, RegistryView view) {
        // Writes vc/rt.dll with its tlvdep_b.dll import renamed to `name`, which no folder holds,
        // and returns the first finding.
        m.files.Write("vc/rt.dll", Renamed(StubDllBytes(stub), "tlvdep_b.dll", name));
        const DoctorReport report = Diagnose(m.Active(m.files.WriteManifest("vc/m.json", "Stub", ".\\rt.dll"), view));
        return report.views.at(0).findings.at(0);
    };
    const Finding x64 = first("needs_b_x64", "MSVCP140.dll", RegistryView::Bits64);
    // The subject is the bare DLL name, and the message names the importer as the manifest's
    // folder joined with ".\\rt.dll".
    EXPECT_EQ(x64.id, "dependency-missing");
    EXPECT_EQ(x64.subject, "MSVCP140.dll");
    EXPECT_NE(x64.message.find(m.files.Path("vc") + "\\.\\rt.dll imports"), std::string::npos) << x64.message;
    EXPECT_NE(x64.message.find("ships it in its own folder"), std::string::npos) << x64.message;
    EXPECT_EQ(x64.advice, "Install the Microsoft Visual C++ 2015-2022 Redistributable for x64 (vc_redist.x64.exe, from Microsoft).");
    EXPECT_NE(first("needs_b_x86", "MSVCP140.dll", RegistryView::Bits32).advice.find("for x86 (vc_redist.x86.exe"),
              std::string::npos);
    EXPECT_NE(first("needs_b_x64", "msvcr120.dll", RegistryView::Bits64).advice.find("2013 Redistributable for x64 (vcredist_x64.exe"),
              std::string::npos);
    // A DLL the doctor knows no installer for gets advice to copy it beside the library.
    EXPECT_NE(first("needs_b_x64", "tlvdep_c.dll", RegistryView::Bits64).advice.find("copy tlvdep_c.dll into the library's folder"),
              std::string::npos);

    // A Visual C++ runtime in the system folder older than the library: the function it lacks.
    const std::string vcLibrary = Renamed(StubDllBytes("needs_b_x64"), "tlvdep_b.dll", "MSVCP140.dll");
    m.files.Write("older/rt.dll", vcLibrary);
    // This System32 copy is found, but its tlvdepB is renamed, so the library's function is
    // missing from it.
    m.files.Write("windows/System32/MSVCP140.dll", Renamed(DependencyDllBytes("x64/tlvdep_b"), "tlvdepB", "tlvdepX"));
    const DoctorReport older = Diagnose(m.Active(m.files.WriteManifest("older/m.json", "Stub", ".\\rt.dll")));
    EXPECT_FALSE(older.views[0].activeRuntimeLoads);
    const Finding lacking = older.views[0].findings.at(0);
    EXPECT_EQ(lacking.id, "dependency-missing-function");
    // A DLL that is found but lacks a function is named by its full path, unlike a missing one.
    EXPECT_EQ(lacking.subject, m.files.Path("windows/System32") + "\\MSVCP140.dll");
    EXPECT_NE(lacking.message.find("takes \"tlvdepB\" from MSVCP140.dll"), std::string::npos) << lacking.message;
    EXPECT_EQ(lacking.advice, "Install the latest Microsoft Visual C++ 2015-2022 Redistributable for x64 "
                              "(vc_redist.x64.exe, from Microsoft): the one installed is older than the library needs.");
    // With the complete DLL in its place the same manifest loads, so only the missing function
    // stopped it.
    m.files.Write("windows/System32/MSVCP140.dll", DependencyDllBytes("x64/tlvdep_b"));
    EXPECT_TRUE(Diagnose(m.Active(m.files.Path("older/m.json"))).views[0].activeRuntimeLoads);

    // Two levels down the importer is the DLL in between.
    m.files.Write("deep/tlvdep_a.dll", DependencyDllBytes("x64/tlvdep_a"));
    // deep/tlvdep_a.dll is found beside the library, but its tlvdep_b.dll is nowhere, so
    // tlvdep_a.dll is named as the importer.
    const Finding deep = Diagnose(m.Active(m.Runtime("deep", "needs_a_x64"))).views.at(0).findings.at(0);
    EXPECT_EQ(deep.subject, "tlvdep_b.dll");
    EXPECT_NE(deep.message.find(m.files.Path("deep") + "\\tlvdep_a.dll imports"), std::string::npos) << deep.message;
}

TEST(Doctor, HoldsTheRegisteredEntriesAgainstTolvaneAndTheLoader) {
    // Starts from a usable active runtime registered with DWORD 0 and adds one entry with the
    // given DWORD, so the findings concern that entry; data 1 gives entry-hidden.
    const auto withEntry = [](std::function<std::string(Machine&)> entry, uint32_t data = 0) {
        return [=](Machine& m) {
            DoctorInput input = m.Active(m.Runtime("active"));
            input.views[0].registration.available.entries.push_back({entry(m), DwordValue(data)});
            return input;
        };
    };
    const State states[] = {
        {"a stale entry", withEntry([](Machine& m) { return m.files.Path("gone/m.json"); }), true, {"warning entry-stale"}},
        {"a hidden entry", withEntry([](Machine& m) { return m.Runtime("hidden"); }, 1), true, {"info entry-hidden"}},
        {"listed by Tolvane, refused by the loader",
         withEntry([](Machine& m) {
             // A bare "rt.dll" beside the manifest: Tolvane lists it, but the loader does not find
             // a bare name there.
             m.files.CopyStub("negotiate_x64", "bare/rt.dll");
             return m.files.WriteManifest("bare/m.json", "Bare", "rt.dll");
         }),
         true, {"warning entry-loader-rejects"}},
        {"loaded by the loader, left out by Tolvane",
         withEntry([](Machine& m) {
             // A block comment between members: the loader's reader accepts it, Tolvane's leaves
             // the entry out.
             m.files.CopyStub("negotiate_x64", "commented/rt.dll");
             return m.files.Write("commented/m.json",
                                  "{\"file_format_version\": \"1.0.0\", /* x */ \"runtime\": {\"library_path\": \".\\\\rt.dll\"}}");
         }),
         true, {"warning entry-tolvane-omits"}},
        {"a library neither finds",
         withEntry([](Machine& m) { return m.files.WriteManifest("nolib/m.json", "No library", ".\\rt.dll"); }), true,
         {"warning entry-library-missing"}},
        {"an active runtime nobody registered",
         [](Machine& m) {
             DoctorInput input = m.Active(m.Runtime("active"));
             // With no entries at all, not even the active runtime's, only an info finding
             // remains.
             input.views[0].registration.available.entries.clear();
             return input;
         },
         true, {"info active-not-registered"}},
        {"a list that may not be read",
         [](Machine& m) {
             DoctorInput input = m.Active(m.Runtime("active"));
             // An unreadable AvailableRuntimes key gives a warning, and with nothing read the
             // active runtime also counts as unregistered.
             input.views[0].registration.available = {false, 5, {}};
             return input;
         },
         true, {"warning entries-key-unreadable", "info active-not-registered"}},
        {"a manifest that ends Tolvane's list, and what it hides",
         [](Machine& m) {
             DoctorInput input = m.Active(m.Runtime("active"));
             std::vector<RegisteredManifest>& entries = input.views[0].registration.available.entries;
             // The comma before the closing brace makes this manifest end Tolvane's discovery; the
             // usable runtime after it is then omitted, and the loader rejects the bare-name
             // entry.
             entries.push_back({m.files.Write("broken/m.json", "{\"runtime\": {},}"), DwordValue(0)});
             entries.push_back({m.Runtime("after"), DwordValue(0)});
             m.files.CopyStub("negotiate_x64", "bare/rt.dll");
             entries.push_back({m.files.WriteManifest("bare/m.json", "Bare", "rt.dll"), DwordValue(0)});
             return input;
         },
         true, {"warning entry-ends-discovery", "warning entry-tolvane-omits", "warning entry-loader-rejects"}},
        {"registered with blanks around it",
         [](Machine& m) {
             DoctorInput input = m.Active(m.Runtime("active"));
             // Blanks around the registered path are ignored when it is compared, so the entry
             // still matches the active runtime.
             input.views[0].registration.available.entries[0].name = " " + m.files.Path("active/m.json") + "\t";
             return input;
         },
         true, {}},
    };
    for (const State& state : states) Expect(state);
}

// Only an entry that Tolvane.exe's discovery reaches is one it lists; the advice names the path.
TEST(Doctor, SaysTolvaneListsOnlyWhatItsDiscoveryReaches) {
    Machine m;
    DoctorInput input = m.Active(m.Runtime("active"));
    std::vector<RegisteredManifest>& entries = input.views[0].registration.available.entries;
    m.files.CopyStub("negotiate_x64", "bare/rt.dll");
    const std::string bare = m.files.WriteManifest("bare/m.json", "Bare", "rt.dll");
    const std::string broken = m.files.Write("broken/m.json", "{\"runtime\": {},}");
    const std::string after = m.Runtime("after");
    // bare comes both before and after the broken manifest, so one finding concerns an entry
    // Tolvane lists and one an entry it never reaches.
    for (const std::string& path : {bare, broken, after, bare}) entries.push_back({path, DwordValue(0)});
    const DoctorReport report = Diagnose(input);
    const std::vector<Finding>& findings = report.views[0].findings;
    ASSERT_EQ(Listed(findings), (Strings{"warning entry-loader-rejects", "warning entry-ends-discovery",
                                         "warning entry-tolvane-omits", "warning entry-loader-rejects"}));
    // Only the first bare entry, which Tolvane reaches, is described as one Tolvane lists; the
    // fourth gets the loader-only wording.
    EXPECT_EQ(findings[0].message.rfind("Tolvane lists \"Bare\", but", 0), 0u) << findings[0].message;
    // The 2 are `after` and the second bare entry, both registered after the broken manifest.
    EXPECT_NE(findings[1].message.find("none of the 2 runtimes registered after it"), std::string::npos)
        << findings[1].message;
    EXPECT_NE(findings[2].message.find("its list ends at \"" + broken + "\""), std::string::npos) << findings[2].message;
    // The advice quotes the omitted path as a command-line argument and forces the change.
    EXPECT_EQ(findings[2].advice, "Make it active with: tolvanectl set " + QuotedArgument(after) + " --force");
    EXPECT_EQ(findings[3].message.rfind("The OpenXR loader would not load it", 0), 0u) << findings[3].message;
}

// A library is named as list names it, and the 32-bit view's advice for no runtime at all
// names no command that would fail there.
TEST(Doctor, NamesPathsAndCommandsAsTheyAre) {
    Machine m;
    const std::string manifest = m.Runtime("vd", "negotiate_x86");
    const DoctorReport report = Diagnose(m.Active(manifest));
    // An x86 stub in the 64-bit view; the subject must match ReadRuntimeManifest's libraryPath for
    // that manifest.
    ASSERT_EQ(Listed(report.views[0].findings), Strings{"error library-wrong-machine"});
    EXPECT_EQ(report.views[0].findings[0].subject, ReadRuntimeManifest(manifest).libraryPath);

    DoctorInput none;
    none.views.push_back(m.View(RegistryView::Bits32, std::nullopt));
    none.views[0].registration.active = {false, 2, std::nullopt};
    const Finding absent = Diagnose(none).views[0].findings.at(0);
    EXPECT_EQ(absent.id, "active-absent");
    // No tolvanectl set command appears in the 32-bit view's advice.
    EXPECT_EQ(absent.advice.find("tolvanectl set"), std::string::npos) << absent.advice;
}

TEST(Doctor, TellsWhereXrRuntimeJsonIsSetAndWhetherItsFileExists) {
    Machine m;
    const std::string runtime = m.Runtime("rt");
    DoctorInput input = m.Active(runtime);
    // By the subjects checked, the three values belong to the console, HKCU and HKLM; here the
    // console's names a missing file and HKCU's the runtime.
    input.environment = {m.files.Path("gone.json"), runtime, std::nullopt};
    DoctorReport report = Diagnose(input);
    EXPECT_TRUE(report.views[0].activeRuntimeLoads) << "the variable does not change what the registry gives";
    // A missing file is an error and a set variable a warning, listed in that order among the
    // general findings, not under the view.
    EXPECT_EQ(Listed(report.general), (Strings{"error env-runtime-json-missing", "warning env-runtime-json"}));
    EXPECT_NE(report.general[0].subject.find("console"), std::string::npos);
    EXPECT_NE(report.general[1].subject.find("HKCU"), std::string::npos);
    EXPECT_TRUE(report.HasError());

    // Now HKLM's value names the missing file while the console's and HKCU's name the runtime.
    input.environment = {runtime, runtime, m.files.Path("gone.json")};
    report = Diagnose(input);
    EXPECT_EQ(Listed(report.general), (Strings{"error env-runtime-json-missing", "warning env-runtime-json"}))
        << "the console's value is the one the user's environment gives";
    EXPECT_NE(report.general[0].subject.find("HKLM"), std::string::npos);

    // An empty string counts as unset: no general finding and no error.
    input.environment = {std::string(), std::nullopt, std::nullopt};
    EXPECT_TRUE(Diagnose(input).general.empty()) << "set to nothing is not set";
    EXPECT_FALSE(Diagnose(input).HasError());
}

TEST(Doctor, ComparesTheRuntimesOfBothViews) {
    Machine m;
    // Both views load a runtime, but under different names, so views-differ is info and names the
    // 32-bit runtime.
    DoctorInput input = m.Active(m.Runtime("x64", "negotiate_x64", "Vendor VR"));
    const std::string x86 = m.Runtime("x86", "negotiate_x86", "Vendor VR (32-bit)");
    input.views.push_back(m.View(RegistryView::Bits32, StringValue(x86), {x86}));
    DoctorReport report = Diagnose(input);
    ASSERT_EQ(report.views.size(), 2u);
    EXPECT_TRUE(report.views[0].activeRuntimeLoads);
    EXPECT_TRUE(report.views[1].activeRuntimeLoads);
    EXPECT_EQ(Listed(report.general), Strings{"info views-differ"});
    EXPECT_NE(report.general[0].message.find("Vendor VR (32-bit)"), std::string::npos);
    EXPECT_FALSE(report.HasError());

    // A 32-bit runtime under the same name, "Vendor VR", leaves no general finding.
    input.views[1] = m.View(RegistryView::Bits32, StringValue(m.Runtime("x86same", "negotiate_x86", "Vendor VR")));
    EXPECT_TRUE(Diagnose(input).general.empty());
}

TEST(Doctor, SaysWhatItFoundInWordsThatPointAtTheCause) {
    Machine m;
    const auto only = [&](const DoctorInput& input) { return Diagnose(input).views[0].findings.at(0); };
    // The message quotes the decorated name the 32-bit library exports, with its @8 suffix.
    const Finding decorated = only(m.Active(m.Runtime("d", "decorated_x86"), RegistryView::Bits32));
    EXPECT_NE(decorated.message.find("\"xrNegotiateLoaderRuntimeInterface@8\""), std::string::npos) << decorated.message;

    std::string arm64 = StubDllBytes("negotiate_x64");
    // The file header's machine field follows the 4-byte PE signature; the two bytes written there
    // must be reported as ARM64.
    const size_t machineAt = (static_cast<unsigned char>(arm64[0x3C]) | static_cast<unsigned char>(arm64[0x3D]) << 8) + 4;
    arm64[machineAt] = '\x64';
    arm64[machineAt + 1] = '\xAA';
    m.files.Write("arm/rt.dll", arm64);
    const Finding arm = only(m.Active(m.files.WriteManifest("arm/m.json", "Arm", ".\\rt.dll")));
    EXPECT_EQ(arm.id, "library-wrong-machine");
    EXPECT_NE(arm.message.find("built for ARM64"), std::string::npos) << arm.message;
    EXPECT_NE(arm.message.find("ARM64 applications"), std::string::npos) << arm.message;

    const Finding unreadable = only(m.Active(m.files.Write("bad/m.json", "{\n  \"file_format_version\": \"1.0.0\"\n  \"runtime\": {}\n}")));
    EXPECT_EQ(unreadable.message,
              "The loader's JSON reader (jsoncpp) refuses the manifest: line 3, column 3: Missing ',' or '}' in object "
              "declaration.");

    DoctorInput rejected = m.Active(m.Runtime("active"));
    m.files.CopyStub("negotiate_x86", "wrong/rt.dll");
    // An x86 library registered next to the active x64 runtime: Tolvane lists it, the loader would
    // reject it, and the message gives the machine mismatch.
    rejected.views[0].registration.available.entries.push_back({m.files.WriteManifest("wrong/m.json", "Wrong", ".\\rt.dll"), DwordValue(0)});
    const Finding entry = only(rejected);
    EXPECT_EQ(entry.id, "entry-loader-rejects");
    EXPECT_EQ(entry.message,
              "Tolvane lists \"Wrong\", but the OpenXR loader would not load it if it were active: the library is built "
              "for x86, but x64 applications load only x64 libraries.");
}

}  // namespace
