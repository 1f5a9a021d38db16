// The values built one at a time, outside any reading: each is written as a small document of
// its own, so that it has the one layout every reader gives.

#include "platform/json/document_writer.hpp"
#include "platform/json/value.hpp"

JsonValue JsonValue::MakeInteger(std::string_view digits) {
    JsonDocumentWriter writer(digits.size());
    writer.Integer(digits);
    return writer.Finish();
}

JsonValue JsonValue::MakeReal(double value) {
    JsonDocumentWriter writer(2);
    writer.Real(value);
    return writer.Finish();
}

JsonValue JsonValue::MakeString(std::string_view text) {
    JsonDocumentWriter writer(text.size() + 2);
    writer.String(text);
    return writer.Finish();
}

void JsonValue::Append(JsonValue&& element) {
    const JsonElements elements = ArrayElements();
    JsonDocumentWriter writer(static_cast<size_t>(Self().Span() + element.Self().Span()));
    writer.OpenArray();
    for (const JsonValue& old : elements) writer.Copy(old);
    writer.Copy(element.Self());
    writer.Close();
    *this = writer.Finish();
    element = JsonValue();
}

void JsonValue::AddMember(std::string_view name, JsonValue&& value) {
    const JsonMembers members = ObjectMembers();
    JsonDocumentWriter writer(static_cast<size_t>(Self().Span() + value.Self().Span()) + name.size() + 2);
    writer.OpenObject();
    for (const JsonMember member : members) {
        writer.Name(member.name);
        writer.Copy(member.value);
    }
    writer.Name(name);
    writer.Copy(value.Self());
    writer.Close();
    *this = writer.Finish();
    value = JsonValue();
}
