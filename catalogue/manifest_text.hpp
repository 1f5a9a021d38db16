#pragma once
// The text of a manifest file as the JSON reader gets it: UTF-8 with CR LF line breaks.

#include <string>
#include <string_view>

// Decodes a file's bytes. A byte-order mark is looked for in the order FF FE (UTF-16
// little-endian), FE FF (UTF-16 big-endian), EF BB BF (UTF-8); a mark found is dropped and
// UTF-16 converted to UTF-8 (an odd last byte becomes U+FFFD). Without a mark the bytes are
// kept as they are, never validated. Then every line break (CR LF, CR, LF) becomes CR LF and
// the last line gets one too: DecodeManifestText("a\nb") == "a\r\nb\r\n",
// DecodeManifestText("\xEF\xBB\xBF") == "".
std::string DecodeManifestText(std::string_view bytes);

// ReadFileBytes, then DecodeManifestText; raises what ReadFileBytes raises.
std::string ReadManifestText(const std::string& path);
