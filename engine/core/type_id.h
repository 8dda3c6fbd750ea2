#pragma once
#include <string_view>
#include <type_traits>

namespace engine {

/// A class's name and its parent's id: objects are found by type through these rather than
/// the compiler's RTTI, which the page is built without. Each one is a constexpr static, so
/// it is there before any code runs and costs no allocation.
struct TypeId {
    std::string_view name;
    const TypeId* parent = nullptr;

    /// True when this is `type` or derives from it.
    constexpr bool IsA(const TypeId& type) const {
        for (const TypeId* t = this; t; t = t->parent) {
            if (t == &type) return true;
        }
        return false;
    }
};

/// `object` as a T, or null when it is none (or is null). T must declare its own id.
template <class T, class From>
T* As(From* object) {
    static_assert(std::is_same_v<typename std::remove_cv_t<T>::TypeIdOwner, std::remove_cv_t<T>>,
                  "the class declares no type id of its own");
    static_assert(std::is_base_of_v<std::remove_cv_t<From>, std::remove_cv_t<T>>);
    if (!object || !object->GetTypeId().IsA(T::kTypeId)) return nullptr;
    return static_cast<T*>(object);
}

}  // namespace engine

/// The id of a hierarchy's root, and the accessor every class below it must answer.
#define HOP_TYPE_ID_ROOT(Name)                         \
public:                                                \
    using TypeIdOwner = Name;                          \
    static constexpr ::engine::TypeId kTypeId{#Name}; \
    virtual const ::engine::TypeId& GetTypeId() const = 0;

/// The id of a class under Base's, for a class that is never made itself: its subclasses
/// answer GetTypeId.
#define HOP_ABSTRACT_TYPE_ID(Name, Base)                                                       \
public:                                                                                        \
    static_assert(std::is_same_v<Base::TypeIdOwner, Base>, #Base " declares no type id of its own"); \
    using TypeIdOwner = Name;                                                                  \
    static constexpr ::engine::TypeId kTypeId{#Name, &Base::kTypeId};

/// The id of a class deriving from Base, and its answer to GetTypeId.
#define HOP_TYPE_ID(Name, Base)                                                             \
    HOP_ABSTRACT_TYPE_ID(Name, Base)                                                        \
    const ::engine::TypeId& GetTypeId() const override {                                    \
        static_assert(std::is_base_of_v<Base, Name>, #Name " does not derive from " #Base); \
        return kTypeId;                                                                     \
    }
