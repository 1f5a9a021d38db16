/*
 * Reads one API layer manifest and gives it a verdict, checking in a fixed sequence: the file, the
 * JSON, the root object, "file_format_version", the shape of "api_layer", its required strings, an
 * implicit layer's variables, "api_version", the library's location, then "functions" and the
 * instance extensions. Each failing check returns at once through Verdict, so fields filled before
 * it stay in the result. Library rules depend on context.view: the Machine view, which the Linux
 * listing passes, takes POSIX path rules, and every other view takes Windows rules. Variable
 * presence comes only from the isSet callback.
 */
#include "catalogue/layers/manifest.hpp"

#include "catalogue/loader/manifest.hpp"
#include "catalogue/loader/paths.hpp"
#include "catalogue/loader/manifest_text.hpp"
#include "platform/base/errors.hpp"
#include "platform/json/jsoncpp_reader.hpp"
#include "platform/os/file_ops.hpp"

namespace {

// The key in "functions" whose string value renames the negotiation function; it equals the
// default LayerManifest already holds.
constexpr const char* defaultNegotiate = "xrNegotiateLoaderApiLayerInterface";

// Takes the manifest by value, so whatever was read before the failing check is returned with the
// verdict.
LayerManifest Verdict(LayerManifest manifest, LayerManifestVerdict verdict, std::string error) {
    manifest.verdict = verdict;
    manifest.error = std::move(error);
    return manifest;
}

// Returns null both when the member is absent and when it has another kind, so a number counts the
// same as a missing member.
const JsonValue* StringMember(const JsonValue& object, const char* name) {
    const JsonValue* member = object.Member(name);
    return member != nullptr && member->Kind() == JsonKind::String ? member : nullptr;
}

std::optional<std::string> StringOf(const JsonValue& object, const char* name) {
    const JsonValue* member = StringMember(object, name);
    return member ? std::optional<std::string>(std::string(member->StringValue())) : std::nullopt;
}

// The first required member of "api_layer" that is missing or no string, in the loader's order.
std::string MissingField(const JsonValue& layer) {
    // The first failing field is the only one reported: a layer with neither "name" nor
    // "library_path" gets "\"api_layer\".\"name\" is missing". Null counts as missing; any other
    // non-string kind counts as "not a string".
    for (const char* field : {"name", "api_version", "library_path", "implementation_version"}) {
        const JsonValue* member = layer.Member(field);
        if (member == nullptr || member->Kind() == JsonKind::Null)
            return "\"api_layer\".\"" + std::string(field) + "\" is missing";
        if (member->Kind() != JsonKind::String) return "\"api_layer\".\"" + std::string(field) + "\" is not a string";
    }
    return "";
}

// Where the loader finds a bare library name: LoadLibrary's search path, the application's own
// folder aside.
std::string FindOnSearchPath(const std::string& name, const LoaderContext& context) {
    // Each folder gets a backslash unless it already ends in a separator. The first candidate that
    // exists wins. Existence is tested through PathForView, but the unmapped candidate is
    // returned, and "" when no folder has the file.
    const std::string file = BareLibraryFileName(name);
    for (const std::string& folder : context.LibrarySearchFolders()) {
        std::string candidate = folder;
        if (!candidate.empty() && candidate.back() != '\\' && candidate.back() != '/') candidate += '\\';
        candidate += file;
        if (FileExists(PathForView(candidate, context.view, context.windowsFolder))) return candidate;
    }
    return "";
}

// The Linux loader's reading of "library_path": from "/", absolute; with a "/" elsewhere, beside
// the manifest as its path was found (a link is not followed); otherwise a name for dlopen.
LibraryPathKind PosixLibraryPathKind(const std::string& libraryPath) {
    // "/usr/lib/liba.so" is Absolute, "lib/liba.so" is Relative, and "liba.so" or an empty path is
    // Bare.
    if (!libraryPath.empty() && libraryPath.front() == '/') return LibraryPathKind::Absolute;
    return libraryPath.find('/') != std::string::npos ? LibraryPathKind::Relative : LibraryPathKind::Bare;
}

}  // namespace

const char* LayerKindName(LayerKind kind) { return kind == LayerKind::Implicit ? "implicit" : "explicit"; }

