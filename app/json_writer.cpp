/*
 * Builds JSON text by appending to one string, with a stack entry per open container that says
 * whether a comma is due and whether keys are written. Values pass through Prefix first, so
 * callers never place commas or colons themselves. The field writer maps a component's fields onto
 * the same JsonWriter, so they land in whichever container the caller has open.
 */
#include "app/json_writer.h"

#include <cmath>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/json_text.h"
#include "engine/core/number_text.h"
#include "engine/core/scene_object.h"

namespace hop::app {

std::string JsonWriter::Escape(std::string_view s) {
    std::string out(1, '"');
    out += engine::JsonEscape(s);
    out += '"';
    return out;
}

// Writes what must stand before a value. At the top level that is nothing, in an array a comma
// from the second value on, and in an object the comma and the key. A key passed inside an array
// is dropped, which is why array elements can pass {}.
void JsonWriter::Prefix(std::string_view key) {
    if (!first_.empty()) {
        if (!first_.back()) out_ += ',';
        first_.back() = false;
        if (isObject_.back()) {
            out_ += Escape(key);
            out_ += ':';
        }
    }
}

JsonWriter& JsonWriter::BeginObject(std::string_view key) {
    Prefix(key);
    out_ += '{';
    // Pushed after Prefix, which must still see the enclosing container. Both stacks grow and
    // shrink together.
    first_.push_back(true);
    isObject_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    HOP_ASSERT(!isObject_.empty() && isObject_.back(), "EndObject closes an open object");
    // Keeps pop_back off an empty stack where the assert does not stop the program.
    if (isObject_.empty()) return *this;
    out_ += '}';
    first_.pop_back();
    isObject_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray(std::string_view key) {
    Prefix(key);
    out_ += '[';
    first_.push_back(true);
    isObject_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    HOP_ASSERT(!isObject_.empty() && !isObject_.back(), "EndArray closes an open array");
    if (isObject_.empty()) return *this;
    out_ += ']';
    first_.pop_back();
    isObject_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Null(std::string_view key) {
    Prefix(key);
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::Bool(std::string_view key, bool v) {
    Prefix(key);
    out_ += v ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Int(std::string_view key, long long v) {
    Prefix(key);
    engine::AppendInt(out_, v);
    return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view key, std::string_view json) {
    Prefix(key);
    out_ += json;
    return *this;
}

JsonWriter& JsonWriter::Number(std::string_view key, double v) {
    Prefix(key);
    // JSON has no infinity or NaN, so both become null.
    if (!std::isfinite(v)) {
        out_ += "null";
        return *this;
    }
    // Whole numbers are written without a fraction: 3.0 becomes 3. The limit of 1e15 keeps the
    // cast to long long in range and the value exact in a double.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        // Negative zero equals 0 and would lose its sign in the integer cast.
        if (v == 0 && std::signbit(v)) {
            out_ += "-0";
        } else {
            engine::AppendInt(out_, static_cast<long long>(v));
        }
    } else if (std::isfinite(static_cast<float>(v))) {
        // The shortest text that reads back as the same float: every value the game holds is one.
        out_ += engine::FloatText(static_cast<float>(v));
    } else {
        // Reached by values too large for a float, such as 1e300; 17 significant digits are enough
        // to read the same double back.
        out_ += engine::GeneralText(v, 17);
    }
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view key, std::string_view v) {
    Prefix(key);
    out_ += Escape(v);
    return *this;
}

JsonWriter& JsonWriter::Vec3(std::string_view key, engine::Vec3 v) {
    BeginArray(key);
    Number({}, static_cast<double>(v.x)).Number({}, static_cast<double>(v.y)).Number({}, static_cast<double>(v.z));
    return EndArray();
}

void JsonFieldWriter::Field(std::string_view name, engine::Color v) {
    json_.BeginArray(name);
    json_.Number({}, static_cast<double>(v.r)).Number({}, static_cast<double>(v.g));
    json_.Number({}, static_cast<double>(v.b)).Number({}, static_cast<double>(v.a));
    json_.EndArray();
}

void JsonFieldWriter::Field(std::string_view name, const engine::SceneObject* v) {
    if (v) {
        json_.String(name, v->Path());
    } else {
        json_.Null(name);
    }
}

void JsonFieldWriter::Field(std::string_view name, const engine::Component* v) {
    // Both branches give a SceneObject pointer, which selects the overload above. A component is
    // therefore written as its object's path, and a null one as null.
    Field(name, v ? &v->Object() : static_cast<const engine::SceneObject*>(nullptr));
}

void JsonFieldWriter::Field(std::string_view name, const engine::Transform* v) {
    Field(name, v ? &v->Object() : static_cast<const engine::SceneObject*>(nullptr));
}

}  // namespace hop::app
