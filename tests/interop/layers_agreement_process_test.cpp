// The layer chain of `tolvanectl layers --json` held against the OpenXR loader itself. Each
// machine state is built with the prefix's real registry (the 64-bit view's ApiLayers keys under
// HKLM and HKCU) and real files: layer manifests and copies of a pass-through layer DLL. Then
// tolvanectl runs as a process, and a 64-bit OpenXR application built against the loader of
// tests/interop starts with XR_LOADER_DEBUG=all: the layers its log names as loaded ("succeeded
// loading layer <name>", in chain order) must be the elevated chain, and its xrCreateInstance
// must fail exactly when that chain says so, with that result. Wine runs every process elevated,
// so the loader there shows the elevated chain; the standard one is checked from the rules in
// tests/catalogue. The doctor must call the state an error exactly when the loader fails.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/reader.hpp"
#include "platform/os/wide_win.hpp"
#include "tests/interop/applications_under_test.hpp"
#include "tests/support/child_process_win.hpp"
#include "tests/support/doctor_fixture.hpp"
#include "tests/support/environment_variable_win.hpp"
#include "tests/support/machine_registry_win.hpp"
#include "tests/support/runtime_fixture.hpp"
#include "tests/support/scratch_registry_win.hpp"

namespace {

// Computed once, at static initialisation, from build-time Unix paths. `applicationPath` is the
// child that LoaderChain runs by default, and `tolvanectlPath` is launched by ToolChain,
// DoctorChain and DoctorSeesAFailingChain.
const std::wstring applicationPath = WindowsPathOfUnix(PRINT_RUNTIME_NAME_UNIX_PATH);
const std::wstring tolvanectlPath = WindowsPathOfUnix(TOLVANECTL_EXE_UNIX_PATH);
// Kept narrow because LayerMachine builds its paths as std::string and widens them only at each
// Win32 call.
const std::string fakeFolder = Narrow(WindowsPathOfUnix(FAKE_RUNTIME_UNIX_DIR));

// Both keys are relative to a hive. Implicit can write under HKLM or HKCU, while Explicit and Raw
// write only under HKLM.
const std::string implicitKey = "Software\\Khronos\\OpenXR\\1\\ApiLayers\\Implicit";
const std::string explicitKey = "Software\\Khronos\\OpenXR\\1\\ApiLayers\\Explicit";

// RegCreateKeyExW opens the key if it exists and creates it if not, asking only for set-value
// access. The value name is a manifest path, because the loader reads each value name under these
// keys as a manifest to load. ASSERT_EQ returns from this function on failure, which is why
// SetValue must stay void.
void SetValue(HKEY hive, const std::string& key, const std::string& name, DWORD type, const std::vector<unsigned char>& bytes) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(hive, Widen(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr), ERROR_SUCCESS);
    RegSetValueExW(opened, Widen(name).c_str(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(opened);
}

// Gives the little-endian layout that REG_DWORD stores. For example, 1 gives {1, 0, 0, 0}, and
// 0x01020304 gives {4, 3, 2, 1}.
std::vector<unsigned char> Dword(DWORD value) {
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value >> 16),
            static_cast<unsigned char>(value >> 24)};
}

// One state: its files in a folder of their own, an active fake runtime, the layer values, and
// the variables it sets (which tolvanectl and the application inherit).
class LayerMachine {
public:
    // Every state starts from the same base. It removes the fixture's keys and the whole HKCU
    // ApiLayers tree, copies the alpha fake runtime to rt\rt.dll, and registers its manifest as
    // the active runtime, so each state has a runtime to create an instance against. `keys` is a
    // reference to the fixture's member, so a LayerMachine must not outlive the fixture.
    explicit LayerMachine(const MachineOpenXrKeys& keys) : keys(keys) {
        keys.RemoveKeys();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Khronos\\OpenXR\\1\\ApiLayers");
        Copy(fakeFolder + "\\fake_runtime_alpha.dll", "rt\\rt.dll");
        const std::string manifest =
            files.Write("rt\\m.json", "{\"file_format_version\": \"1.0.0\", \"runtime\": {\"library_path\": \".\\\\rt.dll\"}}");
        keys.Register(manifest);
        keys.SetActive(manifest);
    }
    // Only the HKCU layer tree is deleted here; the next state's constructor begins with
    // RemoveKeys.
    ~LayerMachine() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Khronos\\OpenXR\\1\\ApiLayers"); }

