// The journal of changes on Linux, tolvanectl started as a process in scratch homes: what set
// and unset record, undo putting the folders back byte for byte, refusing after an outside
// change, a process that ended between record and write, the last 1,000 changes, set taking
// any manifest path, and journal files that are damaged, huge or not files at all.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch_xdg_linux.hpp"

namespace fs = std::filesystem;

namespace {

// The program under test comes from TOLVANECTL_UNDER_TEST when it is set and not empty; otherwise
// the built-in path is used.
std::string Tolvanectl() {
    const char* other = std::getenv("TOLVANECTL_UNDER_TEST");
    return other != nullptr && *other ? other : TOLVANECTL_PATH;
}

// Returns the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds a scratch home with two runtimes. Alpha sits in data1 with a library path relative to its
// manifest; Bravo sits under the user's .local/share with an absolute library path.
struct Machine {
    Machine() {
        home.CopyFake("alpha", "data1/openxr/1/libalpha.so");
        alpha = home.WriteManifest("data1/openxr/1/alpha.json", "Alpha", "./libalpha.so");
        home.CopyFake("bravo", "home/.local/share/bravo/libbravo.so");
        bravo = home.WriteManifest("home/.local/share/openxr/1/bravo.json", "Bravo",
                                   home.PathOf("home/.local/share/bravo/libbravo.so"));
        // The active folder exists from the start, so the "empty folder" case really has an empty
        // folder, and undo must leave it in place.
        fs::create_directories(Active(""));
    }
    ProgramRun Ctl(const std::vector<std::string>& arguments) const { return home.Run(Tolvanectl(), arguments); }
    std::string Active(const std::string& name) const { return home.PathOf("home/.config/openxr/1/" + name); }
    // The journal lives under the scratch home's state folder, which Tree leaves out.
    std::string Journal() const { return home.PathOf("state/tolvane/changes.jsonl"); }

    // Every file, link and folder of the scratch home but the journal's, with its kind, bytes or
    // target and permission bits: two equal trees are the same byte for byte.
    std::string Tree() const {
        std::vector<std::string> lines;
        const fs::path root = home.PathOf("");
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
            const std::string relative = entry.path().lexically_relative(root).string();
            // The journal's folder, and the files that Run keeps a program's output in.
            if (relative.rfind("state", 0) == 0 || relative.rfind("lister.", 0) == 0) continue;
            struct stat status;
            // Uses lstat, not stat, so a link's own mode goes into the line rather than its
            // target's, and a dangling link still gets a line.
            lstat(entry.path().c_str(), &status);
            std::string line = relative + " mode " + std::to_string(status.st_mode);
            if (entry.is_symlink())
                line += " link " + fs::read_symlink(entry.path()).string();
            else if (entry.is_regular_file())
                line += " file " + std::to_string(std::hash<std::string>()(FileText(entry.path())));
            lines.push_back(line);
        }
        // Directory iteration has no set order; sorting makes two scans of the same tree give the
        // same text.
        std::sort(lines.begin(), lines.end());
        std::string tree;
        for (const std::string& line : lines) tree += line + "\n";
        return tree;
    }

    ScratchXdg home;
    std::string alpha, bravo;
};

// The folder states undo must bring back exactly, each with the command that changes it.
struct FolderCase {
    const char* name;
    // prepare builds the state before the change. command gives the arguments and takes the
    // Machine because one case passes a path inside the home.
    void (*prepare)(Machine&);
    std::vector<std::string> (*command)(const Machine&);
};

