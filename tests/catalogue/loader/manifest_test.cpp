/*
 * Tests the manifest reading that copies the loader's own behaviour. LoaderTextOf turns raw bytes
 * into what a text-mode read returns. IsSupportedFormatVersion reads the format version number by
 * number. ReadLoaderManifest returns a rejection kind, a detail string, the library path, the
 * negotiation export name and any extension fault. The expected detail strings are exact, so
 * changing the parser's messages or wording breaks these cases.
 */
#include "catalogue/loader/manifest.hpp"

#include <gtest/gtest.h>

namespace {

// CR LF becomes LF, a lone CR stays, and Ctrl-Z ends the text. For example, "a\rb\r\r\nc" keeps
// the first CR, keeps the CR before the pair, and turns the final CR LF into LF. A Ctrl-Z at the
// very start leaves nothing.
TEST(LoaderTextOf, DeliversWhatTextModeReads) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"{}\r\n", "{}\n"},
        {"a\rb\r\r\nc", "a\rb\r\nc"},
        {"{\"a\": 1}\x1A{", "{\"a\": 1}"},
        {"\x1A{}", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LoaderTextOf(c.bytes), c.text) << c.bytes;
}

// Leading blanks and a sign before each number are allowed, and text after the third number is
// ignored, but a blank before a dot fails. Since only the values count, "1.-0.0" passes because -0
// is 0, while "-1.0.0" fails.
TEST(IsSupportedFormatVersion, ReadsWhatTheLoadersScanfReads) {
    const struct {
        const char* text;
        bool supported;
    } cases[] = {
        {"1.0.0", true},         {"1.0.0-rc", true},   {" 1. 0. 0", true}, {"+1.0.0", true},
        {"01.00.000", true},     {"1.0.0.7", true},    {"1.0", false},     {"1.0.1", false},
        {"1 .0.0", false},       {"2.0.0", false},     {"v1.0.0", false},  {"", false},
        {"-1.0.0", false},       {"1.-0.0", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSupportedFormatVersion(c.text), c.supported) << c.text;
}

// Comments and trailing commas are accepted, and a repeated member takes its last value even when
// an earlier one had the wrong type. UTF-16 is not decoded here, and a Ctrl-Z inside a string cuts
// the text there, so both give parser positions as the detail.
TEST(ReadLoaderManifest, AcceptsOrRejectsAsTheLoaderDoes) {
    const char* const version = R"("file_format_version": "1.0.0", )";
    const struct {
        const char* label;
        std::string bytes;
        ManifestRejection rejection;
        // The detail holds the version text for FormatVersionUnsupported and names the absent or
        // mistyped member for LibraryPathMissing. A numeric version counts as missing rather than
        // unsupported, and a null runtime counts as absent, whereas a string runtime is
        // RuntimeNotAnObject.
        const char* detail;
        const char* libraryPath;
    } cases[] = {
        {"plain", std::string("{") + version + R"("runtime": {"library_path": ".\\rt.dll"}})", ManifestRejection::None,
         "", ".\\rt.dll"},
        {"comments and trailing commas",
         std::string("// vendor\n{") + version + "\"runtime\": {\"library_path\": \"rt.dll\", /* x */},}",
         ManifestRejection::None, "", "rt.dll"},
        {"the last of repeated members", std::string("{") + version + R"("runtime": {"library_path": 1, "library_path": "b.dll"}})",
         ManifestRejection::None, "", "b.dll"},
        {"a UTF-8 byte-order mark", std::string("\xEF\xBB\xBF{") + version + R"("runtime": {"library_path": "a.dll"}})",
         ManifestRejection::None, "", "a.dll"},
        {"UTF-16 text", std::string("\xFF\xFE{\0}\0", 6), ManifestRejection::Unparsable,
         "line 1, column 1: Syntax error: value, object or array expected.", ""},
        {"cut short by Ctrl-Z", std::string("{") + version + "\"runtime\": {\"name\": \"A\x1A\", \"library_path\": \"a.dll\"}}",
         ManifestRejection::Unparsable, "line 1, column 54: Syntax error: value, object or array expected.", ""},
        {"an array", "[]", ManifestRejection::NotAnObject, "", ""},
        {"no version", R"({"runtime": {"library_path": "a.dll"}})", ManifestRejection::FormatVersionMissing, "", ""},
        {"a version that is a number", R"({"file_format_version": 1, "runtime": {"library_path": "a.dll"}})",
         ManifestRejection::FormatVersionMissing, "", ""},
        {"another version", R"({"file_format_version": "1.1.0", "runtime": {"library_path": "a.dll"}})",
         ManifestRejection::FormatVersionUnsupported, "1.1.0", ""},
        {"no runtime", std::string("{") + version + "\"x\": 1}", ManifestRejection::LibraryPathMissing, "no \"runtime\"", ""},
        {"a null runtime", std::string("{") + version + "\"runtime\": null}", ManifestRejection::LibraryPathMissing,
         "no \"runtime\"", ""},
        {"no library path", std::string("{") + version + R"("runtime": {"name": "A"}})",
         ManifestRejection::LibraryPathMissing, "no \"runtime\".\"library_path\"", ""},
        {"a library path that is not a string", std::string("{") + version + R"("runtime": {"library_path": ["a.dll"]}})",
         ManifestRejection::LibraryPathMissing, "\"runtime\".\"library_path\" is not a string", ""},
        {"a runtime that is a string", std::string("{") + version + R"("runtime": "a.dll"})",
         ManifestRejection::RuntimeNotAnObject, "", ""},
    };
    // All three fields are compared in every case, so a rejected manifest must also leave
    // libraryPath empty.
    for (const auto& c : cases) {
        const LoaderManifest manifest = ReadLoaderManifest(c.bytes);
        EXPECT_EQ(manifest.rejection, c.rejection) << c.label;
        EXPECT_EQ(manifest.detail, c.detail) << c.label;
        EXPECT_EQ(manifest.libraryPath, c.libraryPath) << c.label;
    }
}

// Only a string value under a "functions" object renames the negotiation export; any other shape
// keeps the default name. An extension fault arises only from a non-object, non-null element of an
// "instance_extensions" array, and the fault names that element's index. None of these cases
// rejects the manifest.
TEST(ReadLoaderManifest, FindsTheExportNameAndTheExtensionsTheLoaderFailsOn) {
    const std::string head = R"({"file_format_version": "1.0.0", "runtime": {"library_path": "a.dll", )";
    const struct {
        const char* label;
        std::string rest;
        const char* negotiate;
        const char* extensionFault;
    } cases[] = {
        {"nothing renamed", R"("functions": {"xrGetInstanceProcAddr": "x"}})", "xrNegotiateLoaderRuntimeInterface", ""},
        {"renamed", R"("functions": {"xrNegotiateLoaderRuntimeInterface": "vendorNegotiate"}})", "vendorNegotiate", ""},
        {"renamed to no string", R"("functions": {"xrNegotiateLoaderRuntimeInterface": 7}})",
         "xrNegotiateLoaderRuntimeInterface", ""},
        {"functions as an array", R"("functions": ["vendorNegotiate"]})", "xrNegotiateLoaderRuntimeInterface", ""},
        {"extensions as objects and null", R"("instance_extensions": [{"name": "XR_a"}, null]})",
         "xrNegotiateLoaderRuntimeInterface", ""},
        {"an extension as a string", R"("instance_extensions": [{"name": "XR_a"}, "XR_b"]})",
         "xrNegotiateLoaderRuntimeInterface", "element 1 of \"instance_extensions\" is not an object"},
        {"extensions that are no array", R"("instance_extensions": "XR_b"})", "xrNegotiateLoaderRuntimeInterface", ""},
    };
    for (const auto& c : cases) {
        // The head leaves the outer object open and each rest closes the runtime object, so this
        // final brace completes the document.
        const LoaderManifest manifest = ReadLoaderManifest(head + c.rest + "}");
        EXPECT_EQ(manifest.rejection, ManifestRejection::None) << c.label;
        EXPECT_EQ(manifest.negotiateFunction, c.negotiate) << c.label;
        EXPECT_EQ(manifest.extensionFault, c.extensionFault) << c.label;
    }
}

}  // namespace
