/*
 * Builds a fresh vector, on each call, of the lower-case DLL file names the doctor falls back on
 * when the registry's KnownDLLs key is missing.
 */
#include "catalogue/loader/context.hpp"

std::vector<std::string> WindowsKnownDlls() {
    return {"advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll", "difxapi.dll", "gdi32.dll",
            "gdiplus.dll",  "imagehlp.dll", "imm32.dll",  "kernel32.dll", "msctf.dll", "msvcrt.dll",  "normaliz.dll",
            "nsi.dll",      "ole32.dll",    "oleaut32.dll", "psapi.dll",  "rpcrt4.dll", "sechost.dll", "setupapi.dll",
            "shcore.dll",   "shell32.dll",  "shlwapi.dll", "user32.dll",  "wldap32.dll", "wow64.dll",  "wow64cpu.dll",
            "wow64win.dll", "ws2_32.dll"};
}
