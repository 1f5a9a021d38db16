/*
 * Converts a Change to the journal's one-line JSON and back, and writes a change's members for
 * history output. ChangeLine builds the object with JsonWriter through WritePlace and WriteState,
 * then OneLine flattens it. ReadJournalLine parses with ReadJson, rebuilds the change through
 * ReadPlace and ReadState, and turns any Exception into a damage message. The helpers come in
 * matched pairs (Hex and Unhex, ViewName and ViewNamed, RegistryTypeName and TypeNamed), so
 * whatever the writers emit, the readers accept.
 */
#include "catalogue/journal/change_json.hpp"

#include "platform/base/errors.hpp"
#include "platform/base/text.hpp"
#include "platform/json/reader.hpp"
#include "platform/os/registry_value.hpp"

namespace {

// Two lowercase digits per byte, high nibble first: byte 0xA7 gives digits[10] and digits[7],
// which is "a7".
std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        text += digits[static_cast<unsigned char>(byte) >> 4];
        text += digits[static_cast<unsigned char>(byte) & 15];
    }
    return text;
}

// Each pair gives high*16+low, so "a7" becomes 10*16+7 = 167. An odd length, or a character that
// HexDigitValue rates negative, raises an Exception, which ReadJournalLine reports as damage.
std::string Unhex(std::string_view text) {
    if (text.size() % 2 != 0) throw Exception("hex of odd length");
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigitValue(text[i]), low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) throw Exception("a character that is no hex digit");
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// Any view other than Bits32 and Machine is written as "x64".
const char* ViewName(RegistryView view) {
    return view == RegistryView::Bits32 ? "x86" : view == RegistryView::Machine ? "machine" : "x64";
}

RegistryView ViewNamed(std::string_view name) {
    if (name == "x64") return RegistryView::Bits64;
    if (name == "x86") return RegistryView::Bits32;
    if (name == "machine") return RegistryView::Machine;
    throw Exception("an unknown view");
}

// The names RegistryTypeName gives to codes 0 through RegistryQwordType are matched first; any
// other name must be "REG_TYPE_" followed by one to ten decimal digits. Ten digits stay below
// 10^10, so `number` cannot overflow, and the result must still fit 32 bits: "REG_TYPE_4294967295"
// gives 0xffffffff, while "REG_TYPE_4294967296" raises.
uint32_t TypeNamed(std::string_view name) {
    for (uint32_t type = 0; type <= RegistryQwordType; ++type)
        if (RegistryTypeName(type) == name) return type;
    const std::string_view prefix = "REG_TYPE_";
    if (name.substr(0, prefix.size()) == prefix && name.size() > prefix.size() && name.size() <= prefix.size() + 10) {
        uint64_t number = 0;
        for (const char c : name.substr(prefix.size())) {
            if (!IsAsciiDigit(c)) throw Exception("an unknown value type");
            number = number * 10 + static_cast<uint64_t>(c - '0');
        }
        if (number <= 0xffffffffu) return static_cast<uint32_t>(number);
    }
    throw Exception("an unknown value type");
}

// Absent is written as null. Link and file return from inside the switch, so only Value reaches
// the code after it. With `exact` false, a value also gets "text" and "number" where RegistryText
// or RegistryNumber can read its bytes that way; the journal passes true and stores only the type
// and the hex.
void WriteState(JsonWriter& json, const PlaceState& state, bool exact) {
    switch (state.kind) {
    case StateKind::Absent:
        json.Null();
        return;
    case StateKind::Link:
        json.BeginObject().Key("link").String(state.target).EndObject();
        return;
    case StateKind::File:
        json.BeginObject().Key("file").String(Hex(state.bytes)).Key("mode").Unsigned(state.mode).EndObject();
        return;
    case StateKind::Value:
        break;
    }
    json.BeginObject().Key("type").String(RegistryTypeName(state.type)).Key("data").String(Hex(state.bytes));
    if (!exact) {
        const RegistryValue value{state.type, std::vector<uint8_t>(state.bytes.begin(), state.bytes.end())};
        if (const std::optional<std::string> text = RegistryText(value)) json.Key("text").String(*text);
        if (const std::optional<uint64_t> number = RegistryNumber(value)) json.Key("number").Unsigned(*number);
    }
    json.EndObject();
}

void WritePlace(JsonWriter& json, const Place& place) {
    json.BeginObject();
    if (place.kind == PlaceKind::File) {
        json.Key("kind").String("file").Key("path").String(place.path);
    } else {
        json.Key("kind").String("registry").Key("hive").String(place.hive).Key("view").String(ViewName(place.view));
        json.Key("key").String(place.key).Key("value").String(place.value);
    }
    json.EndObject();
}

// The writer's document on one line: its line breaks stand only between members and elements,
// never inside a string, where they are escaped.
std::string OneLine(const std::string& text) {
    // Each newline is dropped together with the spaces that follow it, so indentation vanishes
    // while spaces elsewhere, such as after a key's colon, stay. The appended "\n" ends the
    // journal line.
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            line += text[i];
            continue;
        }
        while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    }
    return line + "\n";
}

const JsonValue& Required(const JsonValue& object, std::string_view name, JsonKind kind) {
    const JsonValue* member = object.Member(name);
    if (!member || member->Kind() != kind) throw Exception("no \"" + std::string(name) + "\" of the right kind");
    return *member;
}

std::string_view Text(const JsonValue& object, std::string_view name) {
    return Required(object, name, JsonKind::String).StringValue();
}

