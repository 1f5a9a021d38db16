// tolvanectl on Linux as a script starts it, in scratch homes under env -i; Debian's
// openxr_runtime_list follows what `set` writes.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/scratch_xdg_linux.hpp"

namespace fs = std::filesystem;

namespace {

// A non-empty TOLVANECTL_UNDER_TEST runs another build. An unset or empty one falls back to the
// path built in.
std::string Tolvanectl() {
    const char* other = std::getenv("TOLVANECTL_UNDER_TEST");
    return other != nullptr && *other ? other : TOLVANECTL_PATH;
}

// A home with two runtimes installed the way packages install them.
struct Machine {
    // Alpha lies in a system data folder with a library path relative to its manifest. Bravo lies
    // in the user's data folder with an absolute path, so both kinds of library_path are covered.
    Machine() {
        home.CopyFake("alpha", "data1/openxr/1/libalpha.so");
        alpha = home.WriteManifest("data1/openxr/1/alpha.json", "Alpha", "./libalpha.so");
        home.CopyFake("bravo", "home/.local/share/bravo/libbravo.so");
        bravo = home.WriteManifest("home/.local/share/openxr/1/bravo.json", "Bravo",
                                   home.PathOf("home/.local/share/bravo/libbravo.so"));
    }
    // Every run goes through the scratch home, so nothing outside it is read or written.
    ProgramRun Ctl(const std::vector<std::string>& arguments) const { return home.Run(Tolvanectl(), arguments); }

