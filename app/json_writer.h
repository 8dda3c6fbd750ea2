#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/inspect.h"

namespace hop::app {

/// Builds one JSON value as text, object by object. Keys are written in call order.
class JsonWriter {
public:
    JsonWriter& BeginObject(std::string_view key = {});
    JsonWriter& EndObject();
    JsonWriter& BeginArray(std::string_view key = {});
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);
    JsonWriter& Null(std::string_view key = {});
    JsonWriter& Bool(std::string_view key, bool v);
    JsonWriter& Int(std::string_view key, long long v);
    JsonWriter& Number(std::string_view key, double v);
    JsonWriter& String(std::string_view key, std::string_view v);
    JsonWriter& Vec3(std::string_view key, engine::Vec3 v);
    /// A value that is JSON already, as it stands.
    JsonWriter& Raw(std::string_view key, std::string_view json);

    const std::string& Text() const { return out_; }
    static std::string Escape(std::string_view s);

private:
    void Prefix(std::string_view key);
    std::string out_;
    // Per open container: nothing written in it yet, and whether it is an object. Bytes, not
    // std::vector<bool>, whose bit twiddling weighs more in the page's download than it saves.
    std::vector<std::uint8_t> first_;
    std::vector<std::uint8_t> isObject_;
};

/// Writes a component's fields into the open JSON object.
class JsonFieldWriter final : public engine::FieldWriter {
public:
    explicit JsonFieldWriter(JsonWriter& json) : json_(json) {}
    using FieldWriter::Field;
    void Field(std::string_view name, bool v) override { json_.Bool(name, v); }
    void Field(std::string_view name, int v) override { json_.Int(name, v); }
    void Field(std::string_view name, float v) override { json_.Number(name, static_cast<double>(v)); }
    void Field(std::string_view name, double v) override { json_.Number(name, v); }
    void Field(std::string_view name, std::string_view v) override { json_.String(name, v); }
    void Field(std::string_view name, engine::Vec3 v) override { json_.Vec3(name, v); }
    void Field(std::string_view name, engine::Color v) override;
    void Field(std::string_view name, const engine::SceneObject* v) override;
    void Field(std::string_view name, const engine::Component* v) override;
    void Field(std::string_view name, const engine::Transform* v) override;
    void BeginList(std::string_view name) override { json_.BeginArray(name); }
    void EndList() override { json_.EndArray(); }
    void BeginRecord(std::string_view name) override { json_.BeginObject(name); }
    void EndRecord() override { json_.EndObject(); }

private:
    JsonWriter& json_;
};

}  // namespace hop::app
