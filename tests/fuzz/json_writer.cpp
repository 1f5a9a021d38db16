#include "tests/fuzz/json_writer.hpp"

#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace {

void WriteString(std::string& out, const std::string& text) {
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
    case JsonKind::Real: {
        char buffer[64];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, value.RealValue(), std::chars_format::scientific);
        out.append(buffer, result.ptr);
        break;
    }
    case JsonKind::String: WriteString(out, value.StringValue()); break;
    case JsonKind::Array: out += "[]"; break;   // only empty ones come here
    case JsonKind::Object: out += "{}"; break;
    }
}

size_t ChildCount(const JsonValue& value) {
    if (value.Kind() == JsonKind::Array) return value.ArrayElements().size();
    if (value.Kind() == JsonKind::Object) return value.ObjectMembers().size();
    return 0;
}

}  // namespace

std::string WriteStandardJson(const JsonValue& document) {
    struct Open {
        const JsonValue* container;
        size_t next;
    };
    std::vector<Open> open;
    std::string out;
    const JsonValue* value = &document;
    for (;;) {
        if (ChildCount(*value) > 0) {
            out += value->Kind() == JsonKind::Array ? '[' : '{';
            open.push_back({value, 0});
        } else {
            WriteScalar(out, *value);
        }
        // Close what is complete, then step to the next child.
        for (;;) {
            if (open.empty()) return out;
            Open& innermost = open.back();
            const bool isObject = innermost.container->Kind() == JsonKind::Object;
            if (innermost.next == ChildCount(*innermost.container)) {
                out += isObject ? '}' : ']';
                open.pop_back();
                continue;
            }
            if (innermost.next > 0) out += ',';
            if (isObject) {
                const JsonMember& member = innermost.container->ObjectMembers()[innermost.next];
                WriteString(out, member.name);
                out += ':';
                value = &member.value;
            } else {
                value = &innermost.container->ArrayElements()[innermost.next];
            }
            ++innermost.next;
            break;
        }
    }
}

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
            if (a->IntegerDigits() != b->IntegerDigits()) return false;
            break;
        case JsonKind::Real: {
            const double x = a->RealValue(), y = b->RealValue();
            if (std::memcmp(&x, &y, sizeof x) != 0) return false;
            break;
        }
        case JsonKind::String:
            if (a->StringValue() != b->StringValue()) return false;
            break;
        case JsonKind::Array: {
            const auto& x = a->ArrayElements();
            const auto& y = b->ArrayElements();
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i) pending.emplace_back(&x[i], &y[i]);
            break;
        }
        case JsonKind::Object: {
            const auto& x = a->ObjectMembers();
            const auto& y = b->ObjectMembers();
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i) {
                if (x[i].name != y[i].name) return false;
                pending.emplace_back(&x[i].value, &y[i].value);
            }
            break;
        }
        }
    }
    return true;
}