// Accepts only non-negative integers of at most 19 digits: 9999999999999999999 is below 2^64, so
// stoull cannot go out of range.
uint64_t Number(const JsonValue& value) {
    if (value.Kind() != JsonKind::Integer) throw Exception("a number that is none");
    const std::string digits = value.IntegerDigits();
    if (digits.empty() || digits.size() > 19 || digits[0] == '-') throw Exception("a number out of range");
    return std::stoull(digits);
}

// null reads back as the default PlaceState, Absent. Otherwise the members pick the kind: "link"
// is checked before "file", and an object with neither is a registry value that must carry "type"
// and "data".
PlaceState ReadState(const JsonValue& value) {
    PlaceState state;
    if (value.Kind() == JsonKind::Null) return state;
    if (value.Kind() != JsonKind::Object) throw Exception("a state that is no object");
    if (value.Member("link")) {
        state.kind = StateKind::Link;
        state.target = Text(value, "link");
    } else if (value.Member("file")) {
        state.kind = StateKind::File;
        state.bytes = Unhex(Text(value, "file"));
        // Only the permission bits stay, so 0100644 becomes 0644 (420).
        state.mode = static_cast<uint32_t>(Number(Required(value, "mode", JsonKind::Integer)) & 07777);
    } else {
        state.kind = StateKind::Value;
        state.type = TypeNamed(Text(value, "type"));
        state.bytes = Unhex(Text(value, "data"));
    }
    return state;
}

// A file place needs a non-empty path. A registry place accepts only the hives "HKLM" and "HKCU",
// and only a view name that ViewName writes.
Place ReadPlace(const JsonValue& value) {
    Place place;
    const std::string_view kind = Text(value, "kind");
    if (kind == "file") {
        place.kind = PlaceKind::File;
        place.path = Text(value, "path");
        if (place.path.empty()) throw Exception("an empty path");
        return place;
    }
    if (kind != "registry") throw Exception("an unknown kind of place");
    place.hive = Text(value, "hive");
    if (place.hive != "HKLM" && place.hive != "HKCU") throw Exception("an unknown hive");
    place.view = ViewNamed(Text(value, "view"));
    place.key = Text(value, "key");
    place.value = Text(value, "value");
    return place;
}

}  // namespace

// "number" is written first because ScanChanges in journal.cpp reads numbers from the start of
// each line without parsing it. "undoes" is left out when unset, which ReadJournalLine takes as no
// undo.
std::string ChangeLine(const Change& change) {
    JsonWriter json;
    json.BeginObject().Key("number").Unsigned(change.number).Key("time").String(change.time);
    json.Key("command").String(change.command);
    if (change.undoes) json.Key("undoes").Unsigned(*change.undoes);
    json.Key("writes").BeginArray();
    for (const RecordedWrite& write : change.writes) {
        json.BeginObject().Key("place");
        WritePlace(json, write.place);
        json.Key("before");
        WriteState(json, write.before, true);
        json.Key("after");
        WriteState(json, write.after, true);
        json.EndObject();
    }
    json.EndArray().EndObject();
    return OneLine(json.Text());
}

std::string DoneLine(uint64_t number) { return "{\"done\": " + std::to_string(number) + "}\n"; }

// A "done" member is checked first, so any object that holds one is read as a confirmation.
// `change` is set only after every write has been read, so on any Exception both `change` and
// `done` stay empty and `damage` holds the message.
JournalLine ReadJournalLine(std::string_view line) {
    JournalLine result;
    try {
        const std::optional<JsonValue> document = ReadJson(line);
        if (!document || document->Kind() != JsonKind::Object) throw Exception("no JSON object");
        if (const JsonValue* done = document->Member("done")) {
            result.done = Number(*done);
            return result;
        }
        Change change;
        change.number = Number(Required(*document, "number", JsonKind::Integer));
        change.time = Text(*document, "time");
        change.command = Text(*document, "command");
        if (const JsonValue* undoes = document->Member("undoes")) change.undoes = Number(*undoes);
        for (const JsonValue& element : Required(*document, "writes", JsonKind::Array).ArrayElements()) {
            if (element.Kind() != JsonKind::Object) throw Exception("a write that is no object");
            const JsonValue* before = element.Member("before");
            const JsonValue* after = element.Member("after");
            if (!before || !after) throw Exception("a write without \"before\" or \"after\"");
            change.writes.push_back({ReadPlace(Required(element, "place", JsonKind::Object)), ReadState(*before),
                                     ReadState(*after)});
        }
        result.change = std::move(change);
    } catch (const Exception& damage) {
        result.damage = damage.Message();
    }
    return result;
}

// This differs from ChangeLine: "undoes" is always present and is null when unset, places appear
// only as PlaceName's text, and states are written non-exact. Only members are written, so the
// caller opens and closes the object.
void WriteChangeMembers(JsonWriter& json, const Change& change, bool undone) {
    json.Key("number").Unsigned(change.number).Key("time").String(change.time).Key("command").String(change.command);
    json.Key("undone").Boolean(undone).Key("confirmed").Boolean(change.confirmed);
    json.Key("undoes");
    if (change.undoes)
        json.Unsigned(*change.undoes);
    else
        json.Null();
    json.Key("writes").BeginArray();
    for (const RecordedWrite& write : change.writes) {
        json.BeginObject().Key("what").String(PlaceName(write.place)).Key("before");
        WriteState(json, write.before, false);
        json.Key("after");
        WriteState(json, write.after, false);
        json.EndObject();
    }
    json.EndArray();
}
