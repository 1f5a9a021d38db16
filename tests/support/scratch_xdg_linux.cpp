/*
 * Gives each Linux test a throwaway HOME and XDG layout and runs programs against it with only the
 * variables this class chooses. The constructor points env at folders inside a TempDir, and
 * helpers write manifests, fake runtime libraries and links there. Variables turns env plus a
 * caller's extras into one environment, which both Run (through the shell, under env -i) and Start
 * (through fork and execve) use. RunLister is Run aimed at openxr_runtime_list, optionally with
 * another loader put first on LD_LIBRARY_PATH.
 */
#include "tests/support/scratch_xdg_linux.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Single-quotes for the shell: each ' becomes '\'' (close, escaped quote, reopen), so it's turns
// into 'it'\''s' and the shell sees no other special characters.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A file that cannot be opened gives an empty string, so a program that never created its output
// reads as printing nothing.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Returns the text after "systemName: " up to the next line break; if no break follows, substr
// clamps and takes the rest of the output.
std::string ProgramRun::SystemName() const {
    const std::string marker = "systemName: ";
    const size_t at = out.find(marker);
    // A failed run gives an empty name even if the marker was printed.
    if (exitCode != 0 || at == std::string::npos) return "";
    return out.substr(at + marker.size(), out.find('\n', at) - at - marker.size());
}

// Only the home folder is created here; config1, config2 and data1 appear once a test writes into
// them, since Write creates parent folders.
ScratchXdg::ScratchXdg() {
    env.home = dir.PathOf("home");
    env.configDirs = dir.PathOf("config1") + ":" + dir.PathOf("config2");
    env.dataDirs = dir.PathOf("data1");
    fs::create_directories(*env.home);
}

// name and library are spliced into the JSON unescaped, so they must contain no quote or
// backslash.
std::string ScratchXdg::WriteManifest(std::string_view relative, std::string_view name, std::string_view library) const {
    return Write(relative, R"({"file_format_version": "1.0.0", "runtime": {"name": ")" + std::string(name) +
                               R"(", "library_path": ")" + std::string(library) + "\"}}\n");
}

// Overwrites an existing target so a test can replace one fake with another at the same path.
std::string ScratchXdg::CopyFake(std::string_view so, std::string_view relative) const {
    const std::string target = PathOf(relative);
    fs::create_directories(fs::path(target).parent_path());
    fs::copy_file(std::string(TEST_SO_DIR) + "/fake_" + std::string(so) + ".so", target,
                  fs::copy_options::overwrite_existing);
    return target;
}

// The old entry is removed first because create_symlink fails on an existing path; a relative
// target resolves against the link's own folder.
void ScratchXdg::Link(std::string_view target, std::string_view relative) const {
    const fs::path link = PathOf(relative);
    fs::create_directories(link.parent_path());
    fs::remove(link);
    fs::create_symlink(std::string(target), link);
}

// PATH is fixed, env's set values come next, and extra is applied last, so extra overrides both,
// e.g. {"HOME": "/x"} replaces the scratch home.
std::map<std::string, std::string> ScratchXdg::Variables(const std::map<std::string, std::string>& extra) const {
    std::map<std::string, std::string> variables{{"PATH", "/usr/bin:/bin"}};
    const auto put = [&](const char* name, const std::optional<std::string>& value) {
        if (value) variables[name] = *value;
    };
    put("HOME", env.home);
    put("XDG_CONFIG_HOME", env.configHome);
    put("XDG_CONFIG_DIRS", env.configDirs);
    put("XDG_DATA_HOME", env.dataHome);
    put("XDG_DATA_DIRS", env.dataDirs);
    put("XR_RUNTIME_JSON", env.runtimeJson);
    put("LD_LIBRARY_PATH", env.libraryPath);
    for (const auto& [name, value] : extra) variables[name] = value;
    return variables;
}

// The environment strings are built before fork so the child only takes pointers into them; fork's
// -1 on failure is returned unchanged, and the caller must wait for the child.
pid_t ScratchXdg::Start(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& outFile) const {
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment;
    for (const auto& [name, value] : Variables({})) environment.push_back(name + "=" + value);
    const pid_t child = fork();
    // execve does not search PATH and inherits nothing, so program must be a full path; 127 marks
    // a child that could not exec.
    if (child == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> argv, envp;
        for (std::string& text : texts) argv.push_back(text.data());
        for (std::string& text : environment) envp.push_back(text.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return child;
}

// A loader whose link is missing or unresolvable is left out, so the result holds zero, one or two
// entries, the system's first.
std::vector<LoaderUnderTest> LoadersUnderTest() {
    std::vector<LoaderUnderTest> loaders;
    const auto versionOf = [](const std::string& link) {
        std::error_code error;
        // canonical follows the whole link chain, so the version comes from the real file's name,
        // not the .so.1 link.
        const fs::path file = fs::canonical(link, error);
        return error ? std::nullopt : LoaderVersionOfFileName(file.filename().string());
    };
    if (const std::optional<LoaderVersion> version = versionOf("/usr/lib/x86_64-linux-gnu/libopenxr_loader.so.1"))
        loaders.push_back({"Debian's loader " + version->Text(), *version, ""});
    const std::string newer = std::string(NEWER_LOADER_DIR);
    if (const std::optional<LoaderVersion> version = versionOf(newer + "/libopenxr_loader.so.1"))
        loaders.push_back({"trixie's loader " + version->Text(), *version, newer});
    return loaders;
}

ProgramRun ScratchXdg::RunLister(const LoaderUnderTest& loader, std::map<std::string, std::string> extra) const {
    if (!loader.folder.empty()) {
        // The loader's folder goes in front of whatever LD_LIBRARY_PATH would otherwise be:
        // extra's value if given, else env's; e.g. folder /n with env "/a" gives "/n:/a", and with
        // none gives "/n".
        const std::string before = extra.count("LD_LIBRARY_PATH") ? extra["LD_LIBRARY_PATH"] : env.libraryPath.value_or("");
        extra["LD_LIBRARY_PATH"] = loader.folder + (before.empty() ? "" : ":" + before);
    }
    return Run("/usr/bin/openxr_runtime_list", {}, extra);
}

ProgramRun ScratchXdg::RunLister(const std::map<std::string, std::string>& extra) const {
    return Run("/usr/bin/openxr_runtime_list", {}, extra);
}

ProgramRun ScratchXdg::Run(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& extra) const {
    const std::map<std::string, std::string> variables = Variables(extra);
    std::string command = "env -i";
    for (const auto& [name, value] : variables) command += " " + name + "=" + Quoted(value);
    // Both files sit at fixed names in the scratch folder and are truncated on each Run, so only
    // the latest run's output is kept.
    const std::string out = PathOf("lister.out"), err = PathOf("lister.err");
    command += " " + Quoted(program);
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    command += " >" + Quoted(out) + " 2>" + Quoted(err) + " </dev/null";
    const int status = std::system(command.c_str());
    ProgramRun run;
    // A child killed by a signal reports -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = FileText(out);
    run.err = FileText(err);
    return run;
}
