#pragma once
// A scratch home for the Linux tests: HOME, the XDG folders and the system's configuration
// folders all inside a fresh temporary folder, so that no test reads or writes the machine's own
// ~/.config, ~/.local/share or /etc. Debian's loader runs under `env -i` with exactly these
// variables.

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/loader/loader_version.hpp"
#include "catalogue/loader/xdg_search.hpp"
#include "tests/support/temp_dir.hpp"

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    // The system name the lister printed ("Fake Alpha"); empty when it reached no runtime.
    std::string SystemName() const;
};

// A loader the Linux checks hold the doctor against: the system's own (Debian's 1.0.20), or
// trixie's 1.1.47 that scripts/build-openxr-loader-trixie builds into a folder of its own, which
// a program of the system gets through LD_LIBRARY_PATH.
struct LoaderUnderTest {
    std::string label;   // "Debian's loader 1.0.20"
    LoaderVersion version;
    std::string folder;  // "" for the system's
};
// Both, the system's first; the version of each read from its file's real name.
std::vector<LoaderUnderTest> LoadersUnderTest();

class ScratchXdg {
public:
    ScratchXdg();

    // home/, home/.config, config1:config2 as XDG_CONFIG_DIRS, data1 as XDG_DATA_DIRS; the loader's
    // /etc stays the machine's, which holds no OpenXR folder on these machines (checked).
    const XdgEnvironment& Env() const { return env; }
    XdgEnvironment& Env() { return env; }
    std::string PathOf(std::string_view relative) const { return dir.PathOf(relative); }
    std::string Write(std::string_view relative, std::string_view bytes) const { return dir.Write(relative, bytes); }

    // A runtime manifest (format 1.0.0) named `name` with `library` as "library_path".
    std::string WriteManifest(std::string_view relative, std::string_view name, std::string_view library) const;
    // Copies fake_<so>.so ("alpha", "plain", ...) from the test build to `relative`.
    std::string CopyFake(std::string_view so, std::string_view relative) const;
    // A symbolic link at `relative` holding `target`.
    void Link(std::string_view target, std::string_view relative) const;

    // openxr_runtime_list under env -i with this home's variables, plus `extra` ones.
    ProgramRun RunLister(const std::map<std::string, std::string>& extra = {}) const;
    // The lister with `loader` in place of the system's.
    ProgramRun RunLister(const LoaderUnderTest& loader, std::map<std::string, std::string> extra = {}) const;
    // Any program so, with its arguments.
    ProgramRun Run(const std::string& program, const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& extra = {}) const;

    // Starts `program` so, its standard output and error into `outFile`, and returns at once.
    pid_t Start(const std::string& program, const std::vector<std::string>& arguments, const std::string& outFile) const;

private:
    std::map<std::string, std::string> Variables(const std::map<std::string, std::string>& extra) const;

    TempDir dir;
    XdgEnvironment env;
};
