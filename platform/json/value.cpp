/*
 * Reads values from a document stored as one block of eight-byte words, with each container
 * followed by the words it spans. Every accessor first goes through Self(), so an owner answers
 * for the first value of its block, and then decodes the low three tag bits and the fields above
 * them. Arrays step from value to value by Span(). Objects hold each member as a name text value
 * followed by its value, where Passed words either abandon a run of words or point forward to the
 * value.
 */
#include "platform/json/value.hpp"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "platform/base/errors.hpp"

namespace {

// The Atom payload in bits 3 and up: null, false, true, or a real whose double fills the following
// word. The null word is therefore Atom with payload 0.
enum AtomValue : uint64_t { NullAtom = 0, FalseAtom = 1, TrueAtom = 2, RealAtom = 3 };

}  // namespace

void JsonValue::Release() noexcept {
    // Only an owner holds a block address; every other tag is data inside some block and must not
    // be freed. Resetting to the null word makes a later Release, such as the destructor's after a
    // move, do nothing.
    if (TagOf() == Owner) std::free(reinterpret_cast<void*>(word));
    word = nullWord;
}

uint64_t JsonValue::Span() const {
    switch (TagOf()) {
    // A real is the atom word plus the raw double in the next word, hence 2.
    case Atom: return (word >> 3) == RealAtom ? 2 : 1;
    // The length word plus the bytes rounded up to whole words: 9 bytes take 1 + 16/8 = 3 words.
    case LongText: return 1 + (TextLength() + 7) / 8;
    case Array:
    case Object: return word >> spanShift;
    // A forward-pointing Passed word (bit 3 set) is a single word; an abandoned run counts its own
    // words in bits 4-63.
    case Passed: return (word & 8) != 0 ? 1 : word >> 4;
    case Owner:
    case Integer:
    case ShortText: break;
    }
    return 1;
}

const JsonValue* JsonValue::SkipPassed(const JsonValue* at, const JsonValue* end) {
    while (at != end && at->TagOf() == Passed && (at->word & 8) == 0) at += at->Span();
    return at;
}

const JsonValue& JsonValue::Resolved() const {
    // The offset in bits 4-63 is counted in words from this one.
    return TagOf() == Passed ? *(this + (word >> 4)) : *this;
}

JsonValue JsonValue::MakeBoolean(bool value) { return JsonValue(Atom | (value ? TrueAtom : FalseAtom) << 3); }

JsonValue JsonValue::MakeArray() { return JsonValue(Array | uint64_t{1} << spanShift); }

JsonValue JsonValue::MakeObject() { return JsonValue(Object | uint64_t{1} << spanShift); }

JsonKind JsonValue::Kind() const {
    const JsonValue& self = Self();
    switch (self.TagOf()) {
    case Atom:
        switch (self.word >> 3) {
        case FalseAtom:
        case TrueAtom: return JsonKind::Boolean;
        case RealAtom: return JsonKind::Real;
        default: return JsonKind::Null;
        }
    case Integer: return JsonKind::Integer;
    case ShortText: return JsonKind::String;
    // Bit 3 marks integer digits too long for the inline form, which reuse the LongText layout.
    case LongText: return (self.word & 8) != 0 ? JsonKind::Integer : JsonKind::String;
    case Array: return JsonKind::Array;
    case Object: return JsonKind::Object;
    case Owner:
    case Passed: break;
    }
    return JsonKind::Null;
}

bool JsonValue::BooleanValue() const {
    if (Kind() != JsonKind::Boolean) throw std::bad_variant_access();
    return (Self().word >> 3) == TrueAtom;
}