// Each case runs on a fresh Machine. The last one writes a copy of Bravo's manifest under the
// x86_64 name and hands that file to set as the manifest, so the file must be kept and linked to.
const FolderCase folderCases[] = {
    {"empty folder, set", [](Machine&) {}, [](const Machine&) { return std::vector<std::string>{"set", "alpha"}; }},
    {"links to another runtime, set",
     [](Machine& m) {
         m.home.Link(m.bravo, "home/.config/openxr/1/active_runtime.json");
         m.home.Link(m.bravo, "home/.config/openxr/1/active_runtime.x86_64.json");
     },
     [](const Machine&) { return std::vector<std::string>{"set", "alpha"}; }},
    {"links to another runtime, unset",
     [](Machine& m) {
         m.home.Link(m.bravo, "home/.config/openxr/1/active_runtime.json");
         m.home.Link(m.bravo, "home/.config/openxr/1/active_runtime.x86_64.json");
     },
     [](const Machine&) { return std::vector<std::string>{"unset"}; }},
    {"a file of the user's own, kept by set",
     [](Machine& m) {
         m.home.Write("home/.config/openxr/1/active_runtime.json",
                      R"({"file_format_version": "1.0.0", "runtime": {"library_path": "/own.so"}})");
         // Permission bits are part of Tree's lines, so undo must bring back 0600 as well as the
         // bytes.
         chmod(m.Active("active_runtime.json").c_str(), 0600);
     },
     [](const Machine&) { return std::vector<std::string>{"set", "bravo", "--force"}; }},
    {"a file of the user's own, removed by unset",
     [](Machine& m) {
         m.home.Write("home/.config/openxr/1/active_runtime.json", "not even JSON");
         chmod(m.Active("active_runtime.json").c_str(), 0640);
     },
     [](const Machine&) { return std::vector<std::string>{"unset"}; }},
    {"a file chosen as the manifest itself, kept and linked to",
     [](Machine& m) { m.home.Write("home/.config/openxr/1/active_runtime.x86_64.json", FileText(m.bravo)); },
     [](const Machine& m) { return std::vector<std::string>{"set", m.Active("active_runtime.x86_64.json"), "--force"}; }},
};

// For each state, the change must alter the tree and be recorded as confirmed change 1. Undo then
// returns the tree exactly and is itself recorded as change 2. A second undo finds nothing and
// ends with 3.
TEST(JournalLinux, UndoPutsEveryFolderStateBackExactly) {
    for (const FolderCase& folderCase : folderCases) {
        SCOPED_TRACE(folderCase.name);
        Machine machine;
        folderCase.prepare(machine);
        const std::string before = machine.Tree();
        const ProgramRun change = machine.Ctl(folderCase.command(machine));
        ASSERT_EQ(change.exitCode, 0) << change.err;
        EXPECT_NE(machine.Tree(), before);

        const ProgramRun history = machine.Ctl({"history", "--json"});
        EXPECT_EQ(history.exitCode, 0) << history.err;
        EXPECT_NE(history.out.find("\"number\": 1,"), std::string::npos) << history.out;
        // The recorded command is "tolvanectl" followed by the arguments; this checks it up to the
        // first argument.
        EXPECT_NE(history.out.find("\"command\": \"tolvanectl " + folderCase.command(machine)[0]), std::string::npos);
        EXPECT_NE(history.out.find("\"confirmed\": true"), std::string::npos);

        const ProgramRun undo = machine.Ctl({"undo"});
        EXPECT_EQ(undo.exitCode, 0) << undo.err;
        EXPECT_NE(undo.out.find("undid change 1"), std::string::npos) << undo.out;
        EXPECT_EQ(machine.Tree(), before);
        EXPECT_EQ(machine.Ctl({"undo"}).exitCode, 3) << "nothing is left to undo";
        EXPECT_NE(machine.Ctl({"history"}).out.find("(undone by 2)"), std::string::npos);
    }
}

