#include "ctl/status_report.hpp"

#include "ctl/arch.hpp"
#include "ctl/json_forms.hpp"
#include "ctl/runtime_text.hpp"
#include "platform/base/json_writer.hpp"
#include "platform/base/text_table.hpp"

namespace {

std::vector<std::string> Row(const RuntimeListing& listing) {
    const ActiveRuntimeSetting& setting = listing.active;
    const ListedRuntime* entry = ActiveEntry(listing);
    std::string type = !setting.keyOpened ? "no key" : !setting.value ? "absent" : RegistryTypeName(setting.value->type);
    std::string registered = "no";
    if (entry) registered = entry->tolvaneIndex ? "yes, index " + std::to_string(*entry->tolvaneIndex) : "yes";
    const std::string stored = setting.value ? ValueText(*setting.value) : "-";
    return {std::string(ArchName(listing.view)),
            std::move(type),
            std::move(registered),
            entry ? entry->DisplayName().value_or("-") : "-",
            entry ? StateText(*entry) : "-",
            stored};
}

}  // namespace

std::string StatusTable(const std::vector<RuntimeListing>& listings, size_t width) {
    std::vector<std::vector<std::string>> rows = {{"ARCH", "TYPE", "REGISTERED", "NAME", "STATE", "VALUE"}};
    for (const RuntimeListing& listing : listings) rows.push_back(Row(listing));
    using enum CellFit;
    return FormatTable(rows, {"", 120, width, {Whole, Whole, Whole, Whole, End, Middle}});
}

std::string StatusJson(const std::vector<RuntimeListing>& listings) {
    JsonWriter json;
    json.BeginObject().Key("schema").Integer(jsonSchema).Key("views").BeginArray();
    for (const RuntimeListing& listing : listings) {
        const ListedRuntime* entry = ActiveEntry(listing);
        json.BeginObject();
        json.Key("arch").String(ArchName(listing.view));
        json.Key("keyFound").Boolean(listing.active.keyOpened);
        json.Key("activeRuntime");
        if (listing.active.value) {
            WriteRegistryValue(json, *listing.active.value);
        } else {
            json.Null();
        }
        json.Key("registered").Boolean(entry != nullptr);
        json.Key("usable").Boolean(entry != nullptr && entry->Usable());
        json.Key("runtime");
        if (entry) {
            WriteListedRuntime(json, *entry);
        } else {
            json.Null();
        }
        json.EndObject();
    }
    json.EndArray().EndObject();
    return json.Text();
}
