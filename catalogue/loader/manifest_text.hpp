#pragma once
// The text of a manifest file as the JSON reader gets it: UTF-8, line breaks as they stand (the
// reader takes CR LF, CR and LF alike).

#include <cstdint>
#include <string>
#include <string_view>

// The largest manifest that is read. A real one is about a kilobyte; this is generous, and
// keeps a huge or endless file from taking the memory of the machine.
inline constexpr uint64_t ManifestSizeLimit = uint64_t{16} << 20;

// Decodes a file's bytes. A byte-order mark is looked for in the order FF FE (UTF-16
// little-endian), FE FF (UTF-16 big-endian), EF BB BF (UTF-8); a mark found is dropped and
// UTF-16 converted to UTF-8 (an odd last byte becomes U+FFFD). Without a mark the bytes are
// kept as they are, never validated. UTF-8 is given back in the bytes' own string, so a large
// manifest is held once: DecodeManifestText("\xEF\xBB\xBF{}") == "{}".
std::string DecodeManifestText(std::string bytes);

// ReadFileBytes, then DecodeManifestText; raises what ReadFileBytes raises, EFileOpenError
// "Unable to open file \"%s\": the file is larger than 16 MiB" included for a file past
// ManifestSizeLimit, which is then not read.
std::string ReadManifestText(const std::string& path);
