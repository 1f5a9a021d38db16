#pragma once
// A parsed JSON document. A value owns everything below it; members keep the order in which
// the text gave them. Values are moved, never copied.
//
//     std::optional<JsonValue> document = ReadJson(R"({"runtime": {"name": "Steam", "n": 7}})");
//     document->Find("runtime.name")->ToText();  // "Steam"
//     document->Find("runtime.n")->ToText();     // "7"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

enum class JsonKind { Null, Boolean, Integer, Real, String, Array, Object };

class JsonElements;
class JsonMembers;

// Eight bytes. A document is one block of these in the order of its text, each container
// followed by all it holds and knowing how far that reaches: no value owns a block of its own,
// so a document costs its values and nothing for their nesting, and releasing it is one call.
// Small values (null, booleans, integers of up to 18 digits, strings of up to 7 bytes) live in
// the value itself; longer strings and digits take the words after it, a real number one.
// A value that owns a document holds the block's address instead.
class JsonValue {
public:
    JsonValue() noexcept {}  // null
    static JsonValue MakeBoolean(bool value);
    // `digits` is an optional "-" and decimal digits, of any length; leading zeros are dropped
    // and "-0" becomes "0": MakeInteger("-007").ToText() == "-7".
    static JsonValue MakeInteger(std::string_view digits);
    static JsonValue MakeReal(double value);
    static JsonValue MakeString(std::string_view text);
    static JsonValue MakeArray();
    static JsonValue MakeObject();

    JsonValue(JsonValue&& other) noexcept : word(other.word) { other.word = nullWord; }
    JsonValue& operator=(JsonValue&& other) noexcept {
        if (this != &other) {
            Release();
            word = other.word;
            other.word = nullWord;
        }
        return *this;
    }
    JsonValue(const JsonValue&) = delete;
    JsonValue& operator=(const JsonValue&) = delete;
    ~JsonValue() { Release(); }

    JsonKind Kind() const;

    // The content of a value of the matching kind; asking a value of another kind for it is a
    // programming error (std::bad_variant_access). Views and references stay valid while the
    // document does.
    bool BooleanValue() const;
    std::string IntegerDigits() const;  // exact, also beyond 64 bits
    double RealValue() const;
    std::string_view StringValue() const;
    JsonElements ArrayElements() const;
    JsonMembers ObjectMembers() const;

    // Building by hand: an element at the end of an array, a member at the end of an object.
    // Each call copies the whole container into a block one larger, so this is for small
    // values; the readers write each document once. Names are not checked for repeats here.
    void Append(JsonValue&& element);
    void AddMember(std::string_view name, JsonValue&& value);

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
    friend class JsonDocumentWriter;
    friend class JsonElements;
    friend class JsonMembers;

    // The low three bits of `word`. An owner's word is the block's address, which is aligned,
    // so its tag is 0.
    enum Tag : uint64_t {
        Owner = 0,
        Atom = 1,        // null, false, true, or a real number in the next word
        Integer = 2,     // signed, in the upper 61 bits
        ShortText = 3,   // up to 7 bytes in the value's own bytes 1 to 7, the length in bits 3-5
        LongText = 4,    // the length in the upper 60 bits, the bytes in the next words; bit 3
                         // set for the digits of an integer past 18 of them
        Array = 5,       // the number of values (held to 2^24 - 1) in bits 3-26, the words
        Object = 6,      // it spans, itself included, in bits 27-63
        Passed = 7,      // words a reader left behind: bit 3 clear, an abandoned value of as
                         // many words as bits 4-63 say; set, an object member's value that
                         // stands that many words further on
    };
    static constexpr uint64_t nullWord = Atom;
    static constexpr uint64_t tagMask = 7;
    static constexpr unsigned spanShift = 27;
    static constexpr uint64_t countLimit = (uint64_t{1} << 24) - 1;

    explicit JsonValue(uint64_t word) noexcept : word(word) {}

    Tag TagOf() const { return static_cast<Tag>(word & tagMask); }
    // The value itself: for an owner the first value of its block.
    const JsonValue& Self() const {
        return TagOf() == Owner ? *reinterpret_cast<const JsonValue*>(word) : *this;
    }
    // The words this value takes, itself included. Not for owners.
    uint64_t Span() const;
    // Past the Passed values that abandon words from here, up to `end`.
    static const JsonValue* SkipPassed(const JsonValue* at, const JsonValue* end);
    // A member's value as it stands at `this`, following a Passed value that stands for it.
    const JsonValue& Resolved() const;
    const char* Bytes() const { return reinterpret_cast<const char*>(this) + (TagOf() == ShortText ? 1 : 8); }
    size_t TextLength() const { return TagOf() == ShortText ? (word >> 3) & 7 : word >> 4; }

    void Release() noexcept;

    uint64_t word = nullWord;
};

static_assert(sizeof(JsonValue) == 8 && std::endian::native == std::endian::little);

// One member of an object: views into the document.
struct JsonMember {
    std::string_view name;
    const JsonValue& value;
};

// The elements of an array, in order. Iterating is a step per element whatever it holds; size()
// is the count the array keeps, and operator[] walks from the first.
class JsonElements {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = JsonValue;
        using difference_type = std::ptrdiff_t;
        using pointer = const JsonValue*;
        using reference = const JsonValue&;
        iterator() = default;
        explicit iterator(const JsonValue* at) : at(at) {}
        const JsonValue& operator*() const { return *at; }
        const JsonValue* operator->() const { return at; }
        iterator& operator++() {
            at += at->Span();
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator&) const = default;

    private:
        const JsonValue* at = nullptr;
    };

    JsonElements(const JsonValue* first, const JsonValue* end, size_t count) : first(first), last(end), count(count) {}
    iterator begin() const { return iterator(first); }
    iterator end() const { return iterator(last); }
    size_t size() const;
    bool empty() const { return first == last; }
    const JsonValue& front() const { return *first; }
    const JsonValue& operator[](size_t index) const;

private:
    const JsonValue* first;
    const JsonValue* last;
    size_t count;
};

// The members of an object, in order, as JsonMember views; otherwise as JsonElements.
class JsonMembers {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = JsonMember;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = JsonMember;
        iterator() = default;
        iterator(const JsonValue* at, const JsonValue* end) : at(at), end(end) {}
        JsonMember operator*() const;
        iterator& operator++();
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator&) const = default;

    private:
        const JsonValue* at = nullptr;  // the member's name
        const JsonValue* end = nullptr;
    };

    JsonMembers(const JsonValue* first, const JsonValue* end, size_t count) : first(first), last(end), count(count) {}
    iterator begin() const { return iterator(first, last); }
    iterator end() const { return iterator(last, last); }
    size_t size() const;
    bool empty() const { return first == last; }
    JsonMember front() const { return *begin(); }
    JsonMember operator[](size_t index) const;

private:
    const JsonValue* first;
    const JsonValue* last;
    size_t count;
};
