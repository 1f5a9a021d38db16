#include "platform/json/document_writer.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace {

constexpr uint64_t realAtom = 3;
constexpr uint64_t spanLimit = uint64_t{1} << 37;

}  // namespace

JsonDocumentWriter::JsonDocumentWriter(size_t textSize) : capacity(textSize + 2) {
    // Untouched, the block costs address space only: pages become memory as values fill them.
    block = static_cast<JsonValue*>(std::malloc(capacity * sizeof(JsonValue)));
    if (block == nullptr) throw std::bad_alloc();
}

JsonDocumentWriter::~JsonDocumentWriter() { std::free(static_cast<void*>(block)); }

void JsonDocumentWriter::Grow(size_t words) {
    // Not reached by the readers, whose text bounds the words; a guard for hand-built ones.
    const size_t grown = std::max(capacity * 2, size + words);
    void* moved = std::realloc(static_cast<void*>(block), grown * sizeof(JsonValue));
    if (moved == nullptr) throw std::bad_alloc();
    block = static_cast<JsonValue*>(moved);
    capacity = grown;
}

void JsonDocumentWriter::Null() { Put(JsonValue::nullWord); }

void JsonDocumentWriter::Boolean(bool value) { Put(JsonValue::MakeBoolean(value).word); }

void JsonDocumentWriter::Integer(std::string_view digits) {
    if (Skipped()) return;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    const size_t first = digits.find_first_not_of('0');
    digits = first == std::string_view::npos ? std::string_view() : digits.substr(first);
    if (digits.size() <= 18) {  // below 10^18, inside the 61 bits the value holds
        int64_t value = 0;
        for (const char digit : digits) value = value * 10 + (digit - '0');
        Put(static_cast<uint64_t>(negative ? -value : value) << 3 | JsonValue::Integer);
        return;
    }
    std::string text = negative ? "-" : "";
    text += digits;
    const size_t at = size;
    WriteText(text, true);
    Completed(at);
}

void JsonDocumentWriter::Real(double value) {
    if (Skipped()) return;
    const size_t at = size;
    JsonValue* header = Take(2);
    new (header) JsonValue(realAtom << 3 | JsonValue::Atom);
    std::memcpy(static_cast<void*>(header + 1), &value, sizeof value);
    Completed(at);
}

void JsonDocumentWriter::WriteText(std::string_view text, bool digits) {
    if (text.size() <= 7 && !digits) {
        uint64_t word = text.size() << 3 | JsonValue::ShortText;
        std::memcpy(reinterpret_cast<char*>(&word) + 1, text.data(), text.size());
        new (Take(1)) JsonValue(word);
        return;
    }
    const size_t words = 1 + (text.size() + 7) / 8;
    JsonValue* header = Take(words);
    new (header) JsonValue(text.size() << 4 | (digits ? 8 : 0) | JsonValue::LongText);
    std::memset(static_cast<void*>(header + words - 1), 0, sizeof(JsonValue));
    std::memcpy(static_cast<void*>(header + 1), text.data(), text.size());
}

void JsonDocumentWriter::String(std::string_view text) {
    if (Skipped()) return;
    const size_t at = size;
    WriteText(text, false);
    Completed(at);
}

void JsonDocumentWriter::Copy(const JsonValue& value) {
    if (Skipped()) return;
    const size_t at = size;
    const auto words = static_cast<size_t>(value.Span());
    std::memcpy(static_cast<void*>(Take(words)), &value, words * sizeof(JsonValue));
    Completed(at);
}

void JsonDocumentWriter::Name(std::string_view name) {
    pendingName = size;
    WriteText(name, false);
}

// While open, a container's word holds where its parent stands (plus one; 0 for none) and, in
// an object, how many words back its own name begins; Close() puts its count and span there.
void JsonDocumentWriter::OpenArray() { Open(JsonValue::Array); }

void JsonDocumentWriter::OpenObject() { Open(JsonValue::Object); }