    // The empty Write comes first so the destination exists under the files' folder; FALSE as
    // CopyFileW's last argument lets the copy overwrite it. It throws rather than asserting
    // because it returns a value.
    std::string Copy(const std::string& source, const std::string& relative) const {
        files.Write(relative, "");
        if (!CopyFileW(Widen(source).c_str(), Widen(files.Path(relative)).c_str(), FALSE))
            throw std::runtime_error("cannot copy " + source);
        return files.Path(relative);
    }

    // A manifest in `folder` whose library is a copy of the pass-through layer (or of `stub`).
    std::string Layer(const std::string& folder, const std::string& name, const std::string& extra = "",
                      const std::string& stub = "", const std::string& file = "manifest.json") const {
        // Each layer gets its own folder with its DLL always named layer.dll, so the relative
        // library_path in the manifest never changes. A non-empty `stub`, such as "negotiate_x86"
        // or "plain_x64", puts that binary in the DLL's place. `extra` is pasted inside the
        // api_layer object, so it must start with a comma, as `disable` does.
        if (stub.empty()) Copy(fakeFolder + "\\fake_layer.dll", folder + "\\layer.dll");
        else files.CopyStub(stub, folder + "\\layer.dll");
        return Manifest(folder, "{\"file_format_version\": \"1.0.0\", \"api_layer\": {\"name\": " + JsonQuoted(name) +
                                    ", \"library_path\": \".\\\\layer.dll\", \"api_version\": \"1.0\", "
                                    "\"implementation_version\": \"1\", \"description\": \"test layer\"" + extra + "}}",
                        file);
    }
    // Returns the manifest's path, which callers pass to Implicit or Explicit as the registry
    // value name.
    std::string Manifest(const std::string& folder, const std::string& text, const std::string& file = "manifest.json") const {
        return files.Write(folder + "\\" + file, text);
    }

    // Data 0 leaves the layer on, and a non-zero DWORD switches it off, as the "switched off"
    // states expect. Only OnTheHives passes HKEY_CURRENT_USER.
    void Implicit(const std::string& path, DWORD data = 0, HKEY hive = HKEY_LOCAL_MACHINE) const {
        SetValue(hive, implicitKey, path, REG_DWORD, Dword(data));
    }
    // Explicit layers load only when XR_ENABLE_API_LAYERS names them; the states in
    // OnTheEnvironment rely on this.
    void Explicit(const std::string& path, DWORD data = 0) const {
        SetValue(HKEY_LOCAL_MACHINE, explicitKey, path, REG_DWORD, Dword(data));
    }
    // Writes arbitrary types and byte counts under the implicit key, so the states can show how
    // the loader reads values that are not DWORDs.
    void Raw(const std::string& path, DWORD type, const std::vector<unsigned char>& bytes) const {
        SetValue(HKEY_LOCAL_MACHINE, implicitKey, path, type, bytes);
    }
    // Each variable is set in this process as soon as the state's setUp calls this, and it stays
    // set until the machine is destroyed, so every child of the state inherits it. Holding the
    // variables by pointer means the vector's growth never moves a ScopedVariable.
    void Variable(const std::string& name, const std::string& value) {
        variables.push_back(std::make_unique<ScopedVariable>(name, value));
    }
    // Used for XR_API_LAYER_PATH, which takes a folder rather than a manifest.
    std::string Path(const std::string& relative) const { return files.Path(relative); }

private:
    const MachineOpenXrKeys& keys;
    DoctorFiles files;
    std::vector<std::unique_ptr<ScopedVariable>> variables;
};

// Chains are compared only through Describe, so two chains agree exactly when their texts match.
struct Chain {
    std::vector<std::string> layers;
    std::string fails;  // "" when it does not
};

// For example, {{"a", "b"}, "X"} gives "[a, b] fails with X", and an empty chain gives "[]".
// Comparing these strings makes gtest print both chains when they differ.
std::string Describe(const Chain& chain) {
    std::string text = "[";
    for (size_t i = 0; i < chain.layers.size(); ++i) text += (i ? ", " : "") + chain.layers[i];
    return text + "]" + (chain.fails.empty() ? "" : " fails with " + chain.fails);
}

