/*
 * Writes the JSON objects that several reports share: a registry value, one listed runtime, and a
 * view's "activeFile" member. WriteListedRuntime calls WriteRegistryValue for the entry's registry
 * data, so a value has one form everywhere.
 */
#include "ctl/reports/json_forms.hpp"

#include "catalogue/runtimes/family.hpp"
#include "ctl/views/runtime_text.hpp"

// The readings are tried in order (number, then text, then list of strings), and the first that
// applies wins. Only a value none of them accepts is written as hexadecimal bytes.
void WriteRegistryValue(JsonWriter& json, const RegistryValue& value) {
    json.BeginObject().Key("type").String(RegistryTypeName(value.type)).Key("value");
    if (const auto number = RegistryNumber(value)) {
        json.Unsigned(*number);
    } else if (const auto text = RegistryText(value)) {
        json.String(*text);
    } else if (const auto strings = RegistryStrings(value)) {
        json.BeginArray();
        for (const std::string& string : *strings) json.String(string);
        json.EndArray();
    } else {
        json.String(HexText(value.data));
    }
    json.EndObject();
}

// An entry counts as read when it has a display name, and only then do "libraryPath" and "family"
// get values; otherwise they are null. "error" is set only for an Unreadable manifest.
// "loaderLoads" and "loaderReason" appear only when the entry has a loader verdict, and the reason
// is null when the loader loads it.
void WriteListedRuntime(JsonWriter& json, const ListedRuntime& entry) {
    const bool read = entry.DisplayName().has_value();
    const std::optional<std::string_view> family = read ? RuntimeFamilyName(entry.reading.iconIndex) : std::nullopt;
    json.BeginObject();
    json.Key("index").OptionalInteger(entry.tolvaneIndex);
    json.Key("name").OptionalString(entry.DisplayName());
    json.Key("manifestPath").String(entry.registeredName);
    json.Key("libraryPath").OptionalString(read ? std::optional<std::string>(entry.reading.libraryPath) : std::nullopt);
    json.Key("family").OptionalString(family ? std::optional<std::string>(*family) : std::nullopt);
    json.Key("active").Boolean(entry.active);
    json.Key("registryData");
    if (entry.data) {
        WriteRegistryValue(json, *entry.data);
    } else {
        json.Null();
    }
    json.Key("hidden").Boolean(entry.HidesItself());
    json.Key("state").String(ManifestStateId(entry.reading.state));
    json.Key("error").OptionalString(entry.reading.state == ManifestState::Unreadable
                                         ? std::optional<std::string>(entry.reading.errorMessage)
                                         : std::nullopt);
    if (entry.loader) {
        json.Key("loaderLoads").Boolean(entry.loader->loads);
        json.Key("loaderReason").OptionalString(entry.loader->loads ? std::nullopt
                                                                    : std::optional<std::string>(entry.loader->reason));
    }
    json.EndObject();
}

// An empty activeFile is written as null.
void WriteActiveFile(JsonWriter& json, const FileViewFacts& files) {
    json.Key("activeFile").OptionalString(files.activeFile.empty() ? std::nullopt
                                                                   : std::optional<std::string>(files.activeFile));
}