LayerManifest ReadLayerManifest(const std::string& path, LayerKind kind, const LoaderContext& context,
                                const VariableIsSet& isSet) {
    LayerManifest manifest;
    // Only this mapped path is tested and read; the unmapped `path` is still the one a relative
    // library is resolved against below.
    const std::string file = PathForView(path, context.view, context.windowsFolder);
    if (!FileExists(file)) return Verdict(std::move(manifest), LayerManifestVerdict::Missing,
                                               std::string(LayerManifestNotFound));
    std::string bytes;
    try {
        // A file that exists but cannot be read is Missing with the exception's message instead of
        // LayerManifestNotFound.
        bytes = ReadFileBytes(file, ManifestSizeLimit);
    } catch (const Exception& error) {
        return Verdict(std::move(manifest), LayerManifestVerdict::Missing, error.Message());
    }

    const JsoncppReading reading = ReadJsonAsJsoncpp(LoaderTextOf(std::move(bytes)));
    if (!reading.accepted)
        return Verdict(std::move(manifest), LayerManifestVerdict::Invalid, "not JSON: " + reading.error.OneLine());
    const JsonValue& root = reading.document;
    if (root.Kind() != JsonKind::Object)
        return Verdict(std::move(manifest), LayerManifestVerdict::Invalid, "the document is not a JSON object");
    // A version of another kind is reported in the same words as an absent one.
    const JsonValue* version = StringMember(root, "file_format_version");
    if (version == nullptr)
        return Verdict(std::move(manifest), LayerManifestVerdict::Invalid, "\"file_format_version\" is missing or not a string");
    if (!IsSupportedFormatVersion(version->StringValue()))
        return Verdict(std::move(manifest), LayerManifestVerdict::Invalid,
                       "\"file_format_version\" " + std::string(version->StringValue()) + " is not supported (only 1.0.0 is)");

    const JsonValue* layer = root.Member("api_layer");
    // A JSON null counts as missing here, the same rule MissingField applies to its members.
    if (layer == nullptr || layer->Kind() == JsonKind::Null)
        return Verdict(std::move(manifest), LayerManifestVerdict::Invalid, "\"api_layer\" is missing");
    // Asking a string, number or array for a member makes jsoncpp raise, and the loader's
    // xrCreateInstance then fails whichever layers the application wanted.
    if (layer->Kind() != JsonKind::Object)
        return Verdict(std::move(manifest), LayerManifestVerdict::Raises,
                       "\"api_layer\" is not an object, which makes the loader fail outright");
    // These are read before MissingField runs, so name and description reach the result even when
    // a required member fails; name stays empty if it is not a string.
    manifest.name = StringOf(*layer, "name");
    manifest.description = StringOf(*layer, "description").value_or("");
    manifest.implementationVersion = StringOf(*layer, "implementation_version").value_or("");
    if (const std::string missing = MissingField(*layer); !missing.empty())
        return Verdict(std::move(manifest), LayerManifestVerdict::Invalid, missing);
    // MissingField has just shown "library_path" is present and a string, so Member returns
    // non-null here.
    manifest.libraryPath = layer->Member("library_path")->StringValue();

    manifest.enableEnvironment = StringOf(*layer, "enable_environment");
    manifest.disableEnvironment = StringOf(*layer, "disable_environment");
    // Explicit layers skip this block: their variables are recorded but never consulted. For an
    // implicit layer whose disable variable is set to the empty string, isSet is true, so it is
    // OffByEnvironment even when its enable variable is set too.
    if (kind == LayerKind::Implicit) {
        if (!manifest.disableEnvironment)
            return Verdict(std::move(manifest), LayerManifestVerdict::Invalid,
                           "an implicit layer needs a string \"disable_environment\"");
        // The variables count by presence alone, and disabling wins.
        if (isSet(*manifest.disableEnvironment))
            return Verdict(std::move(manifest), LayerManifestVerdict::OffByEnvironment,
                           *manifest.disableEnvironment + " is set");
        if (manifest.enableEnvironment && !isSet(*manifest.enableEnvironment))
            return Verdict(std::move(manifest), LayerManifestVerdict::OffByEnvironment,
                           *manifest.enableEnvironment + " is not set");
    }
    // Checked after the variables, so an implicit layer that is switched off reports
    // OffByEnvironment even when its version is unsupported.
    const std::string apiVersion(layer->Member("api_version")->StringValue());
    if (!IsSupportedLayerApiVersion(apiVersion))
        return Verdict(std::move(manifest), LayerManifestVerdict::Invalid,
                       "\"api_version\" \"" + apiVersion + "\" is not supported (1.x is)");

    const LibraryPathKind libraryKind =
        context.view == RegistryView::Machine ? PosixLibraryPathKind(manifest.libraryPath) : KindOfLibraryPath(manifest.libraryPath);
    switch (libraryKind) {
    case LibraryPathKind::Bare:
        // On the Machine view a bare name is left for dlopen and libraryFile stays empty; on other
        // views it is searched for on the DLL search path.
        manifest.libraryFile = context.view == RegistryView::Machine ? "" : FindOnSearchPath(manifest.libraryPath, context);
        break;
    case LibraryPathKind::Absolute: manifest.libraryFile = manifest.libraryPath; break;
    case LibraryPathKind::Relative:
        // "/etc/x/implicit.d/a.json" with "lib/a.so" gives "/etc/x/implicit.d/lib/a.so". A path
        // with no '/' makes rfind return npos, and npos + 1 wraps to 0, so the library path is
        // left alone.
        manifest.libraryFile = context.view == RegistryView::Machine ? path.substr(0, path.rfind('/') + 1) + manifest.libraryPath
                                                                     : LibraryBesideManifest(path, manifest.libraryPath);
        break;
    }
    // Bare names are not checked here, so a bare name found in no folder is still Accepted with an
    // empty libraryFile.
    if (libraryKind != LibraryPathKind::Bare &&
        !FileExists(PathForView(manifest.libraryFile, context.view, context.windowsFolder)))
        return Verdict(std::move(manifest), LayerManifestVerdict::LibraryMissing,
                       "the library " + manifest.libraryFile + " does not exist");

    // Only a string value renames the function; any other kind keeps the default.
    if (const JsonValue* functions = layer->Member("functions"))
        if (const JsonValue* renamed = functions->Member(defaultNegotiate); renamed && renamed->Kind() == JsonKind::String)
            manifest.negotiateFunction = renamed->StringValue();
    // Checked last, so a manifest whose library is missing and whose extension list is faulty
    // reports LibraryMissing, not Raises.
    if (const std::string fault = InstanceExtensionsFault(*layer); !fault.empty())
        return Verdict(std::move(manifest), LayerManifestVerdict::Raises, fault + ", which makes the loader fail outright");
    manifest.verdict = LayerManifestVerdict::Accepted;
    return manifest;
}
