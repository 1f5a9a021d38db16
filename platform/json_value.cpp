/*
 * JsonValue keeps one JSON value in the variant `data`: null, a boolean, an integer held as its
 * digit text, a real, a string, an array of elements, or an object as a list of name and value
 * pairs in insertion order. The Make functions build each kind, Append and AddMember fill arrays
 * and objects, Member and Find look values up, and ToText turns a scalar into text. The accessors
 * use std::get, so asking for the wrong kind throws std::bad_variant_access. An array or object is
 * destroyed without recursion, by moving its subtree out through TakeChildren.
 */
#include "platform/json_value.hpp"

#include <charconv>
#include <utility>

#include "platform/errors.hpp"

JsonValue::JsonValue() = default;
JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;

JsonValue::~JsonValue() {
    // A recursive release of a deeply nested document would overflow the stack: the subtree
    // is flattened into one list instead, and each value leaves it without children.
    if (!std::holds_alternative<Elements>(data) && !std::holds_alternative<Members>(data)) return;
    std::vector<JsonValue> pending;
    TakeChildren(pending);
    while (!pending.empty()) {
        // `last` is destroyed at the end of each pass, after TakeChildren has emptied it, so its
        // own destructor finds no children and returns at once; the stack depth stays the same
        // however deep the tree is.
        JsonValue last = std::move(pending.back());
        pending.pop_back();
        last.TakeChildren(pending);
    }
}

// Moves every child to the end of `out` and leaves this value an empty array or object of the same
// kind. Member names are dropped, since only the values need releasing.
void JsonValue::TakeChildren(std::vector<JsonValue>& out) {
    if (auto* elements = std::get_if<Elements>(&data)) {
        for (JsonValue& element : *elements) out.push_back(std::move(element));
        elements->clear();
    } else if (auto* members = std::get_if<Members>(&data)) {
        for (JsonMember& member : *members) out.push_back(std::move(member.value));
        members->clear();
    }
}

JsonValue JsonValue::MakeBoolean(bool value) {
    JsonValue result;
    result.data = value;
    return result;
}

// The digits are not checked, only normalised: leading zeros go and the sign stays only on a
// nonzero value. For example, "-007" gives "-7", "-000" gives "0", and an empty view gives "0".
JsonValue JsonValue::MakeInteger(std::string_view digits) {
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    const size_t first = digits.find_first_not_of('0');
    std::string text = first == std::string_view::npos ? "0" : std::string(digits.substr(first));
    if (negative && text != "0") text.insert(0, 1, '-');
    JsonValue result;
    result.data = IntegerText{std::move(text)};
    return result;
}

JsonValue JsonValue::MakeReal(double value) {
    JsonValue result;
    result.data = value;
    return result;
}

JsonValue JsonValue::MakeString(std::string text) {
    JsonValue result;
    result.data = std::move(text);
    return result;
}

JsonValue JsonValue::MakeArray() {
    JsonValue result;
    result.data = Elements{};
    return result;
}

JsonValue JsonValue::MakeObject() {
    JsonValue result;
    result.data = Members{};
    return result;
}

// Maps the variant's alternative index to a kind, so these cases must follow the order of the
// alternatives in `data`. Index 0, and any index not listed, reads as Null.
JsonKind JsonValue::Kind() const {
    switch (data.index()) {
    case 1: return JsonKind::Boolean;
    case 2: return JsonKind::Integer;
    case 3: return JsonKind::Real;
    case 4: return JsonKind::String;
    case 5: return JsonKind::Array;
    case 6: return JsonKind::Object;
    default: return JsonKind::Null;
    }
}

bool JsonValue::BooleanValue() const { return std::get<bool>(data); }
const std::string& JsonValue::IntegerDigits() const { return std::get<IntegerText>(data).digits; }
double JsonValue::RealValue() const { return std::get<double>(data); }
const std::string& JsonValue::StringValue() const { return std::get<std::string>(data); }
const JsonValue::Elements& JsonValue::ArrayElements() const { return std::get<Elements>(data); }
const JsonValue::Members& JsonValue::ObjectMembers() const { return std::get<Members>(data); }

void JsonValue::Append(JsonValue element) { std::get<Elements>(data).push_back(std::move(element)); }

void JsonValue::AddMember(std::string name, JsonValue value) {
    std::get<Members>(data).push_back(JsonMember{std::move(name), std::move(value)});
}

// Scans the members in order, so with duplicate names the first one wins. Gives nullptr when this
// value is no object or has no such member.
const JsonValue* JsonValue::Member(std::string_view name) const {
    const auto* members = std::get_if<Members>(&data);
    if (members == nullptr) return nullptr;
    for (const JsonMember& member : *members) {
        if (member.name == name) return &member.value;
    }
    return nullptr;
}

// Walks one member per dot-separated segment. For example, "a.b" looks up "a", then "b" inside it.
// Any missing member, or a middle value that is no object, gives nullptr. An empty segment, as in
// "a..b", looks for a member named "".
const JsonValue* JsonValue::Find(std::string_view dottedPath) const {
    const JsonValue* current = this;
    for (;;) {
        const size_t point = dottedPath.find('.');
        current = current->Member(dottedPath.substr(0, point));
        if (current == nullptr || point == std::string_view::npos) return current;
        dottedPath.remove_prefix(point + 1);
    }
}

namespace {

// Scientific format with no precision gives the shortest text that reads back to the same double;
// the 'e' becomes 'E' and a bare mantissa gets ".0". For example, 1.5 gives "1.5e+00" and then
// "1.5E+00", and 100.0 gives "1e+02" and then "1.0E+02".
std::string RealText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    if (e == std::string::npos) return text;  // not reached: the reader makes only finite numbers
    text[e] = 'E';
    if (text.find('.') == std::string::npos) text.insert(e, ".0");
    return text;
}

}  // namespace

// Strings come back unchanged, integers as their stored digits, and booleans as "True" or "False".
// Null, object and array values raise EConvertError.
std::string JsonValue::ToText() const {
    switch (Kind()) {
    case JsonKind::String: return StringValue();
    case JsonKind::Integer: return IntegerDigits();
    case JsonKind::Real: return RealText(RealValue());
    case JsonKind::Boolean: return BooleanValue() ? "True" : "False";
    case JsonKind::Null: throw EConvertError("Cannot convert data from Null value");
    case JsonKind::Object: throw EConvertError("Cannot convert data from object value");
    case JsonKind::Array: throw EConvertError("Cannot convert data from array value");
    }
    return {};
}
