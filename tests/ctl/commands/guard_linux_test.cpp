// tolvanectl guard on Linux as a process in a scratch home: another program rewrites the link
// the way tools do (a new link renamed over the old), and the guard answers through inotify.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/scratch_xdg_linux.hpp"

namespace fs = std::filesystem;

namespace {

std::string Tolvanectl() {
    const char* other = std::getenv("TOLVANECTL_UNDER_TEST");
    return other != nullptr && *other ? other : TOLVANECTL_PATH;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class GuardLinux : public ::testing::Test {
protected:
    void SetUp() override {
        home.CopyFake("alpha", "data1/openxr/1/libalpha.so");
        alpha = home.WriteManifest("data1/openxr/1/alpha.json", "Alpha", "./libalpha.so");
        home.CopyFake("bravo", "data1/openxr/1/libbravo.so");
        bravo = home.WriteManifest("data1/openxr/1/bravo.json", "Bravo", "./libbravo.so");
        out = home.PathOf("guard.out");
        active = home.PathOf("home/.config/openxr/1/active_runtime.json");
    }
    void TearDown() override {
        if (guard > 0 && waitpid(guard, nullptr, WNOHANG) == 0) {
            kill(guard, SIGKILL);
            waitpid(guard, nullptr, 0);
        }
    }

    std::string Output() const {
        std::ifstream in(out);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Waits, up to a generous deadline that only a fault reaches, for `count` of `part` in the output.
    bool WaitFor(const std::string& part, size_t count = 1) const {
        for (int i = 0; i < 1000; ++i) {
            if (Count(Output(), part) >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Another program's take-back, atomic as a careful tool makes it.
    void TakeBack() const {
        const std::string temporary = active + ".other";
        fs::remove(temporary);
        fs::create_symlink(bravo, temporary);
        fs::rename(temporary, active);
    }
    int ExitCode() {
        int status = 0;
        waitpid(guard, &status, 0);
        guard = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    ScratchXdg home;
    std::string alpha, bravo, out, active;
    pid_t guard = -1;
};

TEST_F(GuardLinux, RestoresTheLinkAndEndsWithZeroOnEachStopSignal) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        out = home.PathOf("guard-" + std::to_string(signal) + ".out");  // a fresh file each time
        guard = home.Start(Tolvanectl(), {"guard", "alpha"}, out);
        ASSERT_TRUE(WaitFor("guarding Alpha")) << Output();
        ASSERT_TRUE(WaitFor("restored")) << "alpha was not active yet: " << Output();
        TakeBack();
        ASSERT_TRUE(WaitFor("restored", 2)) << Output();
        EXPECT_EQ(fs::read_symlink(active), alpha) << Output();
        EXPECT_EQ(home.RunLister().SystemName(), "Fake Alpha");
        kill(guard, signal);
        EXPECT_EQ(ExitCode(), 0) << Output();
        EXPECT_NE(Output().find("stopped by SIG"), std::string::npos) << Output();
        fs::remove(active);
        fs::remove(home.PathOf("home/.config/openxr/1/active_runtime.x86_64.json"));
    }
}

TEST_F(GuardLinux, GivesUpWithSevenOnTheSixthTakeBackInAMinute) {
    guard = home.Start(Tolvanectl(), {"guard", "alpha"}, out);
    ASSERT_TRUE(WaitFor("restored")) << Output();
    for (size_t i = 1; i <= 5; ++i) {
        TakeBack();
        ASSERT_TRUE(WaitFor("restored", i + 1)) << Output();
    }
    TakeBack();
    EXPECT_EQ(ExitCode(), 7) << Output();
    EXPECT_NE(Output().find("keeps coming back"), std::string::npos) << Output();
    EXPECT_EQ(fs::read_symlink(active), bravo) << "the sixth is left as the other program wrote it";
}

TEST_F(GuardLinux, EndsWithFiveWhenTheRuntimeIsUninstalled) {
    guard = home.Start(Tolvanectl(), {"guard", "alpha"}, out);
    ASSERT_TRUE(WaitFor("guarding Alpha")) << Output();
    fs::remove(alpha);
    EXPECT_EQ(ExitCode(), 5) << Output();
    // Caught between reading the manifest and judging it, the guard says the manifest no longer exists.
    const std::string output = Output();
    EXPECT_TRUE(output.find("uninstalled") != std::string::npos || output.find("does not exist") != std::string::npos)
        << output;
}

}  // namespace
