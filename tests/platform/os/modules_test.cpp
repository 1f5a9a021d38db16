/*
 * Checks that initialisers run in order, a null one is skipped, and FinalizeModules runs the
 * finalisers once, newest first.
 */
#include "platform/os/modules.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(Modules, FinaliseInReverseOrderOnce) {
    std::string log;
    InitializeModule([&] { log += "i1 "; }, [&] { log += "f1 "; });
    InitializeModule([&] { log += "i2 "; }, [&] { log += "f2 "; });
    InitializeModule(nullptr, [&] { log += "f3 "; });
    FinalizeModules();
    FinalizeModules();
    EXPECT_EQ(log, "i1 i2 f3 f2 f1 ");
}
