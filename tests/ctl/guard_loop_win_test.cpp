// The guard's loop in this process, on a scratch key, while a second thread plays the other
// program: each way it ends (asked to stop, the runtime uninstalled, a lost fight, no rights)
// releases every key and event it opened.

#include "ctl/guard_loop_win.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "ctl/command_failure.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/unique_handle_win.hpp"
#include "tests/support/handle_count_win.hpp"
#include "tests/support/runtime_fixture.hpp"
#include "tests/support/scratch_registry_win.hpp"

namespace {

using namespace std::chrono_literals;

const std::string OpenXrKey = "Software\\Khronos\\OpenXR\\1";

// Written by the guard's thread, read by the other one.
class SharedSink final : public TextSink {
public:
    void Write(std::string_view utf8) override {
        const std::lock_guard<std::mutex> lock(mutex);
        text += utf8;
    }
    std::string Text() const {
        const std::lock_guard<std::mutex> lock(mutex);
        return text;
    }

private:
    mutable std::mutex mutex;
    std::string text;
};

bool Eventually(const std::function<bool()>& holds) {
    for (const auto end = std::chrono::steady_clock::now() + 15s; std::chrono::steady_clock::now() < end;) {
        if (holds()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

class GuardLoopTest : public testing::Test {
protected:
    void SetUp() override {
        alpha = WriteRuntime(dir, "alpha/a", "Alpha");
        bravo = WriteRuntime(dir, "bravo/b", "Bravo");
    }

    void Register() const {
        scratch.SetDword(OpenXrKey + "\\AvailableRuntimes", alpha, 0);
        scratch.SetDword(OpenXrKey + "\\AvailableRuntimes", bravo, 0);
        scratch.SetString(OpenXrKey, "ActiveRuntime", alpha);
    }

    bool Holds(const std::string& path) const {
        const std::optional<RawValue> value = scratch.Read(OpenXrKey, "ActiveRuntime");
        return value && value->bytes == Utf16Bytes(path);
    }

    // Runs the guard until it ends while `other` plays the other program once the guard has
    // started; the exit code it would end with.
    ExitCode Guard(const std::function<void(HANDLE stop, const SharedSink& out)>& other) {
        const UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        SharedSink out;
        std::thread player;
        if (other) {
            player = std::thread([&] {
                if (Eventually([&] { return out.Text().find(" guarding ") != std::string::npos; })) other(stop.get(), out);
                SetEvent(stop.get());  // whatever happened, the guard is not left waiting
            });
        }
        ExitCode code = ExitCode::Done;
        try {
            GuardViews({{RegistryView::Bits64, alpha, "Alpha"}}, GuardMode::UntilStopped, stop.get(), out);
        } catch (const ECommandFailure& failure) {
            code = failure.Code();
        } catch (const ERegistryException& failure) {
            code = failure.SystemCode() == ERROR_ACCESS_DENIED ? ExitCode::AccessDenied : ExitCode::SystemFailure;
        }
        SetEvent(stop.get());
        if (player.joinable()) player.join();
        return code;
    }

    // The other program takes the value back, then waits for the guard to restore it.
    bool TakeBack() const {
        scratch.SetString(OpenXrKey, "ActiveRuntime", bravo);
        return Eventually([&] { return Holds(alpha); });
    }

    TempDir dir;
    ScratchRegistry scratch;
    std::string alpha, bravo;
};

TEST_F(GuardLoopTest, EveryEndingReleasesTheKeysAndEventsItOpened) {
    const struct {
        const char* ending;
        std::function<bool()> setUp;  // false: the registry cannot be made to refuse
        std::function<void(HANDLE stop, const SharedSink& out)> other;
        ExitCode code;
        bool restored;  // "ActiveRuntime" names Alpha afterwards, else what the other program wrote
    } cases[] = {
        {"asked to stop after a restore", nullptr,
         [&](HANDLE stop, const SharedSink&) {
             EXPECT_TRUE(TakeBack());
             SetEvent(stop);
         },
         ExitCode::Done, true},
        {"the runtime uninstalled", nullptr,
         [&](HANDLE, const SharedSink&) {
             std::filesystem::remove(std::filesystem::u8path(alpha));
             scratch.SetString(OpenXrKey, "ActiveRuntime", bravo);
         },
         ExitCode::NotUsable, false},
        {"a lost fight", nullptr,
         [&](HANDLE, const SharedSink&) {
             for (int round = 0; round < 5; ++round) EXPECT_TRUE(TakeBack()) << round;
             scratch.SetString(OpenXrKey, "ActiveRuntime", bravo);
         },
         ExitCode::GaveUp, false},
        {"no rights, before it waits", [&] { return scratch.DenyWriting(OpenXrKey); }, nullptr, ExitCode::AccessDenied, true},
    };
    // A first round makes what the process keeps for good: the registry's and the thread's.
    Register();
    Guard([](HANDLE stop, const SharedSink&) { SetEvent(stop); });

    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        alpha = WriteRuntime(dir, "alpha/a", "Alpha");
        Register();
        if (c.setUp && !c.setUp()) {
            ADD_FAILURE() << "this registry does not enforce key permissions";
            continue;
        }
        const std::optional<size_t> before = OpenHandleCount();
        ASSERT_TRUE(before) << "the system lists no handles";
        EXPECT_EQ(Guard(c.other), c.code);
        EXPECT_EQ(OpenHandleCount(), before);
        EXPECT_TRUE(Holds(c.restored ? alpha : bravo));
    }
}

}  // namespace