// What the loader did for the application: the layers its log names, its result.
Chain LoaderChain(std::string& log, const std::wstring& application = applicationPath) {
    // Set in this process so the child inherits it, and unset again when LoaderChain returns.
    ScopedVariable debug("XR_LOADER_DEBUG", "all");
    ChildOptions options;
    // Layer names are parsed from stdout and the failure from stderr; `log` joins the two for
    // failure messages.
    options.separateError = true;
    const ChildResult run = RunChild(L"\"" + application + L"\"", options);
    EXPECT_TRUE(run.finished);
    log = run.output + run.error;
    Chain chain;
    const std::string marker = "succeeded loading layer ";
    // Each match contributes the text from the end of the marker up to the next " using". For
    // example, "succeeded loading layer XR_APILAYER_test_a using ..." gives "XR_APILAYER_test_a".
    // If " using" is absent, find returns npos and substr takes the rest of the output. The search
    // resumes at at + 1, so the names come out in log order.
    for (size_t at = run.output.find(marker); at != std::string::npos; at = run.output.find(marker, at + 1)) {
        const size_t start = at + marker.size();
        chain.layers.push_back(run.output.substr(start, run.output.find(" using", start) - start));
    }
    // A line "xrCreateInstance: <code>" on stderr is read as the failing result.
    const std::string failure = "xrCreateInstance: ";
    if (const size_t at = run.error.find(failure); at != std::string::npos) {
        // Only the results the tables expect are given names; any other result appears as "result
        // <code>", so a mismatch still shows the number.
        const std::map<std::string, std::string> names = {{"-36", "XR_ERROR_API_LAYER_NOT_PRESENT"},
                                                          {"-32", "XR_ERROR_FILE_ACCESS_ERROR"},
                                                          {"-2", "XR_ERROR_RUNTIME_FAILURE"}};
        // The length runs from the end of the prefix to the first CR or LF after it. For example,
        // "xrCreateInstance: -36\r\n" gives "-36", which maps to XR_ERROR_API_LAYER_NOT_PRESENT.
        const std::string code = run.error.substr(at + failure.size(), run.error.find_first_of("\r\n", at) - at - failure.size());
        chain.fails = names.count(code) ? names.at(code) : "result " + code;
    } else if (run.exitCode != 0) {
        chain.fails = "exit code " + std::to_string(run.exitCode);
    }
    return chain;
}

// "layers" lists names in chain order. A "fails" member of any kind other than a string, such as
// null, means no failure. A missing chain becomes a fails text that no loader result takes.
Chain ChainOf(const JsonValue* elevated) {
    Chain chain;
    if (elevated == nullptr) return {{}, "no elevated chain"};
    for (const JsonValue& name : elevated->Member("layers")->ArrayElements()) chain.layers.emplace_back(name.StringValue());
    if (elevated->Member("fails")->Kind() == JsonKind::String) chain.fails = std::string(elevated->Member("fails")->StringValue());
    return chain;
}

// The elevated chain of the x64 view by `version`'s loader, as the element of "loaders" in
// `tolvanectl doctor --json` whose range holds it gives it.
Chain DoctorChain(const LoaderVersion& version, std::string& document) {
    // Only the x64 view is asked for, so the first element of "views" is that view.
    const ChildResult run = RunChild(L"\"" + tolvanectlPath + L"\" doctor --arch x64 --json");
    EXPECT_TRUE(run.finished);
    document = run.output;
    const std::optional<JsonValue> json = ReadJson(run.output);
    if (!json || json->Member("views") == nullptr || json->Member("views")->ArrayElements().empty()) return {{}, "no view"};
    // The element depends on the application's loader version, so each application is held against
    // its own element.
    const JsonValue* element = LoadersElementFor(json->Member("views")->ArrayElements()[0], version);
    if (element == nullptr) return {{}, "no element for " + version.Text()};
    return ChainOf(element->Find("chains.elevated"));
}

// The elevated chain of the x64 view as `tolvanectl layers --json` gives it.
Chain ToolChain(std::string& document) {
    // The exit code is expected to be 0 even for a failing chain; only the doctor signals a
    // failure in its exit code.
    const ChildResult run = RunChild(L"\"" + tolvanectlPath + L"\" layers --json");
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    document = run.output;
    Chain chain;
    const std::optional<JsonValue> json = ReadJson(run.output);
    if (!json) return {{}, "no JSON"};
    const JsonValue* views = json->Member("views");
    if (views == nullptr || views->ArrayElements().empty()) return {{}, "no view"};
    const JsonValue* elevated = views->ArrayElements()[0].Find("chains.elevated");
    if (elevated == nullptr) return {{}, "no elevated chain"};
    for (const JsonValue& name : elevated->Member("layers")->ArrayElements()) chain.layers.emplace_back(name.StringValue());
    if (elevated->Member("fails")->Kind() == JsonKind::String) chain.fails = std::string(elevated->Member("fails")->StringValue());
    return chain;
}

