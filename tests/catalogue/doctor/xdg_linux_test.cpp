// The Linux side against Debian's own loader: for each state of a scratch home, whether
// openxr_runtime_list (libopenxr-utils, loader 1.0.20) reaches a runtime must be what the doctor
// says, and `set`'s links must be followed by it. Every case runs in a scratch HOME with scratch
// XDG folders, the lister under env -i.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "catalogue/runtimes/active_link.hpp"
#include "catalogue/runtimes/installed.hpp"
#include "catalogue/doctor/xdg_doctor.hpp"
#include "platform/binary/elf_image.hpp"
#include "catalogue/runtimes/xdg_listing.hpp"
#include "platform/base/errors.hpp"
#include "tests/support/damaged_elf.hpp"
#include "tests/support/scratch_xdg_linux.hpp"

namespace fs = std::filesystem;

namespace {

// Holds the Linux doctor to what the installed runtime lister does, and checks the link writer,
// the installed-manifest finder and the active-file probe, all on scratch homes. In the doctor
// tests each case builds a ScratchXdg home, runs the lister, then runs DiagnoseXdg on the same
// environment: the lister's printed system name says whether it reached a runtime, which must
// equal activeRuntimeLoads, and each finding id named by the case must be among the doctor's. The
// WriteActiveLinks tests check that both active names become links together, that other regular
// files are moved aside, and that failures raise EFileWriteError. userFile is the user's plain
// active file.
constexpr const char* userFile = "home/.config/openxr/1/active_runtime.json";

// Whether any finding has the id; a report may hold findings beyond those a case names.
bool HasFinding(const XdgDoctorReport& report, const std::string& id) {
    return std::any_of(report.findings.begin(), report.findings.end(),
                       [&](const Finding& finding) { return finding.id == id; });
}

// Every finding id, each followed by a space, for the failure messages.
std::string Ids(const XdgDoctorReport& report) {
    std::string ids;
    for (const Finding& finding : report.findings) ids += finding.id + " ";
    return ids;
}

// The lister is the reference every doctor case is compared with, so without it there is nothing
// to check.
void SkipWithoutLister() {
    if (!fs::exists("/usr/bin/openxr_runtime_list")) GTEST_SKIP() << "openxr_runtime_list is not installed";
    if (fs::exists("/etc/openxr") || fs::exists("/etc/xdg/openxr"))
        GTEST_SKIP() << "this machine has OpenXR files in /etc, which every scratch home would see";
}

struct LoaderCase {
    const char* label;
    std::function<void(ScratchXdg&)> make;
    const char* reached;  // the system name the lister prints, "" when it reaches none
    const char* findings;  // findings the doctor must report, separated by spaces; "" for none in particular
};

TEST(XdgDoctor, SaysWhatDebiansLoaderDoesInEveryState) {
    SkipWithoutLister();
    // Puts libalpha.so and a manifest naming it relatively into folder, and returns the manifest's
    // path for a link or for XR_RUNTIME_JSON.
    const auto alphaIn = [](ScratchXdg& home, const std::string& folder) {
        home.CopyFake("alpha", folder + "/libalpha.so");
        return home.WriteManifest(folder + "/alpha.json", "Alpha", "./libalpha.so");
    };
    const LoaderCase cases[] = {
        {"a link to a runtime", [&](ScratchXdg& h) { h.Link(alphaIn(h, "vendor"), userFile); }, "Fake Alpha", ""},
        {"nothing anywhere", [](ScratchXdg&) {}, "", "active-none"},
        {"a dangling link before a runtime of the system's",
         [&](ScratchXdg& h) {
             // The user's link dangles; the loader passes over it and reaches the runtime in
             // config2, while the doctor still names the dangling link.
             h.Link(h.PathOf("gone.json"), userFile);
             h.CopyFake("bravo", "config2/openxr/1/libbravo.so");
             h.WriteManifest("config2/openxr/1/active_runtime.json", "Bravo", "./libbravo.so");
         },
         "Fake Bravo", "active-dangling-link"},
        {"a dangling link alone", [](ScratchXdg& h) { h.Link(h.PathOf("gone.json"), userFile); }, "",
         "active-dangling-link"},
        {"a broken file before a runtime",
         [&](ScratchXdg& h) {
             // Truncated JSON in the user's file: the loader stops at it and never reaches the
             // valid runtime in config1, so nothing loads and the doctor says there is no
             // fall-through.
             h.Write(userFile, R"({ "file_format_version": "1.0.0", "runtime": { "library_path": )");
             h.Link(alphaIn(h, "vendor"), "config1/openxr/1/active_runtime.json");
         },
         "", "manifest-unreadable active-no-fall-through"},
        {"format version 1.1.0",
         [](ScratchXdg& h) {
             h.CopyFake("alpha", "home/.config/openxr/1/libalpha.so");
             // Only the manifest's format version keeps this runtime from loading; its library is
             // in place beside it.
             h.Write(userFile, R"({"file_format_version": "1.1.0", "runtime": {"library_path": "./libalpha.so"}})");
         },
         "", "manifest-format-version-unsupported"},
        {"the library missing", [](ScratchXdg& h) { h.WriteManifest(userFile, "Gone", "./libgone.so"); }, "",
         "library-not-found"},
        {"a relative library only beside the link",
         [&](ScratchXdg& h) {
             // The manifest lives in vendor/ and only the link is in the user's folder, so
             // ./libalpha.so is looked for beside the manifest and the copy beside the link is not
             // found.
             h.Link(h.WriteManifest("vendor/alpha.json", "Alpha", "./libalpha.so"), userFile);
             h.CopyFake("alpha", "home/.config/openxr/1/libalpha.so");
         },
         "", "library-not-found"},
        {"a bare library name off the search path",
         [](ScratchXdg& h) {
             // A bare name is looked for on the library search path only, and libs/ is not on it.
             h.CopyFake("alpha", "libs/libalpha.so");
             h.WriteManifest(userFile, "Alpha", "libalpha.so");
         },
         "", "library-not-found"},
        {"a bare library name on LD_LIBRARY_PATH",
         [](ScratchXdg& h) {
             h.CopyFake("alpha", "libs/libalpha.so");
             h.WriteManifest(userFile, "Alpha", "libalpha.so");
             // With libs/ on LD_LIBRARY_PATH the bare name resolves and the runtime loads, yet the
             // doctor still names the bare name.
             h.Env().libraryPath = h.PathOf("libs");
         },
         "Fake Alpha", "library-bare-name"},
        {"a library that is no ELF file",
         [](ScratchXdg& h) {
             h.Write("home/.config/openxr/1/libalpha.so", "not a library");
             h.WriteManifest(userFile, "Alpha", "./libalpha.so");
         },
         "", "library-not-elf"},
        {"a library without the negotiation function",
         [](ScratchXdg& h) {
             // plain is a fake library without the negotiation function, so the manifest and file
             // are fine and only the export is missing.
             h.CopyFake("plain", "home/.config/openxr/1/libplain.so");
             h.WriteManifest(userFile, "Plain", "./libplain.so");
         },
         "", "library-no-negotiate-export"},
        {"a library for another machine",
         [](ScratchXdg& h) {
             const std::string so = h.CopyFake("alpha", "home/.config/openxr/1/libalpha.so");
             std::string bytes = [&] {
                 std::ifstream in(so, std::ios::binary);
                 return std::string(std::istreambuf_iterator<char>(in), {});
             }();
             // ELF keeps its target machine in the 16-bit field at offset 18; the AArch64 value
             // goes in the low byte and zero in the high one, as in a little-endian file.
             bytes[18] = static_cast<char>(ElfMachineAarch64), bytes[19] = 0;
             h.Write("home/.config/openxr/1/libalpha.so", bytes);
             h.WriteManifest(userFile, "Alpha", "./libalpha.so");
         },
         "", "library-wrong-machine"},
        {"a library whose own library is missing",
         [](ScratchXdg& h) {
             h.CopyFake("needs_helper", "vendor/libhelped.so");
             // The library is named by its absolute path, and the library it needs is nowhere it
             // can be found.
             h.WriteManifest(userFile, "Helped", h.PathOf("vendor/libhelped.so"));
         },
         "", "library-needs-missing"},
        {"a library whose own library is on its RUNPATH",
         [](ScratchXdg& h) {
             h.CopyFake("needs_helper", "vendor/libhelped.so");
             // The helper placed in vendor/helpers, where the library's RUNPATH looks, lets the
             // same library load.
             fs::create_directories(h.PathOf("vendor/helpers"));
             fs::copy_file(std::string(TEST_SO_DIR) + "/libtolvane_helper.so", h.PathOf("vendor/helpers/libtolvane_helper.so"));
             h.WriteManifest(userFile, "Helped", h.PathOf("vendor/libhelped.so"));
         },
         "Fake Helped", ""},
        {"only the arch name, which loader 1.0.20 does not read",
         [&](ScratchXdg& h) { h.Link(alphaIn(h, "vendor"), "home/.config/openxr/1/" + ArchActiveFileName(LoaderArchName())); },
         "", "active-arch-file-differs"},
        {"a folder under the active name",
         [](ScratchXdg& h) { fs::create_directories(h.PathOf(userFile)); }, "", "active-not-a-file"},
        {"XR_RUNTIME_JSON naming a runtime",
         [&](ScratchXdg& h) { h.Env().runtimeJson = alphaIn(h, "vendor"); }, "Fake Alpha", "env-runtime-json"},
        {"XR_RUNTIME_JSON naming no file, a runtime active",
         [&](ScratchXdg& h) {
             // XR_RUNTIME_JSON naming no file is taken over the valid active link, and the loader
             // does not fall back to the link, so nothing loads.
             h.Link(alphaIn(h, "vendor"), userFile);
             h.Env().runtimeJson = h.PathOf("gone.json");
         },
         "", "env-runtime-json-missing"},
    };
    for (const LoaderCase& c : cases) {
        ScratchXdg home;
        c.make(home);
        const ProgramRun run = home.RunLister();
        const XdgDoctorReport report = DiagnoseXdg(home.Env(), LoaderArchName());
        EXPECT_EQ(run.SystemName(), c.reached) << c.label << "\n" << run.out << run.err;
        // The doctor must say a runtime loads exactly when the lister printed a name.
        EXPECT_EQ(report.activeRuntimeLoads, !std::string(c.reached).empty()) << c.label << ": " << Ids(report);
        std::istringstream findings(c.findings);
        // Each id in the case's list must be present; other findings may be too.
        for (std::string id; findings >> id;) EXPECT_TRUE(HasFinding(report, id)) << c.label << ": " << id << " in " << Ids(report);
    }
}

TEST(XdgDoctor, CallsADamagedLibraryWhatDebiansLoaderFindsIt) {
    SkipWithoutLister();
    // The undamaged fake library's bytes, from which each damage case starts.
    const std::string alpha = [] {
        std::ifstream in(std::string(TEST_SO_DIR) + "/fake_alpha.so", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    struct Hostile {
        std::string label;
        std::function<void(ScratchXdg&, const std::string&)> make;  // the library at the path given
    };
    std::vector<Hostile> states;
    for (const ElfDamageCase& c : ElfDamageCases())
        states.push_back({c.label, [&, damage = c.damage](ScratchXdg& h, const std::string& library) {
                              h.Write(library, DamagedElf(alpha, damage));
                          }});
    // Says it is empty, and gives eight bytes for every page of the address space.
    states.push_back({"a link to /proc/self/pagemap", [](ScratchXdg& h, const std::string& library) {
                          fs::create_directories(fs::path(h.PathOf(library)).parent_path());
                          fs::create_symlink("/proc/self/pagemap", h.PathOf(library));
                      }});
    for (const Hostile& state : states) {
        ScratchXdg home;
        // Each damaged library sits in the user's folder, where the manifest written next names
        // it.
        state.make(home, "home/.config/openxr/1/libalpha.so");
        home.WriteManifest(userFile, "Alpha", "./libalpha.so");
        const ProgramRun run = home.RunLister();
        const XdgDoctorReport report = DiagnoseXdg(home.Env(), LoaderArchName());
        // The loader must reach nothing, the doctor must call the file no ELF, and the listing
        // must still show the one runtime, only not as loadable.
        EXPECT_EQ(run.SystemName(), "") << state.label << "\n" << run.out << run.err;
        EXPECT_FALSE(report.activeRuntimeLoads) << state.label << ": " << Ids(report);
        EXPECT_TRUE(HasFinding(report, "library-not-elf")) << state.label << ": " << Ids(report);
        const XdgListing listing = ListXdgRuntimes(home.Env(), LoaderArchName());
        ASSERT_EQ(listing.listing.runtimes.size(), 1u) << state.label;
        EXPECT_FALSE(listing.listing.runtimes[0].Loadable()) << state.label;
    }
}

TEST(XdgDoctor, SaysWhenAFolderOnTheWayCannotBeSearched) {
    SkipWithoutLister();
    // Permission bits do not stop root, so the unsearchable folder could not be made.
    if (geteuid() == 0) GTEST_SKIP() << "root searches every folder";
    ScratchXdg home;
    home.WriteManifest("config1/openxr/1/active_runtime.json", "Gone", "./libgone.so");
    fs::create_directories(home.PathOf("home/.config/openxr"));
    // Mode 0 makes the user's openxr folder unsearchable, so the path to the user's active file
    // cannot be followed; the system's file names a missing library, so nothing loads whichever
    // way the loader goes.
    chmod(home.PathOf("home/.config/openxr").c_str(), 0);
    const ProgramRun run = home.RunLister();
    const XdgDoctorReport report = DiagnoseXdg(home.Env(), LoaderArchName());
    // Restored straight after both the lister and the doctor have run, before any expectation.
    chmod(home.PathOf("home/.config/openxr").c_str(), 0755);
    EXPECT_EQ(run.SystemName(), "");
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    EXPECT_FALSE(report.activeRuntimeLoads);
    EXPECT_TRUE(HasFinding(report, "active-folder-unsearchable")) << Ids(report);
}

TEST(WriteActiveLinks, IsFollowedByTheLoaderInBothScopes) {
    SkipWithoutLister();
    ScratchXdg home;
    home.CopyFake("alpha", "vendor/a/libalpha.so");
    home.CopyFake("bravo", "vendor/b/libbravo.so");
    const std::string alpha = home.WriteManifest("vendor/a/alpha.json", "Alpha", "./libalpha.so");
    const std::string bravo = home.WriteManifest("vendor/b/bravo.json", "Bravo", "./libbravo.so");
    const std::string user = *UserActiveFolder(home.Env());
    const std::string system = SystemActiveFolder(home.Env());

    // The arch name is written first, then active_runtime.json, and both are reported in that
    // order.
    ActiveLinkWrite write = WriteActiveLinks(system, bravo, LoaderArchName(), {});
    EXPECT_EQ(write.written, (std::vector<std::string>{system + "/" + ArchActiveFileName(LoaderArchName()),
                                                       system + "/active_runtime.json"}));
    EXPECT_EQ(home.RunLister().SystemName(), "Fake Bravo");
    WriteActiveLinks(user, alpha, LoaderArchName(), {});
    // The user's folder comes before the system's, so the user's links win while they name a
    // runtime.
    EXPECT_EQ(home.RunLister().SystemName(), "Fake Alpha") << "the user's file comes first";
    WriteActiveLinks(user, bravo, LoaderArchName(), {});
    EXPECT_EQ(home.RunLister().SystemName(), "Fake Bravo");
    // Both names in the user's folder are symlinks to the manifest itself, not copies of it.
    for (const std::string& name : {ArchActiveFileName(LoaderArchName()), std::string("active_runtime.json")})
        EXPECT_EQ(fs::read_symlink(user + "/" + name), bravo) << name;
    EXPECT_TRUE(DiagnoseXdg(home.Env(), LoaderArchName()).activeRuntimeLoads);
    // Nothing but the two links is left in the folder.
    size_t entries = 0;
    // A dangling link does not exist but is still counted through is_symlink, so any stray link
    // would show.
    for (const auto& entry : fs::directory_iterator(user)) entries += entry.exists() || entry.is_symlink();
    EXPECT_EQ(entries, 2u);
}

TEST(WriteActiveLinks, KeepsARegularFileThatIsNoCopyOfAKnownManifest) {
    ScratchXdg home;
    const std::string folder = *UserActiveFolder(home.Env());
    const std::string own = R"({"file_format_version": "1.0.0", "runtime": {"library_path": "/opt/own/libown.so"}})";
    home.Write(userFile, own);
    const std::string copied = home.WriteManifest("vendor/copied.json", "Copied", "/opt/c/libc.so");
    // The arch file is a byte copy of copied.json, one of the known manifests passed below, so
    // overwriting it loses nothing.
    home.Write("home/.config/openxr/1/" + ArchActiveFileName(LoaderArchName()),
               [&] { std::ifstream in(copied); return std::string(std::istreambuf_iterator<char>(in), {}); }());
    const std::string target = home.WriteManifest("vendor/target.json", "Target", "/opt/t/libt.so");

    // own matches neither known manifest, so active_runtime.json is moved to a kept- file in the
    // same folder before the link replaces it.
    const ActiveLinkWrite write = WriteActiveLinks(folder, target, LoaderArchName(), {copied, target});
    ASSERT_EQ(write.kept.size(), 1u) << "the copy of a known manifest loses nothing";
    EXPECT_EQ(write.kept[0].from, folder + "/active_runtime.json");
    EXPECT_EQ(fs::path(write.kept[0].to).parent_path(), fs::path(folder));
    EXPECT_TRUE(fs::path(write.kept[0].to).filename().string().starts_with("kept-"));
    std::ifstream kept(write.kept[0].to);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), own);
    EXPECT_EQ(fs::read_symlink(folder + "/active_runtime.json"), target);

    // Choosing the kept file points the links at it, never at themselves.
    const ActiveLinkWrite back = WriteActiveLinks(folder, write.kept[0].to, LoaderArchName(), {});
    EXPECT_TRUE(back.kept.empty());
    EXPECT_EQ(fs::read_symlink(folder + "/active_runtime.json"), write.kept[0].to);
}

TEST(WriteActiveLinks, KeepsTheFileItIsAskedToMakeActive) {
    ScratchXdg home;
    const std::string folder = *UserActiveFolder(home.Env());
    const std::string file = home.WriteManifest(userFile, "Own", "/opt/own/libown.so");
    // The file asked for is itself the plain active file, so it is moved to a kept- name and the
    // link points there; otherwise the link would name itself and resolve to nothing.
    const ActiveLinkWrite write = WriteActiveLinks(folder, file, LoaderArchName(), {file});
    ASSERT_EQ(write.kept.size(), 1u);
    EXPECT_EQ(fs::read_symlink(folder + "/active_runtime.json"), write.kept[0].to);
    EXPECT_TRUE(fs::is_regular_file(folder + "/active_runtime.json")) << "the link resolves";
}

TEST(WriteActiveLinks, NeverLeavesTheNameMissing) {
    ScratchXdg home;
    const std::string a = home.WriteManifest("vendor/a.json", "A", "/opt/a.so");
    const std::string b = home.WriteManifest("vendor/b.json", "B", "/opt/b.so");
    const std::string folder = *UserActiveFolder(home.Env());
    WriteActiveLinks(folder, a, LoaderArchName(), {});
    // A second thread stats the plain name without pause while this thread rewrites the links 300
    // times, switching target each time; any failed stat means the name was missing for a moment.
    std::atomic<bool> done{false};
    std::atomic<int> missing{0}, seen{0};
    std::thread reader([&] {
        const std::string path = folder + "/active_runtime.json";
        while (!done) {
            struct stat status;
            if (stat(path.c_str(), &status) != 0) ++missing;
            ++seen;
        }
    });
    for (int i = 0; i < 300; ++i) WriteActiveLinks(folder, i % 2 ? a : b, LoaderArchName(), {});
    done = true;
    reader.join();
    EXPECT_EQ(missing, 0) << "of " << seen << " looks";
}

TEST(WriteActiveLinks, RaisesWithTheSystemsCodeWhereItMayNotWrite) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    ScratchXdg home;
    fs::create_directories(home.PathOf("config1/openxr/1"));
    // 0555 leaves the system's folder readable and searchable but not writable.
    chmod(home.PathOf("config1/openxr/1").c_str(), 0555);
    try {
        WriteActiveLinks(SystemActiveFolder(home.Env()), home.PathOf("x.json"), LoaderArchName(), {});
        ADD_FAILURE() << "no error";
    } catch (const EFileWriteError& error) {
        EXPECT_EQ(error.SystemCode(), EACCES);
        EXPECT_NE(error.Message().find("Permission denied"), std::string::npos) << error.Message();
    }
    chmod(home.PathOf("config1/openxr/1").c_str(), 0755);
    // Nothing is written, not even a link for the other name.
    EXPECT_TRUE(fs::is_empty(home.PathOf("config1/openxr/1"))) << "nothing written";
}