// Bravo is linked, set alpha replaces it, then an outside link to /elsewhere.json replaces
// Alpha's. A plain undo must refuse with 5 and write nothing; only --force brings the Bravo link
// back.
TEST(JournalLinux, UndoRefusesAfterAnOutsideChangeUntilForced) {
    Machine machine;
    machine.home.Link(machine.bravo, "home/.config/openxr/1/active_runtime.json");
    const std::string before = machine.Tree();
    ASSERT_EQ(machine.Ctl({"set", "alpha"}).exitCode, 0);
    machine.home.Link("/elsewhere.json", "home/.config/openxr/1/active_runtime.json");
    const std::string outside = machine.Tree();

    const ProgramRun refused = machine.Ctl({"undo", "1"});
    EXPECT_EQ(refused.exitCode, 5);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("tolvanectl: change 1 (tolvanectl set alpha) cannot be undone exactly"), std::string::npos)
        << refused.err;
    // The message names the path, what it holds now and what change 1 left there.
    EXPECT_NE(refused.err.find(machine.Active("active_runtime.json") + " holds link to /elsewhere.json, not link to " +
                               machine.alpha),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(machine.Tree(), outside) << "a refused undo writes nothing";

    const ProgramRun forced = machine.Ctl({"undo", "1", "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(machine.Tree(), before);
}

// A process killed after its record reached the disk and before its writes: the journal then
// holds the change and no line saying it was made.
std::string WithoutLastDone(const std::string& journal) {
    // Cuts the journal at its last "{"done"" line. With no such line, rfind gives npos and substr
    // keeps the whole text.
    const size_t done = journal.rfind("{\"done\"");
    return journal.substr(0, done);
}

// Change 2's done line is removed. When written is false, both links are also put back to Bravo,
// as though its writes never happened. History then flags change 2, undo reports it undone or
// never made, the tree equals the state after change 1 either way, and the next undo reaches
// change 1.
TEST(JournalLinux, AChangeWhoseProcessEndedBetweenRecordAndWrite) {
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written ? "its writes were made" : "none was made");
        Machine machine;
        ASSERT_EQ(machine.Ctl({"set", "bravo"}).exitCode, 0);
        const std::string before = machine.Tree();
        ASSERT_EQ(machine.Ctl({"set", "alpha"}).exitCode, 0);
        const std::string cut = WithoutLastDone(FileText(machine.Journal()));
        // The cut text replaces the journal, as the disk would hold it after the process ended.
        std::ofstream(machine.Journal(), std::ios::binary | std::ios::trunc) << cut;
        if (!written) {
            // Linking both names to Bravo reproduces the state left by change 1.
            machine.home.Link(machine.bravo, "home/.config/openxr/1/active_runtime.json");
            machine.home.Link(machine.bravo, "home/.config/openxr/1/active_runtime.x86_64.json");
        }
        const ProgramRun history = machine.Ctl({"history"});
        EXPECT_NE(history.out.find("tolvanectl set alpha  (may not have happened"), std::string::npos) << history.out;

        const ProgramRun undo = machine.Ctl({"undo"});
        EXPECT_EQ(undo.exitCode, 0) << undo.err;
        EXPECT_NE(undo.out.find(written ? "undid change 2" : "nothing to undo: change 2 (tolvanectl set alpha) never happened"),
                  std::string::npos)
            << undo.out;
        EXPECT_EQ(machine.Tree(), before);
        const ProgramRun next = machine.Ctl({"undo"});
        EXPECT_NE(next.out.find("undid change 1"), std::string::npos) << next.out << next.err;
    }
}