void JsonDocumentWriter::Open(uint64_t tag) {
    const size_t at = size;
    const bool inObject = depth > 0 && InnermostIsObject();
    const size_t nameDistance = inObject ? at - pendingName : 0;
    if (nameDistance > JsonValue::countLimit) throw std::length_error("JSON member name too long");
    ++depth;
    if (discarding) {
        after.push_back(tag == JsonValue::Object);
        if (tag == JsonValue::Array) {
            // In an object the array stands as one word, which remembers where its name is;
            // whatever it holds is gone by the time it closes, so that word is then the last.
            if (inObject) new (Take(1)) JsonValue(uint64_t{nameDistance} << 3 | JsonValue::Integer);
            return;
        }
    }
    const uint64_t parent = innermost == none ? 0 : innermost + 1;
    new (Take(1)) JsonValue(tag | nameDistance << 3 | parent << JsonValue::spanShift);
    innermost = at;
}

void JsonDocumentWriter::CloseDiscarded() {
    const bool object = after.back();
    after.pop_back();
    --depth;
    const bool inObject = depth > 0 && InnermostIsObject();
    if (!object) {
        if (inObject) lastName = size - 1 - (block[size - 1].word >> 3);
        return;
    }
    const size_t at = innermost;
    const size_t nameDistance = (block[at].word >> 3) & JsonValue::countLimit;
    innermost = static_cast<size_t>((block[at].word >> JsonValue::spanShift) - 1);
    if (!indexes.empty() && indexes.back().object == at) indexes.pop_back();
    size = at;  // all it held is released
    if (inObject) {
        new (Take(1)) JsonValue(JsonValue::nullWord);
        lastName = at - nameDistance;
    }
}

void JsonDocumentWriter::Close() {
    if (!after.empty()) return CloseDiscarded();
    --depth;
    const size_t at = innermost;
    JsonValue& container = block[at];
    const uint64_t tag = container.word & JsonValue::tagMask;
    const size_t nameDistance = (container.word >> 3) & JsonValue::countLimit;
    const uint64_t parent = container.word >> JsonValue::spanShift;

    const JsonValue* end = block + size;
    size_t count = 0;
    if (tag == JsonValue::Array) {
        for (const JsonValue* child = &container + 1; child != end; child += child->Span()) ++count;
    } else {
        for (const JsonValue* name = JsonValue::SkipPassed(&container + 1, end); name != end; ++count) {
            const JsonValue* value = name + name->Span();
            name = JsonValue::SkipPassed(value + value->Span(), end);
        }
    }
    const uint64_t span = size - at;
    if (span >= spanLimit) throw std::length_error("JSON document too large");
    container.word = tag | std::min<uint64_t>(count, JsonValue::countLimit) << 3 | span << JsonValue::spanShift;

    if (!indexes.empty() && indexes.back().object == at) indexes.pop_back();
    innermost = parent == 0 ? none : static_cast<size_t>(parent - 1);
    lastValue = at;
    if (depth > 0 && InnermostIsObject()) lastName = at - nameDistance;
}

std::string_view JsonDocumentWriter::NameAt(size_t at) const {
    return {block[at].Bytes(), block[at].TextLength()};
}

std::string_view JsonDocumentWriter::LastName() const { return NameAt(lastName); }

// A slot holds a name's position less the object's in its low bits and, above them, the top
// bits of the name's hash, so that a probe past another name seldom reads that name.
JsonDocumentWriter::NameIndex::NameIndex(size_t object, size_t reach) : object(object) {
    while (positionBits < 32 && (uint64_t{1} << positionBits) <= reach) ++positionBits;
    if ((uint64_t{1} << positionBits) <= reach) throw std::length_error("JSON object too large");
}

size_t JsonDocumentWriter::FindInIndex(const NameIndex& index, std::string_view name, size_t hash) const {
    const size_t mask = index.slots.size() - 1;
    const uint32_t tag = index.Tag(hash);
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t entry = index.slots[slot];
        if (entry == 0) return 0;
        if ((entry & ~index.PositionMask()) == tag) {
            const size_t at = index.object + (entry & index.PositionMask());
            if (NameAt(at) == name) return at;
        }
    }
}

