// The guard's loop in this process, on a scratch key: each way it ends (asked to stop, the
// runtime uninstalled, a lost fight, no rights) releases every key and event it opened.

#include "ctl/system/guard_loop_win.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "ctl/cli/command_failure.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/unique_handle_win.hpp"
#include "tests/support/handle_count_win.hpp"
#include "tests/support/runtime_fixture.hpp"
#include "tests/support/scratch_registry_win.hpp"

namespace {

const std::string OpenXrKey = "Software\\Khronos\\OpenXR\\1";

// Plays the other program on the guard's own thread: each line the guard prints makes the
// next move, so every run takes the same course, and no thread of the test's own adds handles
// of its own to the count.
class OtherProgram final : public TextSink {
public:
    explicit OtherProgram(std::function<void(std::string_view line)> move) : move(std::move(move)) {}
    void Write(std::string_view utf8) override {
        if (move) move(utf8);
    }

private:
    std::function<void(std::string_view line)> move;
};

bool Says(std::string_view line, std::string_view part) { return line.find(part) != std::string_view::npos; }

class GuardLoopTest : public testing::Test {
protected:
    void SetUp() override { bravo = WriteLoadableRuntime(dir, "bravo/b", "Bravo"); }

    void Install() {
        alpha = WriteLoadableRuntime(dir, "alpha/a", "Alpha");
        scratch.SetDword(OpenXrKey + "\\AvailableRuntimes", alpha, 0);
        scratch.SetDword(OpenXrKey + "\\AvailableRuntimes", bravo, 0);
        scratch.SetString(OpenXrKey, "ActiveRuntime", alpha);
    }

    void TakeBack() const { scratch.SetString(OpenXrKey, "ActiveRuntime", bravo); }

    bool Holds(const std::string& path) const {
        const std::optional<RawValue> value = scratch.Read(OpenXrKey, "ActiveRuntime");
        return value && value->bytes == Utf16Bytes(path);
    }

    // The exit code the guard would end with.
    ExitCode Guard(HANDLE stop, const std::function<void(std::string_view line)>& move) const {
        OtherProgram out(move);
        try {
            GuardViews({{RegistryView::Bits64, alpha, "Alpha"}}, GuardMode::UntilStopped, stop, out);
        } catch (const ECommandFailure& failure) {
            return failure.Code();
        } catch (const ERegistryException& failure) {
            return failure.SystemCode() == ERROR_ACCESS_DENIED ? ExitCode::AccessDenied : ExitCode::SystemFailure;
        }
        return ExitCode::Done;
    }

    TempDir dir;
    ScratchRegistry scratch;
    std::string alpha, bravo;
};

TEST_F(GuardLoopTest, EveryEndingReleasesTheKeysAndEventsItOpened) {
    const UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const auto stopAfterARestore = [&](std::string_view line) {
        if (Says(line, " guarding ")) TakeBack();
        if (Says(line, ", restored ")) SetEvent(stop.get());
    };
    const struct {
        const char* ending;
        std::function<bool()> setUp;  // false: the registry cannot be made to refuse
        std::function<void(std::string_view line)> move;
        ExitCode code;
        bool restored;  // "ActiveRuntime" names Alpha afterwards, else what the other program wrote
    } cases[] = {
        {"asked to stop after a restore", nullptr, stopAfterARestore, ExitCode::Done, true},
        {"the runtime uninstalled", nullptr,
         [&](std::string_view) {
             std::filesystem::remove(std::filesystem::u8path(alpha));
             TakeBack();
         },
         ExitCode::NotUsable, false},
        {"a lost fight: a take-back after each of its lines", nullptr, [&](std::string_view) { TakeBack(); },
         ExitCode::GaveUp, false},
        {"no rights, before it waits", [&] { return scratch.DenyWriting(OpenXrKey); }, nullptr, ExitCode::AccessDenied,
         true},
    };
    // A first round makes what the process keeps for good, the registry's caches among them.
    Install();
    ASSERT_EQ(Guard(stop.get(), stopAfterARestore), ExitCode::Done);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        ResetEvent(stop.get());
        Install();
        if (c.setUp && !c.setUp()) {
            ADD_FAILURE() << "this registry does not enforce key permissions";
            continue;
        }
        const std::optional<size_t> before = OpenHandleCount();
        ASSERT_TRUE(before) << "the system lists no handles";
        EXPECT_EQ(Guard(stop.get(), c.move), c.code);
        EXPECT_EQ(OpenHandleCount(), before);
        EXPECT_TRUE(Holds(c.restored ? alpha : bravo));
    }
}

}  // namespace
