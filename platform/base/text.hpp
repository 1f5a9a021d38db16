#pragma once
// Text is UTF-8 in std::string everywhere inside the program. These are the few operations on
// it that must behave the same in every build.

#include <cstddef>
#include <string>
#include <string_view>

// Removes every character with a code from 0 to 32 from both ends, and nothing else:
// Trim("\t a b \r\n") == "a b"; non-ASCII bytes are never touched.
std::string Trim(std::string_view text);

// Language-neutral lower-casing by Unicode's simple (one-to-one) mappings.
// LowerCase("ÄBC Ω") == "äbc ω". Bytes that are not valid UTF-8 pass through unchanged.
std::string LowerCase(std::string_view utf8);

// True when `keyword` occurs anywhere in `text`, letter case not regarded.
bool ContainsText(std::string_view text, std::string_view keyword);

// Conversion between UTF-8 and UTF-16 for text that is only read: an invalid sequence on
// either side, an unpaired surrogate included, becomes U+FFFD, as the system's own
// conversions do.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// The conversion at the system boundary, for names and paths that go back to the system: every
// UTF-16 sequence survives the way there and back. A surrogate without its partner, which the
// system accepts in names and paths, is held as the three bytes that would encode it on its
// own (WTF-8): Utf16ToWtf8(u"a\xD800") == "a\xED\xA0\x80", and Wtf8ToUtf16 gives u"a\xD800"
// back. Everything else is UTF-8 as usual; bytes of no sequence become U+FFFD.
std::string Utf16ToWtf8(std::u16string_view utf16);
std::u16string Wtf8ToUtf16(std::string_view wtf8);

// A name as one line on the screen: each control character (U+0000 to U+001F, U+007F) and each
// surrogate held on its own becomes U+FFFD, so that a name can neither break a line nor reach
// a terminal as a command. DisplayLine("A\r\n1 : B") == "A\uFFFD\uFFFD1 : B".
std::string DisplayLine(std::string_view wtf8);

// Text of several lines for the screen: line breaks and tabs stay; a NUL, which would end the
// text for the system, and each surrogate held on its own become U+FFFD.
std::string DisplayText(std::string_view wtf8);

// The byte length of the well-formed UTF-8 sequence that starts at text[pos], or 0 when the
// bytes there are none: a stray continuation byte, an overlong form, an encoded surrogate, a
// value past U+10FFFF or a sequence cut short. Utf8SequenceLength("\xC3\xA9", 0) == 2.
size_t Utf8SequenceLength(std::string_view text, size_t pos);

// `utf8` with every byte that begins no well-formed sequence, and every lone surrogate held as
// the boundary holds it, replaced by one U+FFFD, so that text from a legacy manifest or an odd
// registry name can be handed on to anything that requires UTF-8:
// WellFormedUtf8("caf\xE9") == "caf\xEF\xBF\xBD".
std::string WellFormedUtf8(std::string_view utf8);

// The text with each control character (U+0000 to U+001F, U+007F) shown as its picture from
// the Control Pictures block (U+2400 + code, U+2421 for DEL), so that a line of text stays one
// line whatever a registry name holds: VisibleText("a\tb") == "a\u2409b" in UTF-8. The C1
// controls, which have no pictures, become U+FFFD, whether written in UTF-8 (U+0080 to U+009F)
// or as the bytes 0x80 to 0x9F of text that is not UTF-8, so that no terminal acts on them
// (0x9B is CSI); other bytes that are no UTF-8 pass as they are. A lone surrogate becomes
// U+FFFD, as on every screen. Every report applies it where text from a file, the registry or
// the environment enters a line: the table formatter and the line builders of text_table.hpp.
std::string VisibleText(std::string_view text);

// Every line feed not already preceded by a carriage return gets one: the line ends that
// Windows consoles and files expect. CrLfLineEnds("a\nb\r\n") == "a\r\nb\r\n".
std::string CrLfLineEnds(std::string_view text);

// An argument as cmd.exe and PowerShell both read it back: as it is when it holds only letters,
// digits and "\\/:._-", else in double quotes. QuotedArgument("C:\\Program Files\\a.json") ==
// "\"C:\\Program Files\\a.json\"".
std::string QuotedArgument(std::string_view text);

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit (0-9, a-f, A-F), or -1: HexDigitValue('b') == 11.
int HexDigitValue(char c);
