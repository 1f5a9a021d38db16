// tolvanectl run on Linux as a script or a launcher starts it, in scratch homes under env -i,
// with Debian's loader and openxr_runtime_list: the runtime reached, the machine's choice kept,
// arguments, exit status and signals passed through, layers checked and put in the chain.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/scratch_xdg_linux.hpp"

namespace fs = std::filesystem;

namespace {

std::string Tolvanectl() {
    // A non-empty TOLVANECTL_UNDER_TEST runs that binary instead of the one built here. An empty
    // value is ignored.
    const char* other = std::getenv("TOLVANECTL_UNDER_TEST");
    return other != nullptr && *other ? other : TOLVANECTL_PATH;
}

// The program started by most runs. SystemName reads its output to tell which runtime it reached.
const char* const lister = "/usr/bin/openxr_runtime_list";
const char* const apiDumpManifest = "/usr/share/openxr/1/api_layers/explicit.d/XrApiLayer_api_dump.x86_64-linux-gnu.json";

struct Machine {
    // Two fake runtimes. Alpha sits in a data directory with a library path relative to its
    // manifest. Bravo sits in the user data directory with an absolute library path. The fields
    // keep the manifest paths that runs are expected to report.
    Machine() {
        home.CopyFake("alpha", "data1/openxr/1/libalpha.so");
        alpha = home.WriteManifest("data1/openxr/1/alpha.json", "Alpha", "./libalpha.so");
        home.CopyFake("bravo", "home/.local/share/bravo/libbravo.so");
        bravo = home.WriteManifest("home/.local/share/openxr/1/bravo.json", "Bravo",
                                   home.PathOf("home/.local/share/bravo/libbravo.so"));
    }
    ProgramRun Ctl(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& extra = {}) const {
        return home.Run(Tolvanectl(), arguments, extra);
    }

    ScratchXdg home;
    std::string alpha, bravo;
};

TEST(RunLinux, TheProgramReachesTheRuntimeAndTheActiveOneStays) {
    Machine machine;
    // Alpha becomes the active runtime. Running with bravo must reach bravo, and afterwards a
    // plain lister run still reaches alpha. No temporary active-runtime file may be left behind.
    ASSERT_EQ(machine.Ctl({"set", "alpha"}).exitCode, 0);
    const ProgramRun run = machine.Ctl({"run", "bravo", "--", lister});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.SystemName(), "Fake Bravo") << run.out;
    EXPECT_EQ(machine.home.RunLister().SystemName(), "Fake Alpha") << "the active runtime stays";
    EXPECT_FALSE(fs::exists(machine.home.PathOf("home/.config/openxr/1/active_runtime.json.tmp")));
}

TEST(RunLinux, ArgumentsAndTheExitStatusPassThrough) {
    Machine machine;
    const ProgramRun printed =
        machine.Ctl({"run", "bravo", "--", "printf", "[%s]\\n", "a", "two words", "", "say \"hi\"", "back\\slash", "Жук", "--layer", "--"});
    EXPECT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_EQ(printed.out, "[a]\n[two words]\n[]\n[say \"hi\"]\n[back\\slash]\n[Жук]\n[--layer]\n[--]\n");
    // The program's exit code comes back unchanged, from 0 up to 255.
    for (const int code : {0, 1, 3, 42, 255}) {
        const ProgramRun run = machine.Ctl({"run", "bravo", "--", "/bin/sh", "-c", "exit " + std::to_string(code)});
        EXPECT_EQ(run.exitCode, code);
    }
    // The child sees XR_RUNTIME_JSON pointing at bravo's manifest and HOME set to the scratch
    // home. Without --layer, the caller's XR_ENABLE_API_LAYERS is passed on unchanged.
    const ProgramRun env = machine.Ctl({"run", "bravo", "--", "/usr/bin/env"}, {{"XR_ENABLE_API_LAYERS", "XR_APILAYER_user"}});
    EXPECT_NE(env.out.find("\nXR_RUNTIME_JSON=" + machine.bravo + "\n"), std::string::npos) << env.out;
    EXPECT_NE(env.out.find("XR_ENABLE_API_LAYERS=XR_APILAYER_user\n"), std::string::npos) << "left alone without --layer";
    EXPECT_NE(env.out.find("HOME=" + machine.home.PathOf("home") + "\n"), std::string::npos) << env.out;
}

