#include "catalogue/runtimes/discovery.hpp"

#include "catalogue/runtimes/manifest_reader.hpp"
#include "catalogue/runtimes/registration.hpp"
#include "platform/base/text.hpp"

void DiscoverRuntimes() {
    // In this order: a malformed "ActiveRuntime" ends discovery before any manifest is read.
    const std::string activePathLower = ActivePathLower(ReadActiveRuntime(RegistryView::Bits64));
    // Only the names count: installers store a DWORD 0 as the data, but nothing requires it.
    // The registry's order is kept as it is; the list is never sorted.
    const RegisteredManifests registered = ReadRegisteredManifests(RegistryView::Bits64, RegisteredData::NamesOnly);
    for (const RegisteredManifest& entry : registered.entries) AddRuntimeFromManifest(Trim(entry.name), activePathLower);
}
