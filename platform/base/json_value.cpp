/*
 * Implements JsonValue: each factory fills the storage tag and payload, and arrays and objects get
 * one heap block of exactly their size, into which their elements or members are moved, with the
 * count kept beside the pointer. Integers of up to 18 significant digits are held as int64, longer
 * ones as their digit text. Releasing a tree flattens nested containers onto a worklist, so
 * destruction never recurses more than one level. Accessors check the tag and throw
 * std::bad_variant_access on a mismatch; Append and AddMember rebuild the container one larger,
 * Find walks dotted paths through Member, and ToText formats the scalar kinds.
 */
#include "platform/base/json_value.hpp"

#include <charconv>
#include <memory>
#include <stdexcept>
#include <utility>
#include <variant>

#include "platform/base/errors.hpp"

namespace {

// A block of exactly `count` values of T, for one container; nullptr for none. The values are
// moved in from `from`.
template <typename T>
T* NewBlock(std::span<T> from) {
    // An empty span gives nullptr, so an empty container owns no memory; DeleteBlock and the spans
    // built over a null pointer with count 0 both rely on this.
    if (from.empty()) return nullptr;
    // Raw storage rather than new T[], so each value is move-constructed once into place instead
    // of being default-constructed and then assigned; DeleteBlock pairs it with destroy_n and
    // operator delete.
    T* block = static_cast<T*>(::operator new(from.size() * sizeof(T)));
    std::uninitialized_move(from.begin(), from.end(), block);
    return block;
}

template <typename T>
void DeleteBlock(T* block, size_t count) noexcept {
    // `count` must be the size the block was made with, since destroy_n runs that many
    // destructors.
    if (block == nullptr) return;
    std::destroy_n(block, count);
    ::operator delete(block);
}

// The count field is 32 bits wide; callers check the size here before NewBlock, so an oversized
// span throws before anything is allocated or moved out of it.
uint32_t CountOf(size_t size) {
    if (size > UINT32_MAX) throw std::length_error("JSON container too large");
    return static_cast<uint32_t>(size);
}

}  // namespace

JsonValue::~JsonValue() { Release(); }

void JsonValue::ReleaseOwned() noexcept {
    // Tag set to Null before the delete, so this value no longer claims the text.
    if (storage == Storage::BigInteger || storage == Storage::String) {
        storage = Storage::Null;
        delete payload.text;
        return;
    }
    // A recursive release of a deeply nested document would overflow the stack: what a
    // container owns goes onto one flat list instead. The reader allocates a container after
    // all it holds, so the list releases in the reverse order of allocation: the container
    // first, then its children from the last to the first. On a large document that order
    // keeps the allocator's work local instead of scattered over the whole heap.
    std::vector<JsonValue> pending;
    // The move constructor leaves *this Null, so once the loop ends this object owns nothing and
    // its destructor, or the assignment that called Release, has nothing left to free.
    pending.push_back(std::move(*this));
    while (!pending.empty()) {
        // Moved out before pop_back, so the vector never destroys a value that still owns memory.
        JsonValue value = std::move(pending.back());
        pending.pop_back();
        // A container pushes its owning children and frees its block, leaving `value` Null; a
        // string or big integer takes nothing, and `value`'s own destructor then frees its text,
        // one call deep.
        value.TakeOwningChildren(pending);
    }
}

void JsonValue::TakeOwningChildren(std::vector<JsonValue>& out) noexcept {
    const auto take = [&](JsonValue& child) {
        // Children that own nothing stay in the block; destroy_n then runs their destructors,
        // which do no work, and the moved-out ones are Null too.
        if (child.storage >= Storage::BigInteger) out.push_back(std::move(child));
    };
    if (storage == Storage::Array) {
        for (JsonValue& element : std::span(payload.elements, count)) take(element);
        storage = Storage::Null;
        DeleteBlock(payload.elements, count);
    } else if (storage == Storage::Object) {
        for (JsonMember& member : std::span(payload.members, count)) take(member.value);
        storage = Storage::Null;
        DeleteBlock(payload.members, count);
    }
}

JsonValue JsonValue::MakeBoolean(bool value) {
    JsonValue result;
    result.storage = Storage::Boolean;
    result.payload.boolean = value;
    return result;
}

JsonValue JsonValue::MakeInteger(std::string_view digits) {
    // Example: "-007" gives negative, then "007", first nonzero at 2, so "7" and -7; "-0" leaves
    // no digits, so the value is 0 and the sign vanishes.
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    const size_t first = digits.find_first_not_of('0');
    digits = first == std::string_view::npos ? std::string_view() : digits.substr(first);
    JsonValue result;
    // 18 digits reach at most 999,999,999,999,999,999, below 2^63 - 1, so the loop cannot
    // overflow; any 19-digit number is kept as text even when it would fit, and Kind() still calls
    // it Integer.
    if (digits.size() <= 18) {  // below 10^18, well inside 64 bits either way
        int64_t value = 0;
        for (const char digit : digits) value = value * 10 + (digit - '0');
        result.storage = Storage::Integer;
        result.payload.integer = negative ? -value : value;
        return result;
    }
    // The text is normalized: no leading zeros, and a "-" only before a nonzero number.
    result.payload.text = new std::string(negative ? "-" : "");
    result.payload.text->append(digits);
    result.storage = Storage::BigInteger;
    return result;
}

JsonValue JsonValue::MakeReal(double value) {
    JsonValue result;
    result.storage = Storage::Real;
    result.payload.real = value;
    return result;
}

JsonValue JsonValue::MakeString(std::string text) {
    JsonValue result;
    result.payload.text = new std::string(std::move(text));
    result.storage = Storage::String;
    return result;
}