// Whether `tolvanectl doctor --json` finds that the layers make xrCreateInstance fail, and its
// exit code.
bool DoctorSeesAFailingChain(DWORD& exitCode, std::string& document) {
    // A failure is found only through a finding with id "layer-chain-fails" in the first view; the
    // exit code is returned for Check to test on its own.
    const ChildResult run = RunChild(L"\"" + tolvanectlPath + L"\" doctor --arch x64 --json");
    EXPECT_TRUE(run.finished);
    exitCode = run.exitCode;
    document = run.output;
    const std::optional<JsonValue> json = ReadJson(run.output);
    if (!json || json->Member("views") == nullptr) return false;
    for (const JsonValue& finding : json->Member("views")->ArrayElements()[0].Member("findings")->ArrayElements())
        if (finding.Member("id")->StringValue() == "layer-chain-fails") return true;
    return false;
}

// `label` feeds SCOPED_TRACE. `setUp` runs after the LayerMachine's base state is built and before
// any child starts.
struct State {
    const char* label;
    std::function<void(LayerMachine&)> setUp;
    Chain expected;  // what loader 1.0.20 is expected to do, so the table covers each outcome
    // What trixie's loader (1.1.47) is expected to do where it differs, read from its sources.
    std::optional<Chain> newer = std::nullopt;
};

class LayersAgreeWithTheLoader : public testing::Test {
protected:
    // For each state, the machine is built and set up, then four comparisons follow. tolvanectl's
    // layers must match the default application's loader, and that loader must match the table.
    // For each application under test, the doctor's element must match that application's loader.
    // Finally, the doctor's finding must match the default loader's failure. The LayerMachine is
    // destroyed at the end of each iteration, before the next one is built, so two states never
    // share the registry.
    void Check(const std::vector<State>& states) {
        for (const State& state : states) {
            SCOPED_TRACE(state.label);
            LayerMachine machine(keys);
            state.setUp(machine);
            std::string document, log;
            const Chain tool = ToolChain(document);
            const Chain loader = LoaderChain(log);
            EXPECT_EQ(Describe(tool), Describe(loader)) << "tolvanectl:\n" << document << "\nthe loader:\n" << log;
            EXPECT_EQ(Describe(loader), Describe(state.expected)) << log;
            // Each loader against the element of the doctor's "loaders" whose range holds its version.
            for (const ApplicationUnderTest& application : applications) {
                SCOPED_TRACE(application.label);
                std::string diagnosis, applicationLog;
                const Chain doctor = DoctorChain(application.version, diagnosis);
                const Chain reached = LoaderChain(applicationLog, application.path);
                EXPECT_EQ(Describe(doctor), Describe(reached)) << "the doctor:\n" << diagnosis << "\nthe loader:\n" << applicationLog;
                // The legacy loader is held only against the doctor; the others are also held
                // against `newer` where a state gives it, and otherwise against `expected`.
                if (application.version != LegacyLoader) {
                    EXPECT_EQ(Describe(reached), Describe(state.newer.value_or(state.expected))) << applicationLog;
                }
            }
            DWORD doctorExit = 0;
            std::string diagnosis;
            const bool failing = DoctorSeesAFailingChain(doctorExit, diagnosis);
            // The doctor must report the finding exactly when the default application's loader
            // failed.
            EXPECT_EQ(failing, !loader.fails.empty()) << diagnosis;
            if (failing) {
                // The exit code is checked only when the finding is reported.
                EXPECT_EQ(doctorExit, 6u) << diagnosis;
            }
        }
    }

    // Shared by every state of a test; the list of applications is built once per fixture.
    MachineOpenXrKeys keys;
    const std::vector<ApplicationUnderTest> applications = ApplicationsUnderTest();
};

