#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class SceneObject;
class Component;
class Transform;

/// Receives the fields and properties a component shows to tools (the scenario runner's
/// `inspect`). References to scene objects and components are written as their paths.
class FieldWriter {
public:
    virtual ~FieldWriter() = default;
    virtual void Field(std::string_view name, bool v) = 0;
    virtual void Field(std::string_view name, int v) = 0;
    virtual void Field(std::string_view name, float v) = 0;
    virtual void Field(std::string_view name, double v) = 0;
    virtual void Field(std::string_view name, std::string_view v) = 0;
    void Field(std::string_view name, const char* v) { Field(name, std::string_view(v)); }
    void Field(std::string_view name, const std::string& v) { Field(name, std::string_view(v)); }
    virtual void Field(std::string_view name, Vec3 v) = 0;
    virtual void Field(std::string_view name, Color v) = 0;
    virtual void Field(std::string_view name, const SceneObject* v) = 0;
    virtual void Field(std::string_view name, const Component* v) = 0;
    virtual void Field(std::string_view name, const Transform* v) = 0;

    /// A list or a record; its entries are written with empty names (list) or their own.
    virtual void BeginList(std::string_view name) = 0;
    virtual void EndList() = 0;
    virtual void BeginRecord(std::string_view name) = 0;
    virtual void EndRecord() = 0;

    template <class T>
    void List(std::string_view name, const std::vector<T>& items) {
        BeginList(name);
        for (const auto& item : items) Field("", item);
        EndList();
    }
};

/// Thrown by CallArgs when an argument is missing or does not parse.
struct CallError {
    std::string message;
};

/// The text arguments of a tool's call of a component operation.
class CallArgs {
public:
    CallArgs() = default;
    explicit CallArgs(std::vector<std::string> args) : args_(std::move(args)) {}
    std::size_t Count() const { return args_.size(); }
    int Int(std::size_t i) const;
    float Float(std::size_t i) const;
    const std::string& String(std::size_t i) const;
    /// Throws unless exactly n arguments were given.
    void Expect(std::size_t n) const;

private:
    std::vector<std::string> args_;
};

/// One operation without arguments that a component offers tools, by name.
template <class T>
struct NamedOperation {
    std::string_view name;
    void (T::*run)();
};

/// Runs the operation of `ops` named `method`; false when there is none by that name.
template <class T, std::size_t N>
bool CallByName(T& self, const NamedOperation<T> (&ops)[N], std::string_view method, const CallArgs& args) {
    for (const NamedOperation<T>& op : ops) {
        if (op.name != method) continue;
        args.Expect(0);
        (self.*op.run)();
        return true;
    }
    return false;
}

}  // namespace engine
