#pragma once
// The Win32 boundary: UTF-8 inside, UTF-16 for the system. On Windows wchar_t and char16_t are
// both 16-bit units, so these only change the type around the one conversion in text.cpp. A
// name or path the system gives comes back to it unit for unit, a lone surrogate included
// (held inside as WTF-8); what is shown of it goes through DisplayLine or DisplayText.

#include <string>
#include <string_view>

#include "platform/base/text.hpp"

inline std::wstring Widen(std::string_view utf8) {
    const std::u16string units = Wtf8ToUtf16(utf8);
    return std::wstring(units.begin(), units.end());
}

inline std::string Narrow(std::wstring_view utf16) {
    return Utf16ToWtf8(std::u16string(utf16.begin(), utf16.end()));
}
