/*
 * Finds the level attribute of a requestedExecutionLevel element by scanning the manifest's text.
 * Comments are cut out first, each occurrence of the name is checked to stand as an element's own
 * name, and the attribute text up to the next '>' is scanned for "level". The first element that
 * passes the check decides the result, even when it has no level.
 */
#include "platform/binary/app_manifest.hpp"

namespace {

constexpr std::string_view element = "requestedExecutionLevel";

std::string WithoutComments(std::string_view text) {
    std::string kept;
    for (size_t pos = 0; pos < text.size();) {
        // An unclosed comment drops everything after its "<!--". When no comment is left, substr
        // takes the rest of the text, since npos - pos reaches past its end.
        const size_t open = text.find("<!--", pos);
        kept += text.substr(pos, open - pos);
        if (open == std::string_view::npos) break;
        const size_t close = text.find("-->", open + 4);
        if (close == std::string_view::npos) break;
        pos = close + 3;
    }
    return kept;
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of attribute `name` in the tag's attribute text (what follows the element's name
// up to its '>').
std::string Attribute(std::string_view tag, std::string_view name) {
    size_t pos = 0;
    while (pos < tag.size()) {
        while (pos < tag.size() && !IsNameCharacter(tag[pos])) ++pos;
        const size_t nameBegin = pos;
        while (pos < tag.size() && IsNameCharacter(tag[pos])) ++pos;
        const std::string_view attribute = tag.substr(nameBegin, pos - nameBegin);
        while (pos < tag.size() && IsSpace(tag[pos])) ++pos;
        // A name without "=" after it is no attribute, and the scan goes on after the name.
        if (pos >= tag.size() || tag[pos] != '=') continue;
        ++pos;
        while (pos < tag.size() && IsSpace(tag[pos])) ++pos;
        if (pos >= tag.size() || (tag[pos] != '"' && tag[pos] != '\'')) continue;
        // The value ends at the next quote of the same kind, so the other kind may appear inside
        // it. An unclosed value ends the search with "".
        const size_t close = tag.find(tag[pos], pos + 1);
        if (close == std::string_view::npos) return "";
        // Names match exactly and with case regarded. A prefixed name such as "x:level" differs,
        // since ':' is a name character.
        if (attribute == name) return std::string(tag.substr(pos + 1, close - pos - 1));
        pos = close + 1;
    }
    return "";
}

}  // namespace

std::string RequestedExecutionLevel(std::string_view manifest) {
    const std::string text = WithoutComments(manifest);
    for (size_t at = text.find(element); at != std::string::npos; at = text.find(element, at + 1)) {
        // The element's own name, not a longer name that holds it: "<" or a prefix's ":" before,
        // a space, "/" or ">" after.
        const char before = at > 0 ? text[at - 1] : '\0';
        const size_t end = at + element.size();
        const char after = end < text.size() ? text[end] : '\0';
        // A closing tag fails this test, because "/" comes before its name.
        if ((before != '<' && before != ':') || (after != '/' && after != '>' && !IsSpace(after))) continue;
        // Without a '>', the attribute text runs to the end of the manifest.
        const size_t close = text.find('>', end);
        return Attribute(std::string_view(text).substr(end, close == std::string::npos ? std::string::npos : close - end),
                         "level");
    }
    return "";
}
