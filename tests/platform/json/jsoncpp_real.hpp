#pragma once
// The real jsoncpp (Debian's libjsoncpp, the 1.9.5 that the OpenXR loader of tests/interop
// compiles in), called as the loader calls it, with its result in the form of jsoncpp_cases.hpp.
// Host only.

#include <json/json.h>

#include <sstream>
#include <string>

#include "tests/platform/json/jsoncpp_cases.hpp"

inline std::string RenderJsoncppValue(const Json::Value& value) {
    std::string out;
    switch (value.type()) {
    case Json::nullValue: return "null";
    case Json::booleanValue: return value.asBool() ? "true" : "false";
    case Json::intValue: return std::to_string(value.asLargestInt());
    case Json::uintValue: return std::to_string(value.asLargestUInt());
    case Json::realValue: return RenderJsoncppReal(value.asDouble());
    case Json::stringValue:
        out += '"';
        out += value.asString();
        out += '"';
        return out;
    case Json::arrayValue:
        out += '[';
        for (const Json::Value& element : value) {
            if (out.size() > 1) out += ',';
            out += RenderJsoncppValue(element);
        }
        out += ']';
        return out;
    case Json::objectValue:
        out += '{';
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (out.size() > 1) out += ',';
            out += '"';
            out += it.name();
            out += "\":";
            out += RenderJsoncppValue(*it);
        }
        out += '}';
        return out;
    }
    return "?";
}

// parseFromStream with a default CharReaderBuilder; what it raises counts as its error.
inline JsoncppCase ReadWithJsoncpp(const std::string& text) {
    std::istringstream stream(text);
    Json::CharReaderBuilder builder;
    Json::Value root;
    std::string errors;
    try {
        const bool ok = Json::parseFromStream(builder, stream, &root, &errors);
        return {"", text, ok, ok ? RenderJsoncppValue(root) : errors};
    } catch (const std::exception& raised) {
        return {"", text, false, raised.what()};
    }
}
