/*
 * Flushes every C stream and finalizes modules before ExitProcess ends the process.
 */
#include "platform/process_exit_win.hpp"

#include <cstdio>

#include "platform/modules.hpp"

void EndProcess(UINT exitCode) {
    std::fflush(nullptr);
    FinalizeModules();
    ExitProcess(exitCode);
}