// Two real changes, their lines repeated with new numbers up to 1,002, then a real third: the
// journal keeps the last 1,000.
TEST(JournalLinux, HistoryKeepsTheLast1000Changes) {
    Machine machine;
    ASSERT_EQ(machine.Ctl({"set", "alpha"}).exitCode, 0);
    ASSERT_EQ(machine.Ctl({"set", "bravo"}).exitCode, 0);
    // The journal of two real changes is split at change 2's record: pair[0] holds change 1's
    // lines and pair[1] holds change 2's.
    const std::string journal = FileText(machine.Journal());
    const size_t second = journal.find("{\"number\": 2,");
    const std::string pair[] = {journal.substr(0, second), journal.substr(second)};
    std::string repeated;
    for (int number = 1; number <= 1002; ++number) {
        // Odd numbers copy change 1 and even ones copy change 2. For 3, (3+1)%2 is 0 and old is
        // "1", so "{"number": 1" becomes "{"number": 3". The 11 and 9 are the lengths of
        // "{"number": " and "{"done": ".
        std::string lines = pair[(number + 1) % 2];
        const std::string old = std::to_string(2 - number % 2);
        lines.replace(lines.find("{\"number\": " + old), 11 + old.size(), "{\"number\": " + std::to_string(number));
        lines.replace(lines.find("{\"done\": " + old), 9 + old.size(), "{\"done\": " + std::to_string(number));
        repeated += lines;
    }
    // The journal now holds changes 1 to 1,002, so the real set below becomes 1,003 and the oldest
    // change kept is 4.
    std::ofstream(machine.Journal(), std::ios::binary | std::ios::trunc) << repeated;
    ASSERT_EQ(machine.Ctl({"set", "alpha"}).exitCode, 0);

    const ProgramRun history = machine.Ctl({"history", "--json"});
    EXPECT_EQ(history.exitCode, 0) << history.err;
    // No "damage" array in the output means every rewritten line was read as a change.
    EXPECT_EQ(history.out.find("\"damage\": [\n"), std::string::npos) << "no damage";
    size_t count = 0;
    for (size_t at = history.out.find("\"number\": "); at != std::string::npos; at = history.out.find("\"number\": ", at + 1))
        ++count;
    EXPECT_EQ(count, 1000u);
    EXPECT_LT(history.out.find("\"number\": 1003,"), history.out.find("\"number\": 4,")) << "newest first";
    EXPECT_EQ(history.out.find("\"number\": 3,"), std::string::npos);

    // Change 3 is past the 1,000 kept, hence exit code 3. Change 500 is even, a copy of set bravo,
    // but its links now lead to Alpha after change 1003, hence exit code 5.
    EXPECT_EQ(machine.Ctl({"undo", "3"}).exitCode, 3) << "gone from the journal";
    EXPECT_EQ(machine.Ctl({"undo", "500"}).exitCode, 5) << "what it wrote is not there now";
    const ProgramRun undo = machine.Ctl({"undo"});
    // Undo without a number takes the newest change, 1003, and puts back the Bravo link that was
    // there before it.
    EXPECT_NE(undo.out.find("undid change 1003"), std::string::npos) << undo.out << undo.err;
    EXPECT_EQ(fs::read_symlink(machine.Active("active_runtime.json")).string(), machine.bravo);
}

// The path goes through via, a link to elsewhere/x, and then "..". Read through the link, it names
// elsewhere/x/hand.json; cut lexically, it would name x/hand.json at the home's root, which does
// not exist. The active link must record the manifest's own path.
TEST(JournalLinux, SetTakesAnyManifestPathThroughLinksAndDots) {
    Machine machine;
    machine.home.CopyFake("alpha", "elsewhere/x/libc.so");
    const std::string hand = machine.home.WriteManifest("elsewhere/x/hand.json", "By Hand", "./libc.so");
    machine.home.Link(machine.home.PathOf("elsewhere/x"), "via");
    const std::string relative = fs::relative(machine.home.PathOf("via"), fs::current_path()).string() + "/../x/hand.json";
    const ProgramRun set = machine.Ctl({"set", relative});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_NE(set.out.find("By Hand is active (" + hand + ")"), std::string::npos) << set.out;
    EXPECT_EQ(fs::read_symlink(machine.Active("active_runtime.json")).string(), hand);
    // The library beside the manifest is a copy of Alpha's fake, so the loader reports Fake Alpha.
    EXPECT_EQ(machine.home.RunLister().SystemName(), "Fake Alpha");
    // A manifest path that does not exist ends with 3.
    EXPECT_EQ(machine.Ctl({"set", machine.home.PathOf("elsewhere/none.json")}).exitCode, 3);
}

// What stands where the journal should be; the write is refused before it is made.
struct HostileCase {
    // prepare puts something in the journal's place; message is the part of the error each case
    // must show.
    const char* name;
    void (*prepare)(Machine&);
    const char* message;
};