TEST(WriteActiveLinks, WritesBothNamesOrNeither) {
    // Either name a folder: the rename over it fails, whichever comes first.
    for (const std::string& blocked : {std::string("active_runtime.json"), ArchActiveFileName(LoaderArchName())}) {
        ScratchXdg home;
        const std::string a = home.WriteManifest("vendor/a.json", "A", "/opt/a.so");
        const std::string b = home.WriteManifest("vendor/b.json", "B", "/opt/b.so");
        const std::string folder = *UserActiveFolder(home.Env());
        WriteActiveLinks(folder, a, LoaderArchName(), {});
        // One name becomes a non-empty folder, so renaming the new link onto it fails with EISDIR.
        fs::remove(folder + "/" + blocked);
        fs::create_directory(folder + "/" + blocked);
        home.Write("home/.config/openxr/1/" + blocked + "/inside", "x");
        try {
            WriteActiveLinks(folder, b, LoaderArchName(), {});
            ADD_FAILURE() << blocked << ": no error";
        } catch (const EFileWriteError& error) {
            EXPECT_EQ(error.SystemCode(), EISDIR) << blocked;
        }
        // The name that was not blocked must still point at a, so neither name was switched.
        for (const std::string& name : {ArchActiveFileName(LoaderArchName()), std::string("active_runtime.json")})
            if (name != blocked) {
                EXPECT_EQ(fs::read_symlink(folder + "/" + name), a) << blocked << ": " << name;
            }
        size_t entries = 0;
        for (const auto& entry : fs::directory_iterator(folder)) entries += entry.exists() || entry.is_symlink();
        // Besides the two names, no leftover file or link remains.
        EXPECT_EQ(entries, 2u) << blocked << ": nothing else left in the folder";
    }
}