// With no disable_environment, an implicit layer is not loaded, as the first state of
// OnTheLayersVariables expects.
const std::string noDisable = "";
// The leading comma lets this be pasted into the api_layer object. TOLVANE_TEST_DISABLE is set
// only in the "its disable variable set" state, so elsewhere the layers that carry it stay on.
const std::string disable = ", \"disable_environment\": \"TOLVANE_TEST_DISABLE\"";

// Values are written in the order listed, and the expected chains follow that order.
TEST_F(LayersAgreeWithTheLoader, OnTheRegistryValues) {
    Check({
        {"two implicit layers, in enumeration order",
         [](LayerMachine& m) {
             m.Implicit(m.Layer("a", "XR_APILAYER_test_a", disable));
             m.Implicit(m.Layer("b", "XR_APILAYER_test_b", disable));
         },
         {{"XR_APILAYER_test_a", "XR_APILAYER_test_b"}, ""}},
        {"one switched off with a non-zero DWORD",
         [](LayerMachine& m) {
             m.Implicit(m.Layer("a", "XR_APILAYER_test_a", disable), 1);
             m.Implicit(m.Layer("b", "XR_APILAYER_test_b", disable));
         },
         {{"XR_APILAYER_test_b"}, ""}},
        {"a REG_SZ ends the key's reading",
         [](LayerMachine& m) {
             m.Implicit(m.Layer("a", "XR_APILAYER_test_a", disable));
             // The REG_SZ value stops the reading, so neither b nor the DWORD for c after it is
             // loaded.
             m.Raw(m.Layer("b", "XR_APILAYER_test_b", disable), REG_SZ, Utf16Bytes("on"));
             m.Implicit(m.Layer("c", "XR_APILAYER_test_c", disable));
         },
         {{"XR_APILAYER_test_a"}, ""}},
        {"a two-byte value shrinks the buffer, and the next DWORD ends the reading",
         [](LayerMachine& m) {
             m.Implicit(m.Layer("a", "XR_APILAYER_test_a", disable));
             // After two bytes, the DWORD for c is also not read, so only a loads.
             m.Raw(m.Layer("b", "XR_APILAYER_test_b", disable), REG_BINARY, {0, 0});
             m.Implicit(m.Layer("c", "XR_APILAYER_test_c", disable));
         },
         {{"XR_APILAYER_test_a"}, ""}},
        {"four zero bytes of REG_BINARY count as a DWORD 0",
         [](LayerMachine& m) { m.Raw(m.Layer("a", "XR_APILAYER_test_a", disable), REG_BINARY, {0, 0, 0, 0}); },
         {{"XR_APILAYER_test_a"}, ""}},
    });
}

// Which hive is read, a layer registered twice, and a path the loader passes over.
TEST_F(LayersAgreeWithTheLoader, OnTheHives) {
    Check({
        {"HKCU, which elevated applications never read",
         [](LayerMachine& m) { m.Implicit(m.Layer("a", "XR_APILAYER_test_a", disable), 0, HKEY_CURRENT_USER); },
         {{}, ""}},
        {"the same layer twice loads twice",
         [](LayerMachine& m) {
             m.Implicit(m.Layer("a", "XR_APILAYER_test_a", disable));
             // Folder b has a manifest with the same layer name as a, and both registrations are
             // expected in the chain.
             m.Implicit(m.Layer("b", "XR_APILAYER_test_a", disable));
         },
         {{"XR_APILAYER_test_a", "XR_APILAYER_test_a"}, ""}},
        {"a registered path with an upper-case suffix",
         [](LayerMachine& m) {
             // Only the file name's suffix differs from the default; the expected chain is empty.
             m.Implicit(m.Layer("a", "XR_APILAYER_test_a", disable, "", "manifest.JSON"));
         },
         {{}, ""}},
    });
}

// An implicit layer's variables.
TEST_F(LayersAgreeWithTheLoader, OnTheLayersVariables) {
    // Returns a setUp; `[=]` copies `extra` and `stub`, so the lambda outlives this call.
    const auto implicitWith = [](const std::string& extra, const std::string& stub = "") {
        return [=](LayerMachine& m) { m.Implicit(m.Layer("a", "XR_APILAYER_test_a", extra, stub)); };
    };
    Check({
        {"an implicit layer without disable_environment", implicitWith(noDisable), {{}, ""}},
        {"its disable variable set",
         [&](LayerMachine& m) {
             // The value is empty, yet the layer is expected to be off.
             m.Variable("TOLVANE_TEST_DISABLE", "");
             implicitWith(disable)(m);
         },
         {{}, ""}},
        {"its enable variable not set", implicitWith(disable + ", \"enable_environment\": \"TOLVANE_TEST_ENABLE\""), {{}, ""}},
        {"its enable variable set",
         [&](LayerMachine& m) {
             // The value "0" still counts as set, and the layer is expected to load.
             m.Variable("TOLVANE_TEST_ENABLE", "0");
             implicitWith(disable + ", \"enable_environment\": \"TOLVANE_TEST_ENABLE\"")(m);
         },
         {{"XR_APILAYER_test_a"}, ""}},
    });
}

