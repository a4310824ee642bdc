#pragma once

// vt::LiveList<T>: a handle on a list that an object owns (a grid's columns, a menu's items), handed
// out boxed in a vt::Object. Every handle on one list compares equal to every other, and adding
// through it changes the owner's own list; the handle keeps the owner alive. A list the owner
// exposes for reading only gives a read-only handle, through which nothing can be added.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "vt/exception.h"
#include "vt/object.h"
#include "vt/type_name.h"

namespace vt {

// What a reader that does not know the item type can do with a live list.
class ILiveList {
public:
    virtual ~ILiveList() = default;
    virtual size_t Count() const = 0;
    virtual Object ItemAt(size_t index) const = 0;
    virtual bool IsReadOnly() const = 0;
    // Appends the item, which must hold exactly the list's item type (InvalidCastException otherwise,
    // NotSupportedException for a read-only list).
    virtual void Add(const Object& item) const = 0;
    virtual void Clear() const = 0;
};

template <class T> class LiveList final : public ILiveList {
public:
    LiveList() = default;
    // `owner` is the object whose member `list` is; the handle shares its ownership.
    template <class Owner>
    LiveList(const std::shared_ptr<Owner>& owner, std::vector<T>& list)
        : m_list(owner, &list), m_readOnly(false) {}
    template <class Owner>
    LiveList(const std::shared_ptr<Owner>& owner, const std::vector<T>& list)
        : m_list(owner, const_cast<std::vector<T>*>(&list)), m_readOnly(true) {}

    // The owner's list itself; null for a read-only handle, whose list is read through Items().
    std::vector<T>* Mutable() const { return m_readOnly ? nullptr : m_list.get(); }
    const std::vector<T>& Items() const { return *m_list; }

    size_t Count() const override { return m_list ? m_list->size() : 0; }
    Object ItemAt(size_t index) const override { return Object((*m_list).at(index)); }
    bool IsReadOnly() const override { return m_readOnly; }
    void Add(const Object& item) const override {
        if (m_readOnly) throw NotSupportedException("Collection is read-only.");
        m_list->push_back(item.As<T>());
    }
    void Clear() const override {
        if (m_readOnly) throw NotSupportedException("Collection is read-only.");
        m_list->clear();
    }

    // Handles are equal when they reach the same list.
    friend bool operator==(const LiveList& a, const LiveList& b) { return a.m_list == b.m_list; }
    size_t GetHashCode() const { return std::hash<const void*>{}(m_list.get()); }

private:
    std::shared_ptr<std::vector<T>> m_list;
    bool m_readOnly = true;
};

template <class T> inline constexpr bool PrintsAsTypeName<LiveList<T>> = true;

template <class T>
requires HasTypeName<T>
struct TypeNameOf<LiveList<T>> {
    static std::string Get() {
        return "System.Collections.Generic.List`1[" + std::string(TypeName<T>()) + "]";
    }
};

} // namespace vt