TEST(FindInstalledManifests, ListsEachRuntimeOnceInTheDocumentedOrder) {
    ScratchXdg home;
    // The XDG data folders in order: data1, then data2.
    home.Env().dataDirs = home.PathOf("data1") + ":" + home.PathOf("data2");
    const std::string monado = home.WriteManifest("data1/openxr/1/monado.json", "Monado", "/usr/lib/libmonado.so");
    home.WriteManifest("data1/openxr/1/b.json", "B", "/b.so");
    // Of these three, only broken.json is listed: a file that fails to parse is still listed,
    // while the layer manifest and the .txt file are not.
    home.Write("data1/openxr/1/layer.json", R"({"file_format_version": "1.0.0", "api_layer": {}})");
    home.Write("data1/openxr/1/broken.json", "{ not json");
    home.Write("data1/openxr/1/notes.txt", "{\"runtime\": {}}");
    // A link in data2 to the monado manifest already found in data1 must not list it twice.
    home.Link(monado, "data2/openxr/1/monado-again.json");
    const std::string wivrn = home.WriteManifest("home/.local/share/openxr/1/wivrn.json", "WiVRn", "/w.so");
    home.WriteManifest("home/.local/share/Steam/steamapps/common/SteamVR/steamxr_linux64.json", "SteamVR", "/s.so");
    // libraryfolders.vdf names two Steam libraries, the one in the home and games/, and SteamVR's
    // manifest is found in each.
    home.Write("home/.local/share/Steam/steamapps/libraryfolders.vdf",
               "\"libraryfolders\" { \"0\" { \"path\" \"" + home.PathOf("home/.local/share/Steam") + "\" } \"1\" { \"path\" \"" +
                   home.PathOf("games") + "\" } }");
    home.WriteManifest("games/steamapps/common/SteamVR/steamxr_linux64.json", "SteamVR (games)", "/s2.so");
    const std::string own = home.WriteManifest("elsewhere/own.json", "Own", "/o.so");
    // The user's active link names a manifest found nowhere else, so it is listed as found through
    // the active file; wivrn, already found in the user's data folder, is not listed again.
    home.Link(own, userFile);
    home.Link(wivrn, "config1/openxr/1/active_runtime.json");

    const ActiveFileSearch search = ProbeActiveFiles(home.Env(), LoaderArchName());
    std::vector<std::string> found;
    for (const InstalledManifest& manifest : FindInstalledManifests(home.Env(), search))
        found.push_back(manifest.path.substr(home.PathOf("").size()) + " <- " +
                        (manifest.foundIn.starts_with("Steam") ? "Steam" : manifest.foundIn.substr(0, 6)));
    // The user's data folder comes first, then the XDG data folders with each folder's files by
    // name, then the Steam libraries in the order listed, then the active files.
    EXPECT_EQ(found, (std::vector<std::string>{
                         "home/.local/share/openxr/1/wivrn.json <- " + home.PathOf("").substr(0, 6),
                         "data1/openxr/1/b.json <- " + home.PathOf("").substr(0, 6),
                         "data1/openxr/1/broken.json <- " + home.PathOf("").substr(0, 6),
                         "data1/openxr/1/monado.json <- " + home.PathOf("").substr(0, 6),
                         "home/.local/share/Steam/steamapps/common/SteamVR/steamxr_linux64.json <- Steam",
                         "games/steamapps/common/SteamVR/steamxr_linux64.json <- Steam",
                         "elsewhere/own.json <- active",
                     }));
}

