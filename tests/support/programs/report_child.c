/* A program that says what it was started with, for the tests of starting programs: on
 * standard output, one line per argument ("arg <hex of its UTF-8>"), per environment variable
 * ("env <hex>"), its working folder ("cwd <hex>") and whether it has a console ("console yes"
 * or "console no"). REPORT_CHILD_EXIT=<n> makes it end with exit code n; with
 * REPORT_CHILD_WAITS=<ms> it then writes "waiting", waits that long for Ctrl+C, and writes
 * "ctrl-c" and ends with 130 when one came, or ends with 1. Built for x64 and x86, console and window
 * subsystems, with and without a manifest; the x86 builds are only ever read, never run. */

#include <windows.h>

#include <stdlib.h>

static HANDLE out;
static HANDLE ctrlC;

static void Write(const char* text) {
    DWORD written = 0;
    WriteFile(out, text, (DWORD)lstrlenA(text), &written, NULL);
}

static void WriteHexLine(const char* label, const wchar_t* text) {
    static const char digits[] = "0123456789abcdef";
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    char* utf8 = (char*)malloc(size > 0 ? (size_t)size : 1);
    char* line = (char*)malloc(2 * (size_t)(size > 0 ? size : 1) + 64);
    int length = 0;
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, size, NULL, NULL);
    lstrcpyA(line, label);
    length = lstrlenA(line);
    line[length++] = ' ';
    for (int i = 0; i + 1 < size; ++i) {
        line[length++] = digits[(unsigned char)utf8[i] >> 4];
        line[length++] = digits[(unsigned char)utf8[i] & 15];
    }
    line[length++] = '\n';
    line[length] = '\0';
    Write(line);
    free(line);
    free(utf8);
}

static BOOL WINAPI OnCtrl(DWORD event) {
    if (event != CTRL_C_EVENT) return FALSE;
    SetEvent(ctrlC);
    return TRUE;
}

int wmain(int argc, wchar_t** argv) {
    wchar_t folder[MAX_PATH];
    wchar_t value[32];
    out = GetStdHandle(STD_OUTPUT_HANDLE);
    for (int i = 0; i < argc; ++i) WriteHexLine("arg", argv[i]);
    wchar_t* environment = GetEnvironmentStringsW();
    for (const wchar_t* entry = environment; *entry != L'\0'; entry += lstrlenW(entry) + 1) WriteHexLine("env", entry);
    FreeEnvironmentStringsW(environment);
    GetCurrentDirectoryW(MAX_PATH, folder);
    WriteHexLine("cwd", folder);
    Write(GetConsoleWindow() != NULL ? "console yes\n" : "console no\n");

    if (GetEnvironmentVariableW(L"REPORT_CHILD_WAITS", value, 32) > 0) {
        ctrlC = CreateEventW(NULL, TRUE, FALSE, NULL);
        SetConsoleCtrlHandler(OnCtrl, TRUE);
        Write("waiting\n");
        if (WaitForSingleObject(ctrlC, (DWORD)_wtoi(value)) == WAIT_OBJECT_0) {
            Write("ctrl-c\n");
            return 130;
        }
        return 1;
    }
    if (GetEnvironmentVariableW(L"REPORT_CHILD_EXIT", value, 32) > 0) return _wtoi(value);
    return 0;
}
