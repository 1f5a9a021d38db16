#pragma once
// A parsed JSON document. A value owns everything below it; members keep the order in which
// the text gave them. Values are moved, never copied, and a value nested a million levels
// deep is released without recursion.
//
//     std::optional<JsonValue> document = ReadJson(R"({"runtime": {"name": "Steam", "n": 7}})");
//     document->Find("runtime.name")->ToText();  // "Steam"
//     document->Find("runtime.n")->ToText();     // "7"

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct JsonMember;

enum class JsonKind { Null, Boolean, Integer, Real, String, Array, Object };

// Sixteen bytes: a kind and either the value itself (a boolean, a real, an integer that fits
// 64 bits) or a pointer to what it owns. Large documents are mostly arrays of small values, and
// these are the bulk of a document's memory and of the time spent moving it into place. An
// array or object owns one block of exactly its elements or members, with their count kept
// here, so an empty one owns nothing and one of one element costs that element alone: a
// document nested a million arrays deep is a million values.
class JsonValue {
public:
    using Elements = std::vector<JsonValue>;
    using Members = std::vector<JsonMember>;

    JsonValue() noexcept {}  // null
    static JsonValue MakeBoolean(bool value);
    // `digits` is an optional "-" and decimal digits, of any length; leading zeros are dropped
    // and "-0" becomes "0": MakeInteger("-007").ToText() == "-7".
    static JsonValue MakeInteger(std::string_view digits);
    static JsonValue MakeReal(double value);
    static JsonValue MakeString(std::string text);
    static JsonValue MakeArray();
    static JsonValue MakeArray(Elements elements);
    static JsonValue MakeObject();
    static JsonValue MakeObject(Members members);
    // An array or object of the values given, moved out of their places, which keep null
    // values (and empty names). Raises std::length_error past 2^32 - 1 of them.
    static JsonValue TakeArray(std::span<JsonValue> elements);
    static JsonValue TakeObject(std::span<JsonMember> members);
    // The same from the end of a double-ended queue, from `first` on, which then ends there.
    static JsonValue TakeObject(std::deque<JsonMember>& members, size_t first);

    JsonValue(JsonValue&& other) noexcept : storage(other.storage), count(other.count), payload(other.payload) {
        other.storage = Storage::Null;
    }
    JsonValue& operator=(JsonValue&& other) noexcept {
        if (this != &other) {
            Release();
            storage = other.storage;
            count = other.count;
            payload = other.payload;
            other.storage = Storage::Null;
        }
        return *this;
    }
    JsonValue(const JsonValue&) = delete;
    JsonValue& operator=(const JsonValue&) = delete;
    ~JsonValue();

    JsonKind Kind() const;

    // The content of a value of the matching kind; asking a value of another kind for it is a
    // programming error (std::bad_variant_access).
    bool BooleanValue() const;
    std::string IntegerDigits() const;  // exact, also beyond 64 bits
    double RealValue() const;
    const std::string& StringValue() const;
    std::span<const JsonValue> ArrayElements() const;
    std::span<const JsonMember> ObjectMembers() const;

    // Building by hand: an element at the end of an array, a member at the end of an object.
    // Each call moves the whole container into a block one larger, so this is for small
    // values; the reader makes each container once. Names are not checked for repeats here;
    // the reader does that.
    void Append(JsonValue&& element);
    void AddMember(std::string name, JsonValue&& value);

    // The value of this object's member named exactly `name` (bytes, letter case included);
    // nullptr when this is no object or has no such member.
    const JsonValue* Member(std::string_view name) const;

    // Follows a dotted path through nested objects: Find("runtime.name") is the member "name"
    // of the object held by the member "runtime" of this object. nullptr when any step is no
    // object or lacks the member, so a member whose own name holds a point is never found.
    const JsonValue* Find(std::string_view dottedPath) const;

    // The value as text: a string as it is; an integer in decimal with "-" before a negative
    // one; a real number in exponent notation, the shortest digits that read back to the same
    // double (1.5 -> "1.5E+00", 100.0 -> "1.0E+02", 2e-7 -> "2.0E-07"); "True" or "False".
    // Raises EConvertError "Cannot convert data from Null value" (and "... from object
    // value", "... from array value") for the kinds that have no text.
    std::string ToText() const;

private:
    // The kinds from BigInteger on own memory on the heap (an empty container excepted).
    enum class Storage : uint8_t { Null, Boolean, Integer, Real, BigInteger, String, Array, Object };
    union Payload {
        bool boolean;
        int64_t integer;
        double real;
        std::string* text;     // a string, or the digits of an integer past 64 bits
        JsonValue* elements;   // `count` of them; nullptr when there are none
        JsonMember* members;   // likewise
    };
    Storage storage = Storage::Null;
    uint32_t count = 0;  // of an array's elements or an object's members
    Payload payload{};

    void Release() noexcept {
        if (storage >= Storage::BigInteger) ReleaseOwned();
    }
    void ReleaseOwned() noexcept;
    // Releases this container alone: the children that own memory are moved to the end of
    // `out` first, in their order; the others go with it. Nothing for other kinds.
    void TakeOwningChildren(std::vector<JsonValue>& out) noexcept;
};

struct JsonMember {
    std::string name;
    JsonValue value;
};
