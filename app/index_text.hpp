#pragma once
// Reading a runtime index from the command line's first argument.

#include <cstdint>
#include <string_view>

// The value of `text` as a signed 32-bit integer, or -1 when it is none. Accepted: 1 to 255
// characters; at most one sign; at most one base prefix right after it ("$", "x", "X", "0x",
// "0X" hexadecimal, "%" binary, "&" octal); then only digits of that base.
// ReadIndex("$1F") == 31, ReadIndex("-0") == 0, ReadIndex("1 ") == -1, ReadIndex("0x") == -1.
int32_t ReadIndex(std::string_view text);