void JsonDocumentWriter::Insert(NameIndex& index, size_t name, size_t hash) {
    if ((index.used + 1) * 4 > index.slots.size() * 3) {
        // The members before this one, again, in the order they stand: their names are read
        // one after the other rather than from wherever the old slots point.
        index.slots.assign(std::max<size_t>(32, index.slots.size() * 2), 0);
        index.used = 0;
        const JsonValue* last = block + name;
        for (const JsonValue* at = JsonValue::SkipPassed(block + index.object + 1, last); at != last;) {
            const auto earlier = static_cast<size_t>(at - block);
            Insert(index, earlier, std::hash<std::string_view>()(NameAt(earlier)));
            const JsonValue* value = at + at->Span();
            at = JsonValue::SkipPassed(value + value->Span(), last);
        }
    }
    const size_t mask = index.slots.size() - 1;
    size_t slot = hash & mask;
    while (index.slots[slot] != 0) slot = (slot + 1) & mask;
    index.slots[slot] = index.Tag(hash) | static_cast<uint32_t>(name - index.object);
    ++index.used;
}

size_t JsonDocumentWriter::Repeated() {
    constexpr size_t indexFrom = 16;
    const size_t object = innermost;
    const std::string_view name = LastName();
    if (!indexes.empty() && indexes.back().object == object) {
        NameIndex& index = indexes.back();
        const size_t hash = std::hash<std::string_view>()(name);
        const size_t earlier = FindInIndex(index, name, hash);
        if (earlier == 0) Insert(index, lastName, hash);
        return earlier;
    }
    const JsonValue* last = block + lastName;
    size_t members = 0;
    for (const JsonValue* at = JsonValue::SkipPassed(block + object + 1, last); at != last; ++members) {
        if (NameAt(static_cast<size_t>(at - block)) == name) return static_cast<size_t>(at - block);
        const JsonValue* value = at + at->Span();
        at = JsonValue::SkipPassed(value + value->Span(), last);
    }
    if (members + 1 >= indexFrom) {
        // No member can stand past the block's end.
        NameIndex index(object, capacity - object);
        const JsonValue* end = block + size;
        for (const JsonValue* at = JsonValue::SkipPassed(block + object + 1, end); at != end;) {
            const auto name = static_cast<size_t>(at - block);
            Insert(index, name, std::hash<std::string_view>()(NameAt(name)));
            const JsonValue* value = at + at->Span();
            at = JsonValue::SkipPassed(value + value->Span(), end);
        }
        indexes.push_back(std::move(index));
    }
    return 0;
}

void JsonDocumentWriter::KeepLastValue(size_t earlier) {
    // The earlier member's value becomes a pointer on to the last value, and what it held is
    // passed over; the last member is passed over whole, its value still read through that.
    const size_t value = earlier + static_cast<size_t>(block[earlier].Span());
    JsonValue& old = block[value];
    const uint64_t forward = (lastValue - value) << 4 | 8 | JsonValue::Passed;
    if (old.TagOf() == JsonValue::Passed) {
        old.word = forward;
    } else {
        const uint64_t span = old.Span();
        old.word = forward;
        if (span > 1) block[value + 1].word = (span - 1) << 4 | JsonValue::Passed;
    }
    const uint64_t lastEnd = lastValue + block[lastValue].Span();
    block[lastName].word = (lastEnd - lastName) << 4 | JsonValue::Passed;
}

JsonValue JsonDocumentWriter::Finish() {
    if (discarding) throw std::logic_error("a discarded JSON document has no value");
    if (size == 1) return JsonValue(block[0].word);
    // Handing back the unwritten end keeps the block where it is.
    void* kept = std::realloc(static_cast<void*>(block), size * sizeof(JsonValue));
    if (kept != nullptr) block = static_cast<JsonValue*>(kept);
    JsonValue document(reinterpret_cast<uint64_t>(block));
    block = nullptr;
    return document;
}