// The members the loader requires, and how it reads them.
TEST_F(LayersAgreeWithTheLoader, OnTheManifestsMembers) {
    // Layer writes the DLL and a default manifest, which Manifest then overwrites under the same
    // file name, so only the text under test is read. The name "unused" never reaches the loader.
    const auto text = [](const std::string& manifest) {
        return [=](LayerMachine& m) {
            m.Layer("a", "unused");
            m.Implicit(m.Manifest("a", manifest));
        };
    };
    // `head` leaves out api_version and implementation_version; each state completes it and closes
    // both objects.
    const std::string head = "{\"file_format_version\": \"1.0.0\", \"api_layer\": {\"name\": \"XR_APILAYER_test_a\", "
                             "\"library_path\": \".\\\\layer.dll\", \"disable_environment\": \"TOLVANE_TEST_DISABLE\", ";
    Check({
        {"api_version 2.0", text(head + "\"api_version\": \"2.0\", \"implementation_version\": \"1\"}}"), {{}, ""}},
        {"api_version 1.0.9", text(head + "\"api_version\": \"1.0.9\", \"implementation_version\": \"1\"}}"),
         {{"XR_APILAYER_test_a"}, ""}},
        {"implementation_version a number", text(head + "\"api_version\": \"1.0\", \"implementation_version\": 1}}"), {{}, ""}},
        {"format version 1.1.0",
         text("{\"file_format_version\": \"1.1.0\", \"api_layer\": {\"name\": \"x\", \"library_path\": \".\\\\layer.dll\", "
              "\"api_version\": \"1.0\", \"implementation_version\": \"1\", \"disable_environment\": \"D\"}}"),
         {{}, ""}},
        {"comments and a trailing comma",
         text("/* v */ " + head + "\"api_version\": \"1.0\", \"implementation_version\": \"1\",}}"),
         {{"XR_APILAYER_test_a"}, ""}},
        {"api_layer a string", text("{\"file_format_version\": \"1.0.0\", \"api_layer\": \"x\"}"),
         {{}, "XR_ERROR_RUNTIME_FAILURE"}},
    });
}

// The library: missing, for another machine, without the negotiation export.
TEST_F(LayersAgreeWithTheLoader, OnTheLibrary) {
    const auto implicitWith = [](const std::string& extra, const std::string& stub = "") {
        return [=](LayerMachine& m) { m.Implicit(m.Layer("a", "XR_APILAYER_test_a", extra, stub)); };
    };
    Check({
        {"a missing library",
         [](LayerMachine& m) {
             // No Layer call is made, so folder a has a manifest but no DLL; the state expects the
             // layer to be skipped without any failure.
             m.Implicit(m.Manifest("a", "{\"file_format_version\": \"1.0.0\", \"api_layer\": {\"name\": \"x\", "
                                        "\"library_path\": \".\\\\gone.dll\", \"api_version\": \"1.0\", "
                                        "\"implementation_version\": \"1\", \"disable_environment\": \"D\"}}"));
         },
         {{}, ""}},
        {"the only layer built for x86", implicitWith(disable, "negotiate_x86"), {{}, "XR_ERROR_FILE_ACCESS_ERROR"}},
        {"the only layer without the negotiation export", implicitWith(disable, "plain_x64"),
         {{}, "XR_ERROR_API_LAYER_NOT_PRESENT"}},
        {"one built for x86 before one that loads",
         [](LayerMachine& m) {
             // The x86 layer comes first and is passed over, and b still loads, unlike the state
             // where it is the only layer.
             m.Implicit(m.Layer("a", "XR_APILAYER_test_a", disable, "negotiate_x86"));
             m.Implicit(m.Layer("b", "XR_APILAYER_test_b", disable));
         },
         {{"XR_APILAYER_test_b"}, ""}},
    });
}

