#include "platform/base/path_text.hpp"

#include <algorithm>
#include <iterator>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
    return text.size() == upper.size() &&
           std::equal(text.begin(), text.end(), upper.begin(), [](char a, char b) { return AsciiUpper(a) == b; });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view upper) {
    return text.size() >= upper.size() && EqualsIgnoringCase(text.substr(0, upper.size()), upper);
}

// "C:" followed by a separator: a folder on a drive.
bool IsDrivePath(std::string_view path) {
    return path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && IsSeparator(path[2]);
}

// The names Windows keeps for devices in every folder. The superscript digits are the ones of
// Latin-1, which Windows counts as digits of these names too.
bool IsReservedName(std::string_view name) {
    static constexpr std::string_view plain[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    const auto equalsName = [&](std::string_view reserved) { return EqualsIgnoringCase(name, reserved); };
    if (std::any_of(std::begin(plain), std::end(plain), equalsName)) return true;
    if (!StartsWithIgnoringCase(name, "COM") && !StartsWithIgnoringCase(name, "LPT")) return false;
    const std::string_view digit = name.substr(3);
    if (digit.size() == 1) return digit[0] >= '0' && digit[0] <= '9';
    return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

// True when the path begins with the prefix of a device namespace (\\.\, \\?\, \??\), with `rest`
// set to what follows it. The Win32 prefixes take either slash; the NT one only backslashes.
bool AfterNamespace(std::string_view path, std::string_view& rest) {
    const bool win32 = path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
                       (path[2] == '.' || path[2] == '?') && IsSeparator(path[3]);
    if (!win32 && path.substr(0, 4) != "\\??\\") return false;
    rest = path.substr(4);
    return true;
}

}  // namespace

bool NamesDevice(std::string_view path) {
    std::string_view rest;
    if (AfterNamespace(path, rest)) {
        // Only a drive or a share leads to files from here; anything else is a device or a
        // volume itself.
        if (IsDrivePath(rest)) return false;
        if (StartsWithIgnoringCase(rest, "UNC") && rest.size() > 3 && IsSeparator(rest[3])) return false;
        return true;
    }
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // \\host\share\...: no DOS names apply, but two shares lead to the host's pipes and
        // mailslots.
        const std::string_view afterHost = path.substr(std::min(path.size(), path.find_first_of("\\/", 2)));
        if (afterHost.empty()) return false;
        const std::string_view share = afterHost.substr(1, afterHost.find_first_of("\\/", 1) - 1);
        return EqualsIgnoringCase(share, "PIPE") || EqualsIgnoringCase(share, "MAILSLOT");
    }

    // The last component; on a drive without a folder ("C:nul") what follows the colon.
    const size_t lastSeparator = path.find_last_of("\\/");
    std::string_view name = lastSeparator == std::string_view::npos ? path : path.substr(lastSeparator + 1);
    if (lastSeparator == std::string_view::npos && name.size() >= 2 && IsDriveLetter(name[0]) && name[1] == ':')
        name.remove_prefix(2);
    // An extension or a stream does not matter, nor do spaces before it.
    name = name.substr(0, name.find_first_of(".:"));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return IsReservedName(name);
}
