// The manifest reader end to end: the input is the bytes of a manifest file in a folder of its
// own that also holds a library, runtime.dll and bin/runtime.dll. The reader either adds one
// record that agrees with the manifest or none; it raises only the errors it documents, and
// after an error RuntimeList is as it was.

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "catalogue/runtimes/manifest_reader.hpp"
#include "catalogue/runtimes/family.hpp"
#include "catalogue/runtimes/list.hpp"
#include "platform/base/errors.hpp"
#include "platform/json/reader.hpp"
#include "catalogue/loader/manifest_text.hpp"
#include "platform/base/text.hpp"

namespace {

namespace fs = std::filesystem;

fs::path folder;
std::string manifestPath;

void RemoveFolder() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

[[noreturn]] void Fault(const std::string& what) {
    std::fprintf(stderr, "manifest_reader_fuzz: %s\n", what.c_str());
    std::abort();
}

void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) Fault("cannot write " + path.string());
}

std::string TextAt(const std::optional<JsonValue>& document, std::string_view path) {
    const JsonValue* value = document ? document->Find(path) : nullptr;
    return value == nullptr ? std::string() : value->ToText();
}

// The display name as the manifest gives it, read with the reader's own parts; nullopt when
// reading it or the library path fails, so that the reader itself must have failed too.
std::optional<std::string> NameIn(const uint8_t* data, size_t size) {
    try {
        const std::optional<JsonValue> document =
            ReadJson(DecodeManifestText(std::string(reinterpret_cast<const char*>(data), size)));
        TextAt(document, "runtime.library_path");
        return Trim(TextAt(document, "runtime.name"));
    } catch (const Exception&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "tolvane-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fault("no temporary folder");
    folder = pattern;
    std::atexit(RemoveFolder);
    fs::create_directories(folder / "bin");
    WriteFile(folder / "runtime.dll", nullptr, 0);
    WriteFile(folder / "bin" / "runtime.dll", nullptr, 0);
    manifestPath = (folder / "openxr_runtime.json").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFile(manifestPath, data, size);
    // Half of the inputs meet a manifest that is the active one.
    const std::string active = size % 2 == 0 ? LowerCase(manifestPath) : std::string("none");
    RuntimeList.clear();
    RuntimeList.push_back(TOXR_Item{false, "earlier", "Earlier", -1});

    const std::optional<std::string> name = NameIn(data, size);
    try {
        AddRuntimeFromManifest(manifestPath, active);
    } catch (const EJsonParserError&) {
        if (name) Fault("a parser error where the reader's parts read the manifest");
    } catch (const EConvertError&) {
        if (name) Fault("a conversion error where the reader's parts read the manifest");
    }

    if (RuntimeList.empty() || RuntimeList.front().ManifestPath != "earlier")
        Fault("an earlier record changed");
    if (RuntimeList.size() > 2) Fault("more than one record added");
    if (RuntimeList.size() == 2) {
        const TOXR_Item& item = RuntimeList.back();
        if (!name) Fault("a record from a manifest that cannot be read");
        const std::string expectedName = name->empty() ? manifestPath : *name;
        if (item.ManifestPath != manifestPath) Fault("wrong manifest path " + item.ManifestPath);
        if (item.Name != expectedName) Fault("wrong name " + item.Name);
        if (item.Active != (size % 2 == 0)) Fault("wrong active flag");
        if (item.IconIndex != RuntimeFamilyIconIndex(LowerCase(expectedName))) Fault("wrong icon index");
    }
    RuntimeList.clear();
    return 0;
}