// tolvanectl becomes the program, so a signal sent to the process it started reaches the
// program, and whoever waits sees the program end by it.
TEST(RunLinux, SignalsReachTheProgram) {
    Machine machine;
    const pid_t pid = machine.home.Start(Tolvanectl(), {"run", "bravo", "--", "/bin/sleep", "30"}, machine.home.PathOf("run.out"));
    ASSERT_GT(pid, 0);
    bool becameIt = false;
    // Polls for up to 300 × 10 ms, about 3 s, until the pid that Start returned runs the sleep
    // binary. This shows the tool replaced itself with the program instead of starting a child.
    for (int i = 0; i < 300 && !becameIt; ++i) {
        std::error_code error;
        becameIt = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).filename() == "sleep";
        if (!becameIt) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(becameIt);
    // Sent to the same pid, SIGTERM must end it as a signal death that waitpid reports.
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST(RunLinux, RefusesBeforeStartingAnything) {
    Machine machine;
    // The library of this manifest is never copied, so "gone" is found but is not usable.
    machine.home.WriteManifest("data1/openxr/1/gone.json", "Gone", "./libgone.so");
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        const char* err;
    } cases[] = {
        {{"run", "charlie", "--", lister}, 3, "tolvanectl: no runtime"},
        {{"run", "gone", "--", lister}, 5, "is not usable"},
        {{"run", "bravo", lister}, 2, "run needs <runtime>, then '--'"},
        {{"run", "bravo", "--arch", "x86", "--", lister}, 2, "--arch means nothing on Linux"},
        {{"run", "bravo", "--", "no-such-program"}, 1, "tolvanectl: cannot find the program \"no-such-program\""},
        {{"run", "bravo", "--layer", "XR_APILAYER_none", "--", lister}, 3,
         "tolvanectl: no explicit API layer is called \"XR_APILAYER_none\"; none is installed"},
    };
    // Each refusal has its own exit code: 1 for a program that cannot be found, 2 for usage, 3 for
    // an unknown name, 5 for an unusable runtime. An empty stdout shows that the program was never
    // started.
    for (const auto& c : cases) {
        const ProgramRun run = machine.Ctl(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[1] << "\n" << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << "nothing started";
    }
}

// Debian's api_dump layer, its manifest in the scratch data folder: --layer puts it in the
// chain the loader logs, beside the runtime asked for; a name it does not find is refused with
// the ones it does.
TEST(RunLinux, ALayerGoesIntoTheLoadersChain) {
    if (!fs::exists(apiDumpManifest)) GTEST_SKIP() << "openxr-layer-apidump is not installed";
    Machine machine;
    fs::create_directories(machine.home.PathOf("data1/openxr/1/api_layers/explicit.d"));
    // The copy in the scratch data directory is the only place the loader, run under the scratch
    // home, can find the layer.
    fs::copy_file(apiDumpManifest, machine.home.PathOf("data1/openxr/1/api_layers/explicit.d/api_dump.json"));
    // The layer then asks the fake runtime for functions it lacks and the lister crashes after the
    // instance exists; unbuffered, the loader's lines up to there are all written.
    const ProgramRun run = machine.Ctl({"run", "bravo", "--layer", "XR_APILAYER_LUNARG_api_dump", "--", "/usr/bin/stdbuf",
                                        "-o0", lister},
                                       {{"XR_LOADER_DEBUG", "all"}});
    EXPECT_NE(run.out.find("RuntimeInterface::LoadRuntime succeeded loading runtime defined in manifest file " + machine.bravo),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("succeeded loading layer XR_APILAYER_LUNARG_api_dump"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("succeeded with 1 layers enabled"), std::string::npos) << run.out;

    // A name close to a known one gives exit code 3, a suggestion, and a list of the explicit
    // layers found, each with its manifest path.
    const ProgramRun wrong = machine.Ctl({"run", "bravo", "--layer", "XR_APILAYER_LUNARG_api_dum", "--", lister});
    EXPECT_EQ(wrong.exitCode, 3);
    EXPECT_NE(wrong.err.find("is called \"XR_APILAYER_LUNARG_api_dum\" (did you mean \"XR_APILAYER_LUNARG_api_dump\"?)\n"),
              std::string::npos)
        << wrong.err;
    EXPECT_NE(wrong.err.find("tolvanectl: explicit layers:\ntolvanectl:   XR_APILAYER_LUNARG_api_dump  " +
                             machine.home.PathOf("data1/openxr/1/api_layers/explicit.d/api_dump.json")),
              std::string::npos)
        << wrong.err;

    // The loader rejects a manifest whose library is not beside it, and takes one that is.
    const std::string layers = machine.home.PathOf("data1/openxr/1/api_layers/explicit.d/");
    for (const char* stem : {"absent", "present"}) {
        std::ofstream(layers + stem + ".json") << "{\"file_format_version\": \"1.0.0\", \"api_layer\": {\"name\": \"XR_APILAYER_"
                                               << stem << "\", \"library_path\": \"./lib" << stem
                                               << ".so\", \"api_version\": \"1.0\", \"implementation_version\": \"1\"}}";
    }
    // An empty file is enough for the tool's check, because `true` never loads the OpenXR loader.
    // Exit code 0 therefore shows the check only looks for the library beside the manifest.
    std::ofstream(layers + "libpresent.so") << "";
    EXPECT_EQ(machine.Ctl({"run", "bravo", "--layer", "XR_APILAYER_absent", "--", "true"}).exitCode, 3);
    EXPECT_EQ(machine.Ctl({"run", "bravo", "--layer", "XR_APILAYER_present", "--", "true"}).exitCode, 0);
}

TEST(RunLinux, WarnsOfASetuidProgram) {
    Machine machine;
    // A copy in the scratch tree gets the setuid bit (04755), so the system's lister is never
    // changed.
    const std::string copy = machine.home.PathOf("bin/lister");
    fs::create_directories(fs::path(copy).parent_path());
    fs::copy_file(lister, copy);
    ASSERT_EQ(chmod(copy.c_str(), 04755), 0);
    const ProgramRun run = machine.Ctl({"run", "bravo", "--", copy});
    // The whole of stderr must be this one warning. The program still starts, and its exit code
    // comes back.
    EXPECT_EQ(run.err, "tolvanectl: warning: " + copy +
                           " is setuid: the OpenXR loader ignores XR_RUNTIME_JSON in setuid and setgid programs, so it "
                           "gets the active runtime, not the one asked for (its layers still apply)\n");
    EXPECT_EQ(run.exitCode, 0) << "started all the same";
}

}  // namespace
