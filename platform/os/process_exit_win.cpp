/*
 * Flushes all C output streams, finalises the modules, then exits with the given code.
 */
#include "platform/os/process_exit_win.hpp"

#include <cstdio>

#include "platform/os/modules.hpp"

void EndProcess(UINT exitCode) {
    std::fflush(nullptr);
    FinalizeModules();
    ExitProcess(exitCode);
}
