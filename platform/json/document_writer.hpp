#pragma once
// Writes a document in the order of its text, for the readers: each value goes into the
// innermost open container, and after Name() into the innermost open object.
//
//     JsonDocumentWriter writer(text.size());
//     writer.OpenObject(); writer.Name("n"); writer.Integer("7"); writer.Close();
//     JsonValue document = writer.Finish();  // {"n": 7}
//
// The document's block is taken once, as large as `textSize` bytes of text can need (no value
// takes less than a byte of it); the system gives memory only to the part written, and Finish
// hands back the rest. Open containers are chained through their own words, so open depth
// costs nothing beyond the values themselves. Calling these out of order (a member without a
// name, closing what is not open) is a programming error.
//
// A text that opens more containers than it has bytes left to close them cannot give a
// document; the reader reads on for the error only. Discard() then keeps no more than that
// reading needs: the kind of each container opened from then on, one bit for an array, and the
// open objects with their members' names (a value as one word), each object released when it
// closes.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "platform/json/value.hpp"

class JsonDocumentWriter {
public:
    explicit JsonDocumentWriter(size_t textSize);
    ~JsonDocumentWriter();
    JsonDocumentWriter(const JsonDocumentWriter&) = delete;
    JsonDocumentWriter& operator=(const JsonDocumentWriter&) = delete;

    void Null();
    void Boolean(bool value);
    // As JsonValue::MakeInteger.
    void Integer(std::string_view digits);
    void Real(double value);
    void String(std::string_view text);
    // A copy of a value of another document.
    void Copy(const JsonValue& value);

    void OpenArray();
    void OpenObject();
    void Name(std::string_view name);
    void Close();

    bool AnyOpen() const { return depth > 0; }
    bool InnermostIsObject() const {
        return after.empty() ? block[innermost].TagOf() == JsonValue::Object : after.back();
    }
    size_t Depth() const { return depth; }

    void Discard() { discarding = true; }
    bool Discarding() const { return discarding; }

    // After a member's value is complete: the name of that member, and where in its object the
    // same name stands before it (Repeated() == 0 when it does not). Objects of many members are
    // searched through an index, so that a huge object is not checked in quadratic time.
    std::string_view LastName() const;
    size_t Repeated();
    // jsoncpp's rule: the member at `earlier` (as Repeated() gave it) takes the last member's
    // value, and the last member goes.
    void KeepLastValue(size_t earlier);

    // The document: its first value, once every container is closed.
    JsonValue Finish();

private:
    static constexpr size_t none = SIZE_MAX;
    struct NameIndex {
        NameIndex(size_t object, size_t reach);
        uint32_t PositionMask() const { return static_cast<uint32_t>((uint64_t{1} << positionBits) - 1); }
        uint32_t Tag(size_t hash) const {
            return positionBits == 32 ? 0 : static_cast<uint32_t>(hash >> (sizeof(size_t) * 8 - (32 - positionBits))) << positionBits;
        }

        size_t object;
        unsigned positionBits = 1;
        std::vector<uint32_t> slots;  // 0 for none
        size_t used = 0;
    };

    JsonValue* block = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    size_t innermost = none;  // the innermost open container in the block
    size_t depth = 0;         // of open containers
    bool discarding = false;
    std::vector<bool> after;  // while discarding, the containers opened since: objects true
    size_t pendingName = 0;   // of the member whose value comes next, in the innermost object
    size_t lastName = 0;      // of the member whose value was written last, in an object
    size_t lastValue = 0;
    std::vector<NameIndex> indexes;  // for the open objects that have grown large

    // While discarding, an array's values are not kept.
    bool Skipped() const { return !after.empty() && !after.back(); }
    JsonValue* Take(size_t words) {
        if (capacity - size < words) Grow(words);
        JsonValue* at = block + size;
        size += words;
        return at;
    }
    void Grow(size_t words);
    void Put(uint64_t word) {
        if (Skipped()) return;
        const size_t at = size;
        new (Take(1)) JsonValue(word);
        Completed(at);
    }
    void Completed(size_t value) {
        lastValue = value;
        if (depth > 0 && InnermostIsObject()) lastName = pendingName;
    }
    void CloseDiscarded();
    void WriteText(std::string_view text, bool digits);
    void Open(uint64_t tag);
    std::string_view NameAt(size_t at) const;
    void Insert(NameIndex& index, size_t name, size_t hash);
    size_t FindInIndex(const NameIndex& index, std::string_view name, size_t hash) const;
};