TEST_F(LayersAgreeWithTheLoader, OnTheEnvironment) {
    // One implicit layer a, one explicit layer x, and XR_ENABLE_API_LAYERS set to the argument;
    // where both load, a comes before x.
    const auto withExplicit = [](const std::string& enable) {
        return [=](LayerMachine& m) {
            m.Implicit(m.Layer("a", "XR_APILAYER_test_a", disable));
            m.Explicit(m.Layer("x", "XR_APILAYER_test_x"));
            m.Variable("XR_ENABLE_API_LAYERS", enable);
        };
    };
    Check({
        {"an explicit layer named", withExplicit("XR_APILAYER_test_x"), {{"XR_APILAYER_test_a", "XR_APILAYER_test_x"}, ""}},
        {"a trailing separator", withExplicit("XR_APILAYER_test_x;"), {{"XR_APILAYER_test_a", "XR_APILAYER_test_x"}, ""}},
        {"a name no layer has", withExplicit("XR_APILAYER_test_x;XR_APILAYER_none"),
         {{"XR_APILAYER_test_a", "XR_APILAYER_test_x"}, "XR_ERROR_API_LAYER_NOT_PRESENT"}},
        {"an empty name", withExplicit(";XR_APILAYER_test_x"),
         {{"XR_APILAYER_test_a", "XR_APILAYER_test_x"}, "XR_ERROR_API_LAYER_NOT_PRESENT"}},
        {"a name with a blank", withExplicit(" XR_APILAYER_test_x"), {{"XR_APILAYER_test_a"}, "XR_ERROR_API_LAYER_NOT_PRESENT"}},
    });
}

// Names already enabled, a layer switched off, and XR_API_LAYER_PATH.
TEST_F(LayersAgreeWithTheLoader, OnTheEnvironmentsEdges) {
    const auto withExplicit = [](const std::string& enable) {
        return [=](LayerMachine& m) {
            m.Implicit(m.Layer("a", "XR_APILAYER_test_a", disable));
            m.Explicit(m.Layer("x", "XR_APILAYER_test_x"));
            m.Variable("XR_ENABLE_API_LAYERS", enable);
        };
    };
    Check({
        {"the implicit layer named, with an explicit one left", withExplicit("XR_APILAYER_test_a"), {{"XR_APILAYER_test_a"}, ""}},
        // From 1.0.30 a name already enabled is found before the loop over explicit manifests.
        {"the explicit layer named twice", withExplicit("XR_APILAYER_test_x;XR_APILAYER_test_x"),
         {{"XR_APILAYER_test_a", "XR_APILAYER_test_x"}, "XR_ERROR_API_LAYER_NOT_PRESENT"},
         Chain{{"XR_APILAYER_test_a", "XR_APILAYER_test_x"}, ""}},
        {"the implicit layer named, no explicit one",
         [](LayerMachine& m) {
             // No explicit layer is registered; the older loader fails on naming the implicit one,
             // and the newer one does not.
             m.Implicit(m.Layer("a", "XR_APILAYER_test_a", disable));
             m.Variable("XR_ENABLE_API_LAYERS", "XR_APILAYER_test_a");
         },
         {{"XR_APILAYER_test_a"}, "XR_ERROR_API_LAYER_NOT_PRESENT"}, Chain{{"XR_APILAYER_test_a"}, ""}},
        {"an explicit layer switched off",
         [](LayerMachine& m) {
             // The explicit layer is registered but switched off, so naming it fails with nothing
             // loaded.
             m.Explicit(m.Layer("x", "XR_APILAYER_test_x"), 1);
             m.Variable("XR_ENABLE_API_LAYERS", "XR_APILAYER_test_x");
         },
         {{}, "XR_ERROR_API_LAYER_NOT_PRESENT"}},
        {"XR_API_LAYER_PATH, which elevated applications ignore",
         [](LayerMachine& m) {
             // The manifest in p is never registered; it is reachable only through
             // XR_API_LAYER_PATH, which the elevated loader ignores, so the enabled name is not
             // found.
             m.Layer("p", "XR_APILAYER_test_p");
             m.Variable("XR_API_LAYER_PATH", m.Path("p"));
             m.Variable("XR_ENABLE_API_LAYERS", "XR_APILAYER_test_p");
         },
         {{}, "XR_ERROR_API_LAYER_NOT_PRESENT"}},
    });
}

}  // namespace
