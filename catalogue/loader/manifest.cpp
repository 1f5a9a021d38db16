#include "catalogue/loader/manifest.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/json/jsoncpp_reader.hpp"

namespace {

constexpr std::string_view defaultNegotiate = "xrNegotiateLoaderRuntimeInterface";

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// One "%u" of the C library's scanf: blanks, an optional sign, then at least one digit. A minus
// sign wraps the value, as the conversion to unsigned does.
bool ScanUnsigned(std::string_view text, size_t& at, uint32_t& value) {
    while (at < text.size() && IsCSpace(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const size_t digits = at;
    uint64_t number = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        number = number > (UINT64_MAX - 9) / 10 ? UINT64_MAX : number * 10 + static_cast<uint64_t>(text[at] - '0');
        ++at;
    }
    if (at == digits) return false;
    value = static_cast<uint32_t>(negative ? 0 - number : number);
    return true;
}

LoaderManifest Rejected(ManifestRejection rejection, std::string detail = "") {
    LoaderManifest manifest;
    manifest.rejection = rejection;
    manifest.detail = std::move(detail);
    return manifest;
}

}  // namespace

std::string LoaderTextOf(std::string fileBytes) {
    // In place: the text is never longer than the bytes, and a large file is held once.
    fileBytes.resize(std::min(fileBytes.find('\x1A'), fileBytes.size()));
    size_t kept = 0;
    for (size_t i = 0; i < fileBytes.size(); ++i) {
        if (fileBytes[i] == '\r' && i + 1 < fileBytes.size() && fileBytes[i + 1] == '\n') continue;
        fileBytes[kept++] = fileBytes[i];
    }
    fileBytes.resize(kept);
    return fileBytes;
}

bool IsSupportedFormatVersion(std::string_view text) {
    size_t at = 0;
    uint32_t major = 0, minor = 0, patch = 0;
    if (!ScanUnsigned(text, at, major)) return false;
    if (at >= text.size() || text[at++] != '.' || !ScanUnsigned(text, at, minor)) return false;
    if (at >= text.size() || text[at++] != '.' || !ScanUnsigned(text, at, patch)) return false;
    return major == 1 && minor == 0 && patch == 0;
}

LoaderManifest ReadLoaderManifest(std::string fileBytes) {
    const JsoncppReading reading = ReadJsonAsJsoncpp(LoaderTextOf(std::move(fileBytes)));
    if (!reading.accepted) return Rejected(ManifestRejection::Unparsable, reading.error.OneLine());
    const JsonValue& root = reading.document;
    if (root.Kind() != JsonKind::Object) return Rejected(ManifestRejection::NotAnObject);

    const JsonValue* version = root.Member("file_format_version");
    if (version == nullptr || version->Kind() != JsonKind::String) return Rejected(ManifestRejection::FormatVersionMissing);
    if (!IsSupportedFormatVersion(version->StringValue()))
        return Rejected(ManifestRejection::FormatVersionUnsupported, std::string(version->StringValue()));

    const JsonValue* runtime = root.Member("runtime");
    if (runtime == nullptr || runtime->Kind() == JsonKind::Null)
        return Rejected(ManifestRejection::LibraryPathMissing, "no \"runtime\"");
    if (runtime->Kind() != JsonKind::Object) return Rejected(ManifestRejection::RuntimeNotAnObject);
    const JsonValue* library = runtime->Member("library_path");
    if (library == nullptr || library->Kind() == JsonKind::Null)
        return Rejected(ManifestRejection::LibraryPathMissing, "no \"runtime\".\"library_path\"");
    if (library->Kind() != JsonKind::String)
        return Rejected(ManifestRejection::LibraryPathMissing, "\"runtime\".\"library_path\" is not a string");

    LoaderManifest manifest;
    manifest.libraryPath = library->StringValue();
    // "functions" maps the names the loader asks for to the ones the library exports; only an
    // object can hold the negotiation function's name as a member.
    if (const JsonValue* functions = runtime->Member("functions"); functions != nullptr) {
        const JsonValue* renamed = functions->Member(defaultNegotiate);
        if (renamed != nullptr && renamed->Kind() == JsonKind::String) manifest.negotiateFunction = renamed->StringValue();
    }
    manifest.extensionFault = InstanceExtensionsFault(*runtime);
    return manifest;
}

bool IsSupportedLayerApiVersion(std::string_view text) {
    size_t at = 0;
    uint32_t major = 0, minor = 0;
    if (!ScanUnsigned(text, at, major)) return false;
    if (at >= text.size() || text[at++] != '.' || !ScanUnsigned(text, at, minor)) return false;
    return !(major == 0 && minor == 0) && major <= 1;
}

// The loader's ParseCommon walks "instance_extensions" and indexes each element by name; jsoncpp
// raises for an element that is neither an object nor null.
std::string InstanceExtensionsFault(const JsonValue& node) {
    const JsonValue* extensions = node.Member("instance_extensions");
    if (extensions == nullptr || extensions->Kind() != JsonKind::Array) return "";
    const auto elements = extensions->ArrayElements();
    for (size_t i = 0; i < elements.size(); ++i) {
        const JsonKind kind = elements[i].Kind();
        if (kind != JsonKind::Object && kind != JsonKind::Null)
            return "element " + std::to_string(i) + " of \"instance_extensions\" is not an object";
    }
    return "";
}
