#include "platform/os/console_stop_win.hpp"

#include <atomic>
#include <thread>

#include "platform/base/errors.hpp"
#include "platform/os/system_error_win.hpp"

namespace {

constexpr DWORD noSignal = ~DWORD{0};

// The handler gets no context of its own, so what it touches lives here.
std::atomic<HANDLE> requestedEvent{nullptr};
std::atomic<DWORD> requestedBy{noSignal};
std::atomic<int> signalling{0};  // handlers between reading the event and setting it

bool EndsTheProcess(DWORD signal) {
    return signal == CTRL_CLOSE_EVENT || signal == CTRL_LOGOFF_EVENT || signal == CTRL_SHUTDOWN_EVENT;
}

// Runs on a thread the system starts for the signal; nothing here may throw.
BOOL WINAPI OnConsoleSignal(DWORD signal) noexcept {
    ++signalling;
    const HANDLE event = requestedEvent.load();
    if (event != nullptr) {
        DWORD none = noSignal;
        requestedBy.compare_exchange_strong(none, signal);
        SetEvent(event);
    }
    --signalling;
    if (event == nullptr) return FALSE;  // the next handler, in the end the system's, decides
    // After these the system ends the process as soon as a handler returns TRUE, whatever the
    // main thread is doing. Waiting here lets the main thread release its handles and end the
    // process with its own exit code; the system ends it anyway after its own time-out.
    if (EndsTheProcess(signal)) Sleep(10000);
    return TRUE;
}

}  // namespace

ConsoleStop::ConsoleStop() {
    requested.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!requested) throw Exception("Cannot create an event: " + SystemErrorText(GetLastError()));
    requestedBy.store(noSignal);
    requestedEvent.store(requested.get());
    if (!SetConsoleCtrlHandler(OnConsoleSignal, TRUE)) {
        const DWORD error = GetLastError();
        requestedEvent.store(nullptr);
        throw Exception("Cannot handle the console's signals: " + SystemErrorText(error));
    }
}

ConsoleStop::~ConsoleStop() {
    requestedEvent.store(nullptr);
    // The system holds its lock on the handler list while a handler runs, and a handler of a
    // closing console is still waiting above: removing it then would wait for that handler, and
    // the process would be ended by the system instead of returning. Once a signal has come the
    // process is ending, and the handler, left in place, passes any later signal on.
    if (requestedBy.load() == noSignal) SetConsoleCtrlHandler(OnConsoleSignal, FALSE);
    while (signalling.load() > 0) std::this_thread::yield();
}

std::optional<std::string_view> ConsoleStop::Reason() const {
    switch (requestedBy.load()) {
    case CTRL_C_EVENT: return "Ctrl+C";
    case CTRL_BREAK_EVENT: return "Ctrl+Break";
    case CTRL_CLOSE_EVENT: return "the console window closing";
    case CTRL_LOGOFF_EVENT: return "logoff";
    case CTRL_SHUTDOWN_EVENT: return "shutdown";
    default: return std::nullopt;
    }
}