    ScratchXdg home;
    std::string alpha, bravo;
};

TEST(TolvanectlLinux, SetIsFollowedByTheLoader) {
    Machine machine;
    const ProgramRun list = machine.Ctl({"list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("2 runtimes installed; the loader finds no active file"), std::string::npos) << list.out;
    // The user's data folder is searched first, so Bravo lists before Alpha. That also makes Bravo
    // index 0 below.
    EXPECT_LT(list.out.find("bravo.json"), list.out.find("alpha.json")) << "the user's data folder first";

    const ProgramRun set = machine.Ctl({"set", "alpha"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(set.err, "");
    EXPECT_NE(set.out.find("Alpha is active (" + machine.alpha + ")"), std::string::npos) << set.out;
    // Debian's lister has to report the fake library's name, which proves that what set wrote is
    // what the loader follows.
    EXPECT_EQ(machine.home.RunLister().SystemName(), "Fake Alpha");
    // "0" is an index, not a name. With Bravo listed first, it selects Bravo.
    EXPECT_EQ(machine.Ctl({"set", "0"}).exitCode, 0);
    EXPECT_EQ(machine.home.RunLister().SystemName(), "Fake Bravo");

    const ProgramRun json = machine.Ctl({"status", "--json"});
    EXPECT_EQ(json.exitCode, 0) << "the active runtime loads";
    EXPECT_NE(json.out.find("\"activeFile\": \"" + machine.home.PathOf("home/.config/openxr/1/active_runtime.json") + "\""),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"arch\": \"x86_64\""), std::string::npos) << json.out;
    EXPECT_EQ(machine.Ctl({"doctor"}).exitCode, 0);
}

// The user's file set by the first `set` stays ahead of the system file. --system still moves the
// regular system file aside and says where it went.
TEST(TolvanectlLinux, SetSystemWarnsAboutTheUsersFileAndKeepsARegularOne) {
    Machine machine;
    // A regular file, not a link, in the system config folder: the one that --system must keep,
    // not overwrite.
    const std::string own = machine.home.Write("config1/openxr/1/active_runtime.json",
                                               R"({"file_format_version": "1.0.0", "runtime": {"library_path": "/x.so"}})");
    ASSERT_EQ(machine.Ctl({"set", "bravo"}).exitCode, 0);
    const ProgramRun set = machine.Ctl({"set", "alpha", "--system"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_NE(set.out.find("kept the file that was " + own + " as "), std::string::npos) << set.out;
    EXPECT_NE(set.out.find("warning: " + machine.home.PathOf("home/.config/openxr/1/active_runtime.json") +
                           " comes first"),
              std::string::npos)
        << set.out;
    EXPECT_EQ(machine.home.RunLister().SystemName(), "Fake Bravo") << "the user's file still wins";
    fs::remove(machine.home.PathOf("home/.config/openxr/1/active_runtime.json"));
    // Only once both files that set wrote in the user's folder are gone does the system file
    // decide.
    fs::remove(machine.home.PathOf("home/.config/openxr/1/active_runtime.x86_64.json"));
    EXPECT_EQ(machine.home.RunLister().SystemName(), "Fake Alpha");
    EXPECT_NE(machine.Ctl({"list"}).out.find("kept-"), std::string::npos) << "the kept file is listed, to go back to";
}

TEST(TolvanectlLinux, ExitCodesAndErrorsAsOnWindows) {
    Machine machine;
    machine.home.WriteManifest("data1/openxr/1/gone.json", "Gone", "./libgone.so");
    machine.home.CopyFake("plain", "data1/openxr/1/libplain.so");
    machine.home.WriteManifest("data1/openxr/1/plain.json", "Plain", "./libplain.so");
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        const char* err;
    } cases[] = {
        {{"list", "--arch", "x86"}, 2, "tolvanectl: --arch means nothing on Linux"},
        {{"status"}, 3, ""},  // no active file: its report, and the verdict
        {{"set", "charlie"}, 3, "tolvanectl: "},
        {{"set", "gone"}, 5, "--force sets it all the same"},
        {{"set", "plain"}, 5, "xrNegotiateLoaderRuntimeInterface"},
        {{"doctor"}, 6, ""},
        {{"frobnicate"}, 2, "tolvanectl: "},
        {{"lst"}, 2, "tolvanectl: 'lst' is not a tolvanectl command (did you mean 'list'?); see 'tolvanectl --help'\n"},
        {{"status", "--jsn"}, 2, "tolvanectl: unknown option '--jsn' (did you mean '--json'?)"},
        {{"set", "alpah"}, 3, "is called \"alpah\" (did you mean \"Alpha\"?)\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = machine.Ctl(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[0] << "\n" << run.out << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        // status and doctor write their report even when they end non-zero. Every other failure
        // must leave standard output empty.
        if (c.exitCode != 6 && c.arguments[0] != "status") {
            EXPECT_EQ(run.out, "") << "nothing written on failure";
        }
    }
    // No failing set may create even the user's config folder.
    EXPECT_FALSE(fs::exists(machine.home.PathOf("home/.config/openxr"))) << "no failed set wrote anything";
    EXPECT_NE(machine.Ctl({"list", "--wide"}).out.find("loader rejects: no negotiation export"), std::string::npos);
    // --force writes a manifest whose library is missing, and status then reports it with 5.
    EXPECT_EQ(machine.Ctl({"set", "gone", "--force"}).exitCode, 0);
    const ProgramRun gone = machine.Ctl({"status"});
    EXPECT_EQ(gone.exitCode, 5) << "the active runtime's library is missing";
    EXPECT_NE(gone.out.find("Gone"), std::string::npos) << gone.out;
    EXPECT_EQ(machine.Ctl({"set", "plain", "--force"}).exitCode, 0);
    EXPECT_EQ(machine.Ctl({"status", "--json"}).exitCode, 5) << "the loader would not load it";
}

TEST(TolvanectlLinux, DoctorNamesTheDanglingLinkAndWhatWins) {
    Machine machine;
    ASSERT_EQ(machine.Ctl({"set", "alpha", "--system"}).exitCode, 0);
    // The user's active file becomes a link to a path never created, so the system file takes
    // over.
    machine.home.Link(machine.home.PathOf("uninstalled/runtime.json"), "home/.config/openxr/1/active_runtime.json");
    const ProgramRun doctor = machine.Ctl({"doctor"});
    // Exit 0, because the dangling link alone is a warning while the active runtime still loads.
    EXPECT_EQ(doctor.exitCode, 0) << doctor.out << "a warning only: the system's runtime loads";
    EXPECT_NE(doctor.out.find("warning  active-dangling-link"), std::string::npos) << doctor.out;
    EXPECT_NE(doctor.out.find("takes \"" + machine.home.PathOf("config1/openxr/1/active_runtime.json") + "\""),
              std::string::npos)
        << doctor.out;
    EXPECT_EQ(machine.home.RunLister().SystemName(), "Fake Alpha");
    const ProgramRun json = machine.Ctl({"doctor", "--json"});
    EXPECT_NE(json.out.find("\"activeRuntimeLoads\": true"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"activeFile\": \"" + machine.home.PathOf("config1/openxr/1/active_runtime.json") + "\""),
              std::string::npos)
        << json.out;
}

// As another user than root, for the rights that root has everywhere: through setpriv, as nobody.
std::vector<std::string> AsNobody(const std::string& program, std::vector<std::string> arguments) {
    if (geteuid() != 0) {
        arguments.insert(arguments.begin(), program);
        return arguments;
    }
    std::vector<std::string> line{"--reuid=65534", "--regid=65534", "--clear-groups", program};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return line;
}

// Runner matches AsNobody: setpriv takes the options that AsNobody puts first, and env just runs
// the program named first.
std::string Runner() { return geteuid() == 0 ? "/usr/bin/setpriv" : "/usr/bin/env"; }

TEST(TolvanectlLinux, AFolderTheLoaderMayNotSearchFailsBothAlike) {
    Machine machine;
    ASSERT_EQ(machine.Ctl({"set", "alpha", "--system"}).exitCode, 0);
    fs::create_directories(machine.home.PathOf("home/.config/openxr"));
    // The user's openxr folder can no longer be searched, so the loader cannot tell whether an
    // active file is there.
    fs::permissions(machine.home.PathOf("home/.config/openxr"), fs::perms::none);
    const ProgramRun lister = machine.home.Run(Runner(), AsNobody("/usr/bin/openxr_runtime_list", {}));
    const ProgramRun doctor = machine.home.Run(Runner(), AsNobody(Tolvanectl(), {"doctor", "--json"}));
    // Rights come back right after the two runs and before any check, so the scratch home stays
    // removable.
    fs::permissions(machine.home.PathOf("home/.config/openxr"), fs::perms::owner_all);
    EXPECT_EQ(lister.SystemName(), "") << lister.out;
    EXPECT_NE(lister.err.find("Permission denied"), std::string::npos) << lister.err;
    // Both fail alike: the lister names no runtime and reports Permission denied, and doctor says
    // the active runtime does not load.
    EXPECT_EQ(doctor.exitCode, 6) << doctor.out << doctor.err;
    EXPECT_NE(doctor.out.find("\"activeRuntimeLoads\": false"), std::string::npos) << doctor.out;
    EXPECT_NE(doctor.out.find("active-folder-unsearchable"), std::string::npos) << doctor.out;
}

TEST(TolvanectlLinux, SetSystemWithoutTheRightsEndsWithFourAndWritesNothing) {
    Machine machine;
    fs::create_directories(machine.home.PathOf("config1/openxr/1"));
    // A user who is not root loses write rights on the folder. As root, the folder belongs to
    // root, so nobody cannot write in it anyway.
    if (geteuid() != 0) fs::permissions(machine.home.PathOf("config1/openxr/1"), fs::perms::owner_read | fs::perms::owner_exec);
    const ProgramRun set = machine.home.Run(Runner(), AsNobody(Tolvanectl(), {"set", "alpha", "--system"}));
    if (geteuid() != 0) fs::permissions(machine.home.PathOf("config1/openxr/1"), fs::perms::owner_all);
    EXPECT_EQ(set.exitCode, 4) << set.out << set.err;
    EXPECT_NE(set.err.find("Permission denied"), std::string::npos) << set.err;
    EXPECT_NE(set.err.find("sudo"), std::string::npos) << set.err;
    EXPECT_EQ(set.out, "");
    // The folder stays empty, proving that a refused --system writes nothing at all.
    EXPECT_TRUE(fs::is_empty(machine.home.PathOf("config1/openxr/1")));
}

}  // namespace