std::string JsonValue::IntegerDigits() const {
    const JsonValue& self = Self();
    if (self.TagOf() == LongText && (self.word & 8) != 0) return std::string(self.Bytes(), self.TextLength());
    if (self.TagOf() != Integer) throw std::bad_variant_access();
    char buffer[24];
    // The arithmetic shift drops the tag and keeps the sign: -7 is stored as (-7 << 3) | 2 = -54,
    // and -54 >> 3 gives -7. Twenty-four chars hold any 61-bit value with its sign.
    const auto value = static_cast<int64_t>(self.word) >> 3;
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

double JsonValue::RealValue() const {
    if (Kind() != JsonKind::Real) throw std::bad_variant_access();
    double value;
    // The double sits raw in the word after the atom; memcpy reads it without type punning.
    std::memcpy(&value, &Self() + 1, sizeof value);
    return value;
}

std::string_view JsonValue::StringValue() const {
    if (Kind() != JsonKind::String) throw std::bad_variant_access();
    const JsonValue& self = Self();
    return {self.Bytes(), self.TextLength()};
}

JsonElements JsonValue::ArrayElements() const {
    const JsonValue& self = Self();
    if (self.TagOf() != Array) throw std::bad_variant_access();
    // The elements run from the next word to the end of the array's span. The stored count stops
    // at countLimit, which JsonElements::size() detects.
    return JsonElements(&self + 1, &self + self.Span(), (self.word >> 3) & countLimit);
}

JsonMembers JsonValue::ObjectMembers() const {
    const JsonValue& self = Self();
    if (self.TagOf() != Object) throw std::bad_variant_access();
    return JsonMembers(&self + 1, &self + self.Span(), (self.word >> 3) & countLimit);
}

const JsonValue* JsonValue::Member(std::string_view name) const {
    if (Kind() != JsonKind::Object) return nullptr;
    for (const JsonMember member : ObjectMembers()) {
        // The first member whose name matches byte for byte wins.
        if (member.name == name) return &member.value;
    }
    return nullptr;
}

const JsonValue* JsonValue::Find(std::string_view dottedPath) const {
    const JsonValue* current = this;
    for (;;) {
        const size_t point = dottedPath.find('.');
        // Each step takes the text up to the next point, so Find("a.b") looks up "a" and then "b"
        // within it. Member returns nullptr for a non-object, which ends the walk.
        current = current->Member(dottedPath.substr(0, point));
        if (current == nullptr || point == std::string_view::npos) return current;
        dottedPath.remove_prefix(point + 1);
    }
}

namespace {

std::string RealText(double value) {
    char buffer[64];
    // With no precision given, scientific format yields the shortest digits that read back
    // exactly. For 100.0 this gives "1e+02", which the next lines turn into "1.0E+02".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    if (e == std::string::npos) return text;  // not reached: the reader makes only finite numbers
    text[e] = 'E';
    if (text.find('.') == std::string::npos) text.insert(e, ".0");
    return text;
}

}  // namespace

std::string JsonValue::ToText() const {
    switch (Kind()) {
    case JsonKind::String: return std::string(StringValue());
    case JsonKind::Integer: return IntegerDigits();
    case JsonKind::Real: return RealText(RealValue());
    case JsonKind::Boolean: return BooleanValue() ? "True" : "False";
    case JsonKind::Null: throw EConvertError("Cannot convert data from Null value");
    case JsonKind::Object: throw EConvertError("Cannot convert data from object value");
    case JsonKind::Array: throw EConvertError("Cannot convert data from array value");
    }
    return {};
}

size_t JsonElements::size() const {
    // Below the limit the stored count is exact. At the limit the true count may be larger, so the
    // elements are walked, one step each.
    if (count < JsonValue::countLimit) return count;
    size_t walked = 0;
    for (auto it = begin(); it != end(); ++it) ++walked;
    return walked;
}

const JsonValue& JsonElements::operator[](size_t index) const {
    // Walks index steps from the first element; the caller keeps index below size().
    auto it = begin();
    while (index-- > 0) ++it;
    return *it;
}

JsonMember JsonMembers::iterator::operator*() const {
    // `at` is the member's name, a text value. Its value starts right after the name's span and
    // may be a Passed word pointing further on, which Resolved follows.
    const JsonValue& value = *(at + at->Span());
    return JsonMember{std::string_view(at->Bytes(), at->TextLength()), value.Resolved()};
}

JsonMembers::iterator& JsonMembers::iterator::operator++() {
    const JsonValue* value = at + at->Span();
    // Skips the name and the value's word, then any abandoned runs, so `at` lands on the next name
    // or on `end`.
    at = JsonValue::SkipPassed(value + value->Span(), end);
    return *this;
}

size_t JsonMembers::size() const {
    // As in JsonElements::size(), the elements are walked only once the stored count has reached
    // the limit.
    if (count < JsonValue::countLimit) return count;
    size_t walked = 0;
    for (auto it = begin(); it != end(); ++it) ++walked;
    return walked;
}

JsonMember JsonMembers::operator[](size_t index) const {
    auto it = begin();
    while (index-- > 0) ++it;
    return *it;
}
