/*
 * Writes a parsed JsonValue back as strict JSON and compares two documents value by value, both
 * driven by an explicit stack instead of recursion. WriteStandardJson alternates two steps: it
 * emits the current value (an opening bracket for a non-empty container, the whole text for
 * anything else), then closes every finished container and moves to the next child. Empty
 * containers go through WriteScalar as "[]" or "{}". The fuzz round trip relies on both functions:
 * text from WriteStandardJson must read back into a document that SameDocument accepts.
 */
#include "tests/fuzz/json_writer.hpp"

#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Only the quote, the backslash and bytes below 0x20 are escaped; bytes from 0x80 up pass through
// untouched, so the string keeps whatever UTF-8 the reader stored.
void WriteString(std::string& out, std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

void WriteScalar(std::string& out, const JsonValue& value) {
    switch (value.Kind()) {
    case JsonKind::Null: out += "null"; break;
    case JsonKind::Boolean: out += value.BooleanValue() ? "true" : "false"; break;
    case JsonKind::Integer: out += value.IntegerDigits(); break;
    // With a format but no precision, std::to_chars writes the shortest digits that read back to
    // the same double, which is what lets the round trip compare reals bit for bit.
    case JsonKind::Real: {
        char buffer[64];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, value.RealValue(), std::chars_format::scientific);
        out.append(buffer, result.ptr);
        break;
    }
    case JsonKind::String: WriteString(out, value.StringValue()); break;
    // Non-empty containers are opened by WriteStandardJson and never reach here, because
    // HasChildren sends them there first.
    case JsonKind::Array: out += "[]"; break;   // only empty ones come here
    case JsonKind::Object: out += "{}"; break;
    }
}

bool HasChildren(const JsonValue& value) {
    if (value.Kind() == JsonKind::Array) return !value.ArrayElements().empty();
    if (value.Kind() == JsonKind::Object) return !value.ObjectMembers().empty();
    return false;
}

}  // namespace

std::string WriteStandardJson(const JsonValue& document) {
    // The open containers with where their next child stands; the steps are those of the
    // document's own iterators, so that a long array costs no more than its length.
    struct Open {
        bool isObject;
        bool first;
        JsonElements::iterator element, elementsEnd;
        JsonMembers::iterator member, membersEnd;
    };
    std::vector<Open> open;
    std::string out;
    const JsonValue* value = &document;
    for (;;) {
        // A container is pushed with its iterators at the first child; its children are written on
        // later turns of the outer loop.
        if (HasChildren(*value)) {
            if (value->Kind() == JsonKind::Array) {
                out += '[';
                const JsonElements elements = value->ArrayElements();
                open.push_back({false, true, elements.begin(), elements.end(), {}, {}});
            } else {
                out += '{';
                const JsonMembers members = value->ObjectMembers();
                open.push_back({true, true, {}, {}, members.begin(), members.end()});
            }
        } else {
            WriteScalar(out, *value);
        }
        // Close what is complete, then step to the next child.
        for (;;) {
            // The stack empties only after the outermost container closes, or at once when the
            // document is a scalar or an empty container.
            if (open.empty()) return out;
            Open& innermost = open.back();
            if (innermost.isObject ? innermost.member == innermost.membersEnd
                                   : innermost.element == innermost.elementsEnd) {
                out += innermost.isObject ? '}' : ']';
                open.pop_back();
                continue;
            }
            // first is cleared once the first child has been written, so a comma goes before every
            // child except the first.
            if (!innermost.first) out += ',';
            innermost.first = false;
            if (innermost.isObject) {
                // The iterator is advanced here so that the next visit to this container starts at
                // the following member.
                const JsonMember member = *innermost.member++;
                WriteString(out, member.name);
                out += ':';
                value = &member.value;
            } else {
                value = &*innermost.element++;
            }
            break;
        }
    }
}
// Pairs wait on a worklist, so nesting depth costs heap rather than call stack, and the first
// difference found returns false.
bool SameDocument(const JsonValue& left, const JsonValue& right) {
    std::vector<std::pair<const JsonValue*, const JsonValue*>> pending{{&left, &right}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        if (a->Kind() != b->Kind()) return false;
        switch (a->Kind()) {
        case JsonKind::Null: break;
        case JsonKind::Boolean:
            if (a->BooleanValue() != b->BooleanValue()) return false;
            break;
        case JsonKind::Integer:
            // Integers are compared as their digit text, so values too large for any machine
            // integer still compare exactly.
            if (a->IntegerDigits() != b->IntegerDigits()) return false;
            break;
        case JsonKind::Real: {
            const double x = a->RealValue(), y = b->RealValue();
            // Comparing the bytes tells -0.0 from 0.0 and counts a NaN equal to itself when its
            // bits match, unlike ==.
            if (std::memcmp(&x, &y, sizeof x) != 0) return false;
            break;
        }
        case JsonKind::String:
            if (a->StringValue() != b->StringValue()) return false;
            break;
        case JsonKind::Array: {
            const JsonElements x = a->ArrayElements(), y = b->ArrayElements();
            if (x.size() != y.size()) return false;
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) pending.emplace_back(&*i, &*j);
            break;
        }
        case JsonKind::Object: {
            const JsonMembers x = a->ObjectMembers(), y = b->ObjectMembers();
            // Members are paired by position, so the same members in another order count as a
            // different document.
            if (x.size() != y.size()) return false;
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
                const JsonMember p = *i, q = *j;
                if (p.name != q.name) return false;
                pending.emplace_back(&p.value, &q.value);
            }
            break;
        }
        }
    }
    return true;
}