JsonValue JsonValue::MakeArray() { return TakeArray({}); }

JsonValue JsonValue::MakeArray(Elements elements) { return TakeArray(elements); }

JsonValue JsonValue::MakeObject() { return TakeObject({}); }

JsonValue JsonValue::MakeObject(Members members) { return TakeObject(members); }

JsonValue JsonValue::TakeArray(std::span<JsonValue> elements) {
    JsonValue result;
    // Counted before NewBlock, so a span past 2^32 - 1 values throws while its values are still in
    // place.
    result.count = CountOf(elements.size());
    result.payload.elements = NewBlock(elements);
    result.storage = Storage::Array;
    return result;
}

JsonValue JsonValue::TakeObject(std::span<JsonMember> members) {
    JsonValue result;
    result.count = CountOf(members.size());
    result.payload.members = NewBlock(members);
    result.storage = Storage::Object;
    return result;
}

JsonValue JsonValue::TakeObject(std::deque<JsonMember>& members, size_t first) {
    JsonValue result;
    // Deque iterators are not contiguous, so no span can be taken; the members are moved straight
    // into the raw block instead.
    const auto begin = members.begin() + static_cast<ptrdiff_t>(first);
    result.count = CountOf(members.size() - first);
    if (result.count > 0) {
        result.payload.members = static_cast<JsonMember*>(::operator new(result.count * sizeof(JsonMember)));
        std::uninitialized_move(begin, members.end(), result.payload.members);
    } else {
        result.payload.members = nullptr;
    }
    result.storage = Storage::Object;
    // The deque then ends at `first`, with the moved-from members removed.
    members.erase(begin, members.end());
    return result;
}

JsonKind JsonValue::Kind() const {
    switch (storage) {
    case Storage::Boolean: return JsonKind::Boolean;
    case Storage::Integer:
    case Storage::BigInteger: return JsonKind::Integer;
    case Storage::Real: return JsonKind::Real;
    case Storage::String: return JsonKind::String;
    case Storage::Array: return JsonKind::Array;
    case Storage::Object: return JsonKind::Object;
    case Storage::Null: break;
    }
    return JsonKind::Null;
}

bool JsonValue::BooleanValue() const {
    if (storage != Storage::Boolean) throw std::bad_variant_access();
    return payload.boolean;
}

std::string JsonValue::IntegerDigits() const {
    if (storage == Storage::BigInteger) return *payload.text;
    if (storage != Storage::Integer) throw std::bad_variant_access();
    // The longest int64, "-9223372036854775808", is 20 characters, inside the 24 here.
    char buffer[24];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, payload.integer).ptr);
}

double JsonValue::RealValue() const {
    if (storage != Storage::Real) throw std::bad_variant_access();
    return payload.real;
}

const std::string& JsonValue::StringValue() const {
    if (storage != Storage::String) throw std::bad_variant_access();
    return *payload.text;
}

std::span<const JsonValue> JsonValue::ArrayElements() const {
    if (storage != Storage::Array) throw std::bad_variant_access();
    return {payload.elements, count};
}

std::span<const JsonMember> JsonValue::ObjectMembers() const {
    if (storage != Storage::Object) throw std::bad_variant_access();
    return {payload.members, count};
}

void JsonValue::Append(JsonValue&& element) {
    if (storage != Storage::Array) throw std::bad_variant_access();
    Elements grown;
    // Each call moves all `count` values, so building n elements this way costs on the order of n
    // squared moves.
    grown.reserve(count + size_t{1});
    for (JsonValue& old : std::span(payload.elements, count)) grown.push_back(std::move(old));
    grown.push_back(std::move(element));
    *this = TakeArray(grown);
}

void JsonValue::AddMember(std::string name, JsonValue&& value) {
    if (storage != Storage::Object) throw std::bad_variant_access();
    Members grown;
    grown.reserve(count + size_t{1});
    for (JsonMember& old : std::span(payload.members, count)) grown.push_back(std::move(old));
    grown.push_back(JsonMember{std::move(name), std::move(value)});
    *this = TakeObject(grown);
}

const JsonValue* JsonValue::Member(std::string_view name) const {
    if (storage != Storage::Object) return nullptr;
    // Linear scan in text order; AddMember allows repeated names, and then the first one is
    // returned.
    for (const JsonMember& member : std::span(payload.members, count)) {
        if (member.name == name) return &member.value;
    }
    return nullptr;
}

const JsonValue* JsonValue::Find(std::string_view dottedPath) const {
    const JsonValue* current = this;
    for (;;) {
        // Example: "runtime.name" has its point at 7, looks up "runtime", drops "runtime." and
        // then looks up "name" with no point left. An empty path or a trailing point looks up the
        // name "".
        const size_t point = dottedPath.find('.');
        current = current->Member(dottedPath.substr(0, point));
        if (current == nullptr || point == std::string_view::npos) return current;
        dottedPath.remove_prefix(point + 1);
    }
}

namespace {

std::string RealText(double value) {
    char buffer[64];
    // Scientific form without a precision gives the shortest digits that read back to the same
    // double: 100.0 gives "1e+02", 1.5 gives "1.5e+00".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    if (e == std::string::npos) return text;  // not reached: the reader makes only finite numbers
    text[e] = 'E';
    // Example: "1e+02" becomes "1E+02" and then "1.0E+02", the ".0" going in right before the E.
    if (text.find('.') == std::string::npos) text.insert(e, ".0");
    return text;
}

}  // namespace

std::string JsonValue::ToText() const {
    // Kind() folds Integer and BigInteger together, so IntegerDigits serves both, and each
    // accessor called here already matches the tag.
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
