// Stands in for a web browser in tests: registered as the handler of a URL scheme, it appends
// the address it was asked to open to a log file as a line of UTF-8, one line per call.
// Usage: url_recorder.exe <log file> <address>

#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const int length = WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, nullptr, 0, nullptr, nullptr);
    std::string line(static_cast<size_t>(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, line.data(), length, nullptr, nullptr);
    line += '\n';
    FILE* log = _wfopen(argv[1], L"ab");
    if (!log) return 1;
    fwrite(line.data(), 1, line.size(), log);
    fclose(log);
    return 0;
}
