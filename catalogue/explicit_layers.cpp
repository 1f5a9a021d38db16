/*
 * Checks a layer manifest the way the jsoncpp-based loader does, after LoaderTextOf converts the
 * bytes. It yields the layer's name only when the document is an object with a supported string
 * "file_format_version" and an "api_layer" object holding the four members as strings. Any other
 * shape, or a failed parse, gives nullopt.
 */
#include "catalogue/explicit_layers.hpp"

#include "catalogue/loader_manifest.hpp"
#include "platform/base/jsoncpp_reader.hpp"

namespace {

bool IsString(const JsonValue* value) { return value != nullptr && value->Kind() == JsonKind::String; }

}  // namespace

std::optional<std::string> ExplicitLayerName(std::string_view manifestBytes) {
    const JsoncppReading reading = ReadJsonAsJsoncpp(LoaderTextOf(std::string(manifestBytes)));
    if (!reading.accepted || reading.document.Kind() != JsonKind::Object) return std::nullopt;
    const JsonValue* version = reading.document.Find("file_format_version");
    if (!IsString(version) || !IsSupportedFormatVersion(version->StringValue())) return std::nullopt;
    const JsonValue* layer = reading.document.Find("api_layer");
    if (layer == nullptr || layer->Kind() != JsonKind::Object) return std::nullopt;
    // Only the type is checked, so empty strings pass.
    for (const char* member : {"name", "library_path", "api_version", "implementation_version"}) {
        if (!IsString(layer->Find(member))) return std::nullopt;
    }
    return std::string(layer->Find("name")->StringValue());
}