TEST(ProbeActiveFiles, TellsEachLoadersChoice) {
    ScratchXdg home;
    const std::string a = home.WriteManifest("vendor/a.json", "A", "/a.so");
    // The user's plain name dangles; the user's arch name and config2's plain name both lead to a.
    home.Link(home.PathOf("gone.json"), userFile);
    home.Link(a, "home/.config/openxr/1/" + ArchActiveFileName(LoaderArchName()));
    home.Link(a, "config2/openxr/1/active_runtime.json");
    const ActiveFileSearch search = ProbeActiveFiles(home.Env(), LoaderArchName());
    // Newer is what loaders that try the arch name first choose; Legacy is what loaders reading
    // the plain name choose, passing over the dangling link to config2's file.
    ASSERT_NE(search.Newer(), nullptr);
    ASSERT_NE(search.Legacy(), nullptr);
    EXPECT_EQ(search.Newer()->candidate.path, home.PathOf("home/.config/openxr/1/" + ArchActiveFileName(LoaderArchName())));
    EXPECT_EQ(search.Legacy()->candidate.path, home.PathOf("config2/openxr/1/active_runtime.json"));
    EXPECT_EQ(search.Legacy()->realPath, a);
    // candidates[1] is the user's dangling plain link, probed after the user's arch name.
    EXPECT_EQ(search.candidates[1].state, CandidateState::DanglingLink);
    EXPECT_EQ(search.candidates[1].linkTarget, home.PathOf("gone.json"));
}

}  // namespace
