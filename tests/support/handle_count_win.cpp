#include "tests/support/handle_count_win.hpp"

#include <windows.h>

#include <stdexcept>

namespace {

// Handles are handed out lowest free slot first, so with fewer than this many open they all lie
// below it; a test process holds a few dozen.
constexpr ULONG_PTR ProbedSlots = 1 << 10;

// The first exception a process throws makes the C++ run time create a few handles of its own
// (winpthreads' per-thread state), which would otherwise count against the code under test.
void ThrowOnce() {
    static const bool thrown = [] {
        try {
            throw std::runtime_error("warm-up");
        } catch (const std::runtime_error&) {
        }
        return true;
    }();
    (void)thrown;
}

bool IsOpen(ULONG_PTR value) {
    DWORD flags = 0;
    return GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != 0;
}

}  // namespace

// Each handle value of this process is asked after in turn. The system's handle list
// (NtQuerySystemInformation, SystemExtendedHandleInformation) would answer in one call, but
// Wine 8's server crashes on it whenever some process holds no handle at all, as every process
// does for a moment while it starts: its loop over a handle table compares the index unsigned
// against a last index of -1 and runs off the table. With other tests starting processes beside
// this one, that ended whole runs.
std::optional<std::size_t> OpenHandleCount() {
    ThrowOnce();
    std::size_t count = 0;
    for (ULONG_PTR slot = 1; slot <= ProbedSlots; ++slot)
        if (IsOpen(slot * 4)) ++count;
    if (IsOpen(ProbedSlots * 4)) return std::nullopt;  // the table may go on past the probe
    return count;
}
