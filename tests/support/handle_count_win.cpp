#include "tests/support/handle_count_win.hpp"

#include <windows.h>

#include <stdexcept>
#include <vector>

namespace {

// SystemExtendedHandleInformation: unlike the older class it holds full process ids.
constexpr ULONG SystemExtendedHandleInformation = 64;
constexpr LONG StatusInfoLengthMismatch = static_cast<LONG>(0xC0000004);

struct HandleEntry {
    PVOID object;
    ULONG_PTR processId;
    ULONG_PTR handleValue;
    ULONG grantedAccess;
    USHORT creatorBackTraceIndex;
    USHORT objectTypeIndex;
    ULONG handleAttributes;
    ULONG reserved;
};

struct HandleTable {
    ULONG_PTR count;
    ULONG_PTR reserved;
    HandleEntry entries[1];
};

using QuerySystemInformation = LONG(NTAPI*)(ULONG, PVOID, ULONG, PULONG);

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

}  // namespace

std::optional<std::size_t> OpenHandleCount() {
    ThrowOnce();
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return std::nullopt;
    const auto query = reinterpret_cast<QuerySystemInformation>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")));
    if (query == nullptr) return std::nullopt;

    std::vector<unsigned char> buffer(1 << 16);
    LONG status = 0;
    ULONG needed = 0;
    while ((status = query(SystemExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                           &needed)) == StatusInfoLengthMismatch)
        buffer.resize(buffer.size() * 2);
    if (status != 0) return std::nullopt;

    const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
    const ULONG_PTR self = GetCurrentProcessId();
    std::size_t count = 0;
    for (ULONG_PTR i = 0; i < table->count; ++i)
        if (table->entries[i].processId == self) ++count;
    return count;
}
