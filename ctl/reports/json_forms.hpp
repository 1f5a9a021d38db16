#pragma once
// The JSON forms that several commands share, so that a registry value or a registered entry
// has the same members wherever it appears (docs/tolvanectl-json.md describes them).

#include "catalogue/runtimes/listing.hpp"
#include "ctl/views/runtime_view.hpp"
#include "platform/json/writer.hpp"

// The version of the documents' shape, in every document's "schema" member. It changes only
// when a member changes its meaning or goes away; new members may come without it.
inline constexpr int jsonSchema = 1;

// {"type": "REG_DWORD", "value": 0}: the value is a number for a REG_DWORD, REG_DWORD_BIG_ENDIAN
// or REG_QWORD of the right size; a string for REG_SZ, REG_EXPAND_SZ (unexpanded) and REG_LINK;
// an array of strings for REG_MULTI_SZ; otherwise the bytes in lower-case hexadecimal.
void WriteRegistryValue(JsonWriter& json, const RegistryValue& value);

// One registered entry as an object: index, name, manifestPath, libraryPath, family, active,
// registryData, hidden, state, error.
void WriteListedRuntime(JsonWriter& json, const ListedRuntime& entry);

// "activeFile": the file the loader takes, or null when there is none.
void WriteActiveFile(JsonWriter& json, const FileViewFacts& files);
