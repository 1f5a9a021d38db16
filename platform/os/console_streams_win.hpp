#pragma once
// Text streams on the standard handles, for a GUI process that opens a console of its own.

#include <windows.h>

#include <string_view>

// The standard handles the process was started with (a redirection set up by the starting
// process, say), taken before anything can replace them. Missing ones are null.
struct StartupStdHandles {
    HANDLE input = nullptr;
    HANDLE output = nullptr;
    HANDLE error = nullptr;

    static StartupStdHandles Capture();
};

class ConsoleStreams {
public:
    // Call after AllocConsole. Handles the process already had stay in use; missing ones are
    // the new console's. Output text goes out in the console's output code page.
    explicit ConsoleStreams(const StartupStdHandles& startup);

    // Writes the line and CR LF with one WriteFile, so it is visible at once. Characters the
    // code page lacks are replaced as the system's conversion does without flags.
    // Raises EInOutError when the write fails or is short.
    void WriteLine(std::string_view utf8);

    // Waits until a line end (CR, LF or both) has been read or the input is at its end; the
    // text is discarded. Raises EInOutError when reading fails.
    void ReadLine();

private:
    HANDLE input;
    HANDLE output;
    UINT outputCodePage;
};
