#pragma once
// A runtime manifest as the OpenXR loader (1.0.20, src/loader/manifest_file.cpp) reads it: the
// file through std::ifstream in text mode, the text through jsoncpp with its default settings,
// then the members it requires. Tolvane's own reader is more lenient in some ways and stricter
// in others; this is the loader's side of that comparison.

#include <string>
#include <string_view>

#include "platform/json/value.hpp"

enum class ManifestRejection {
    None,
    Unparsable,                // jsoncpp refuses the text
    NotAnObject,               // the document is no object
    FormatVersionMissing,      // "file_format_version" is absent or no string
    FormatVersionUnsupported,  // it is a string the loader does not read as 1.0.0
    LibraryPathMissing,        // "runtime" or its "library_path" is absent, or that is no string
    RuntimeNotAnObject,        // "runtime" is a string, number, array or boolean: the loader raises
};

struct LoaderManifest {
    ManifestRejection rejection = ManifestRejection::None;
    std::string detail;       // Unparsable: jsoncpp's error in one line; FormatVersionUnsupported:
                              // the version as written; LibraryPathMissing: what is missing
    std::string libraryPath;  // "runtime"."library_path" as written
    // The export the loader asks the library for: "xrNegotiateLoaderRuntimeInterface", unless
    // "runtime"."functions" renames it.
    std::string negotiateFunction = "xrNegotiateLoaderRuntimeInterface";
    // Non-empty when an element of "runtime"."instance_extensions" is neither an object nor
    // null: the loader raises on it after it has found the library (so the runtime is not
    // loaded). Says which element.
    std::string extensionFault;
};

// The bytes the C library's text mode delivers for a file: reading stops at the first Ctrl-Z
// (0x1A) and CR LF becomes LF. LoaderTextOf("a\r\nb\x1A" "c") == "a\nb".
std::string LoaderTextOf(std::string fileBytes);

// The loader's verdict on a manifest file's bytes, as stored on disk; the bytes become the text
// in their own string.
LoaderManifest ReadLoaderManifest(std::string fileBytes);

// True when the loader's sscanf(text, "%u.%u.%u") reads three numbers 1, 0 and 0: blanks
// before a number and anything after the third are let through, so "1.0.0-rc" and " 1. 0. 0"
// pass while "1.0" and "1 .0.0" do not.
bool IsSupportedFormatVersion(std::string_view text);

// The loader's reading of an API layer's "api_version": sscanf(text, "%u.%u") must read two
// numbers, not both 0, with a major version of at most 1. "1.0.9" passes (as 1.0), "2.0" and
// "1" do not.
bool IsSupportedLayerApiVersion(std::string_view text);

// Non-empty when an element of `node`'s "instance_extensions" array is neither an object nor
// null: jsoncpp raises on it when the loader asks it for a name. Says which element.
std::string InstanceExtensionsFault(const JsonValue& node);