const HostileCase hostileCases[] = {
    {"a link to a file elsewhere",
     [](Machine& m) {
         m.home.Write("outside.jsonl", "outside\n");
         // The journal's name is a link to a file at the home's root, which Tree includes, so any
         // write through the link would show.
         m.home.Link(m.home.PathOf("outside.jsonl"), "state/tolvane/changes.jsonl");
     },
     "it is not a regular file"},
    {"a link to a device", [](Machine& m) { m.home.Link("/dev/zero", "state/tolvane/changes.jsonl"); },
     "it is not a regular file"},
    {"a FIFO",
     [](Machine& m) {
         fs::create_directories(m.home.PathOf("state/tolvane"));
         mkfifo(m.Journal().c_str(), 0600);
     },
     "it is not a regular file"},
    {"a folder", [](Machine& m) { fs::create_directories(m.Journal()); }, "it is not a regular file"},
    {"100 MiB",
     [](Machine& m) {
         m.home.Write("state/tolvane/changes.jsonl", "");
         // 100u << 20 is 104,857,600 bytes, past the 64 MiB (67,108,864 bytes) the message names.
         fs::resize_file(m.Journal(), 100u << 20);
     },
     "the file is larger than 64 MiB"},
    {"its folder a link to another place",
     [](Machine& m) {
         fs::create_directories(m.home.PathOf("elsewhere"));
         // The journal's folder, state/tolvane, is itself a link to a folder at the home's root.
         m.home.Link(m.home.PathOf("elsewhere"), "state/tolvane");
     },
     "something else than a folder has its name"},
};

// Each hostile journal must stop set before it writes: exit code 1, nothing on standard output,
// one tolvanectl error naming the reason, the tree unchanged and no active link made.
TEST(JournalLinux, AJournalThatIsNoPlainFileStopsTheWrite) {
    for (const HostileCase& hostile : hostileCases) {
        SCOPED_TRACE(hostile.name);
        Machine machine;
        hostile.prepare(machine);
        const std::string before = machine.Tree();
        const ProgramRun set = machine.Ctl({"set", "alpha"});
        EXPECT_EQ(set.exitCode, 1);
        EXPECT_EQ(set.out, "");
        // rfind from position 0 matches only at the start, so the error must begin with
        // "tolvanectl: ".
        EXPECT_EQ(set.err.rfind("tolvanectl: ", 0), 0u) << set.err;
        EXPECT_NE(set.err.find(hostile.message), std::string::npos) << set.err;
        EXPECT_EQ(machine.Tree(), before) << "nothing written, and nothing outside the folder followed";
        EXPECT_FALSE(fs::is_symlink(machine.Active("active_runtime.json")));
    }
}

TEST(JournalLinux, ADamagedLineBlocksNoUndoOfTheChangesAroundIt) {
    Machine machine;
    const std::string before = machine.Tree();
    ASSERT_EQ(machine.Ctl({"set", "bravo"}).exitCode, 0);
    std::ofstream(machine.Journal(), std::ios::binary | std::ios::app) << "{\"number\": 7, \"writes\": [\x01\xff\n";
    ASSERT_EQ(machine.Ctl({"set", "alpha"}).exitCode, 0);
    std::ofstream(machine.Journal(), std::ios::binary | std::ios::app) << "{\"number\": 9, \"cut";

    const ProgramRun history = machine.Ctl({"history"});
    EXPECT_EQ(history.exitCode, 0) << history.err;
    EXPECT_NE(history.out.find("warning: line 3 of " + machine.Journal() + " is damaged"), std::string::npos) << history.out;
    EXPECT_NE(history.out.find("warning: line 6 of " + machine.Journal() + " is damaged ("), std::string::npos)
        << history.out;
    EXPECT_LT(history.out.find("\n8  "), history.out.find("\n1  ")) << "numbered past the damaged line's 7, newest first";

    EXPECT_EQ(machine.Ctl({"undo"}).exitCode, 0);
    EXPECT_EQ(machine.Ctl({"undo"}).exitCode, 0);
    EXPECT_EQ(machine.Tree(), before);
    // The undos append to a journal whose last line has no newline, and the cut text must not run
    // straight into a new record.
    EXPECT_EQ(FileText(machine.Journal()).find("\"cut{"), std::string::npos) << "a record never joins a cut line";
}

}  // namespace

