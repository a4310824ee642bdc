#pragma once

// Reads a list reply's elements into their results as the transport reads them, so that a large list
// never stands as a whole tree beside the records made from it: a transport that reads the reply itself
// hands each element to Sink() and then gives Take the empty array left in the list's place.
// For a result that is not a list there is nothing to hand over: Sink() is null and Take has no value.

#include "vt/collections.h"
#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <exception>
#include <optional>
#include <type_traits>
#include <vector>

namespace Vantrel::Application::Relay {

template <class T> class RelayElementReader {
public:
    explicit RelayElementReader(const vt::json::SerializerOptions&) {}
    vt::json::ElementSink* Sink() noexcept { return nullptr; }
    std::optional<T> Take(const vt::json::Value&) { return std::nullopt; }
};

template <class T>
requires(vt::json::detail::IsStdVector<T>::value ||
         vt::json::detail::IsTemplate<T, vt::ReadOnlyList>::value) class RelayElementReader<T> final
    : public vt::json::ElementSink {
public:
    explicit RelayElementReader(const vt::json::SerializerOptions& options) : m_options(&options) {}

    vt::json::ElementSink* Sink() noexcept { return this; }

    void Begin() override {
        m_items.clear();
        m_failure = nullptr;
        m_began = true;
    }

    // An element that does not fit fails the list with the reader's error, naming where it stopped; the
    // rest is still read through, since a fault later in the reply would win over it.
    void Element(vt::json::Value element, int64_t index) override {
        if (m_failure) return;
        try {
            const vt::json::detail::Path root;
            const vt::json::detail::Path child{&root, {}, index, 1};
            m_items.push_back(vt::json::detail::ReadValue<Item>(element, *m_options, child));
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    // The elements handed over, when `json` is the empty array left in their place.
    std::optional<T> Take(const vt::json::Value& json) {
        if (!m_began || json.ValueKind() != vt::json::JsonValueKind::Array || json.GetArrayLength() != 0)
            return std::nullopt;
        if (m_failure) std::rethrow_exception(m_failure);
        return T(std::move(m_items));
    }

private:
    using Item = typename T::value_type;
    const vt::json::SerializerOptions* m_options;
    std::vector<Item> m_items;
    std::exception_ptr m_failure;
    bool m_began = false;
};

} // namespace Vantrel::Application::Relay