namespace {

// Counts matches that may overlap, since each search restarts one past the last match.
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Machine states where the doctor finds something it can repair.
struct RepairCase {
    const char* name;
    void (*prepare)(Machine&);
    // The finding id the doctor must report for the prepared state, also handed to fix.
    const char* id;
};

const RepairCase repairCases[] = {
    {"a dangling active link, another file behind it",
     [](Machine& m) {
         // The home's active link dangles, while config1 holds a link to Alpha behind it.
         m.home.Link(m.home.PathOf("gone.json"), "home/.config/openxr/1/active_runtime.json");
         m.home.Link(m.alpha, "config1/openxr/1/active_runtime.json");
     },
     "active-dangling-link"},
    {"a dangling active link and nothing behind it",
     [](Machine& m) { m.home.Link(m.home.PathOf("gone.json"), "home/.config/openxr/1/active_runtime.json"); },
     "active-dangling-link"},
};

// For each state, the doctor reports the finding with a fix, and a dry run changes nothing and
// leaves no journal. The fix is recorded as change 1 and clears the finding without adding errors.
// A second fix ends with 3, and undo brings the dangling link back.
TEST(JournalLinux, FixRepairsWhatTheDoctorFindsAndUndoPutsItBack) {
    for (const RepairCase& repair : repairCases) {
        SCOPED_TRACE(repair.name);
        Machine machine;
        repair.prepare(machine);
        const std::string before = machine.Tree();
        const ProgramRun doctor = machine.Ctl({"doctor", "--json"});
        ASSERT_NE(doctor.out.find("\"id\": \"" + std::string(repair.id) + "\""), std::string::npos) << doctor.out;
        EXPECT_NE(doctor.out.find("\"fix\": \"remove the dangling link\""), std::string::npos) << doctor.out;
        EXPECT_EQ(Count(doctor.out, "\"fix\": "), Count(doctor.out, "\"id\": ")) << "every finding says whether it has one";
        EXPECT_NE(machine.Ctl({"doctor"}).out.find("fix: tolvanectl fix " + std::string(repair.id)), std::string::npos);

        const ProgramRun dry = machine.Ctl({"fix", "--dry-run"});
        EXPECT_EQ(dry.exitCode, 0) << dry.err;
        EXPECT_NE(dry.out.find("dry run: nothing written"), std::string::npos) << dry.out;
        EXPECT_EQ(machine.Tree(), before);
        // Machine starts without a journal, so its absence shows that the dry run recorded
        // nothing.
        EXPECT_FALSE(fs::exists(machine.Journal())) << "a dry run records nothing";

        const ProgramRun fix = machine.Ctl({"fix", repair.id});
        EXPECT_EQ(fix.exitCode, 0) << fix.err;
        EXPECT_NE(fix.out.find("fixed 1 finding as change 1"), std::string::npos) << fix.out;
        const ProgramRun after = machine.Ctl({"doctor", "--json"});
        EXPECT_EQ(after.out.find("\"id\": \"" + std::string(repair.id) + "\""), std::string::npos) << after.out;
        EXPECT_LE(Count(after.out, "\"severity\": \"error\""), Count(doctor.out, "\"severity\": \"error\""));
        EXPECT_EQ(machine.Ctl({"fix", repair.id}).exitCode, 3) << "nothing left to repair";

        EXPECT_EQ(machine.Ctl({"undo"}).exitCode, 0);
        // Tree lists the dangling link by its target, so equality shows the same broken link came
        // back.
        EXPECT_EQ(machine.Tree(), before);
    }
}

}  // namespace
