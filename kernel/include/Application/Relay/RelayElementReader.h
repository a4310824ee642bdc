#pragma once

// Reads a list reply's elements into their results as the transport reads them, so that a large list
// never stands as a whole tree beside the records made from it: a transport that reads the reply itself
// hands each element to Sink() and then gives Take the empty array left in the list's place.
// For a result that is not a list there is nothing to hand over: Sink() is null and Take has no value.

#include "vt/collections.h"
#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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
    : private vt::json::RecordBinder,
      public vt::json::ElementSink {
public:
    explicit RelayElementReader(const vt::json::SerializerOptions& options) : m_options(&options) {}

    vt::json::ElementSink* Sink() noexcept { return this; }

    void Begin() override {
        m_items.clear();
        // A list reply mostly holds as many rows as the last one of its kind did (a page of them): room
        // for that many, up to a bound, skips the growths on the way.
        m_items.reserve(std::clamp<size_t>(LastCount.load(std::memory_order_relaxed), 16, MaxRoomAhead));
        m_failure = nullptr;
        m_began = true;
    }

    // An element that does not fit fails the list with the reader's error, naming where it stopped; the
    // rest is still read through, since a fault later in the reply would win over it.
    void Element(vt::json::Value element, int64_t index) override {
        if (m_failure) return;
        Guard([&] {
            const vt::json::detail::Path root;
            const vt::json::detail::Path child{&root, {}, index, 1};
            m_items.push_back(vt::json::detail::ReadValue<Item>(element, *m_options, child));
        });
    }

    // The elements handed over, when `json` is the empty array left in their place.
    std::optional<T> Take(const vt::json::Value& json) {
        if (!m_began || json.ValueKind() != vt::json::JsonValueKind::Array || json.GetArrayLength() != 0)
            return std::nullopt;
        if (m_failure) std::rethrow_exception(m_failure);
        LastCount.store(m_items.size(), std::memory_order_relaxed);
        return T(std::move(m_items));
    }

private:
    using Item = typename T::value_type;
    // A record element is bound member by member as the parser reads it, in its place in the list, as
    // the record reader binds the members of its tree: a member that is itself an object or an array
    // from the small tree the parser makes of it. An element of any other kind comes whole.
    static constexpr bool BindsMembers =
        vt::DescribedRecord<Item> && !vt::json::detail::HasConverter<Item>;

    vt::json::RecordBinder* Records() override {
        if constexpr (BindsMembers)
            return this;
        else
            return nullptr;
    }

    Members Names() override {
        if constexpr (BindsMembers) {
            // The names stay as they are for the program's life.
            const auto& names = vt::json::detail::WireNames<Item>(m_options->Naming);
            static constexpr auto TextReaders = MakeTextReaders(std::make_index_sequence<StoredCount>{});
            return Members{.Names = std::span<const std::string>(names.data(), StoredCount),
                           .IgnoreCase = m_options->CaseInsensitiveNames,
                           .RepeatsMatter = m_options->DuplicateNames == vt::json::DuplicateNameHandling::Error,
                           .Readers = TextReaders,
                           .Context = m_options};
        } else {
            return {};
        }
    }

    // As the record reader begins a record: a fresh one at the list's end, its depth checked.
    void* BeginRecord(int64_t index) override {
        m_index = index;
        if (m_failure) return nullptr;
        Guard([&] {
            if (!m_checkedDepth) {
                // Every record of the list stands at the same depth.
                vt::json::detail::CheckDepth(*m_options, ElementPath());
                m_checkedDepth = true;
            }
            m_items.emplace_back();
        });
        return m_failure ? nullptr : &m_items.back();
    }
    void EndRecord() override {}

    // The record reader's errors for an unknown or repeated name.
    void Unknown(std::string_view name) override {
        if (m_failure || m_options->SkipUnknownMembers) return;
        Guard([&] { vt::json::detail::ThrowUnknownMember(name, vt::TypeName<Item>(), ElementPath()); });
    }
    void Repeated(int, std::string_view name) override {
        if (m_failure) return;
        Guard([&] { vt::json::detail::ThrowDuplicateMember(name, vt::TypeName<Item>(), ElementPath()); });
    }

    // The text of a stored member, read straight into the member where its type reads texts itself; as
    // its Value, the way Whole reads one, where it does not (with the reader's errors).
    void Text(int index, std::string_view name, vt::json::JsonValueKind kind, std::string_view text) override {
        if (m_failure) return;
        Guard([&] {
            Member(index, [&](auto& member) {
                if (vt::json::detail::ReadScalarText(member, kind, text, *m_options)) return;
                ReadInto(member, name,
                         kind == vt::json::JsonValueKind::String
                             ? vt::json::Value::String(std::string(text))
                             : vt::json::Value::FromCheckedNumberText(std::string(text)));
            });
        });
    }

    void Whole(int index, std::string_view name, vt::json::Value value) override {
        if (m_failure) return;
        Guard([&] {
            Member(index, [&](auto& member) {
                using Type = std::remove_cvref_t<decltype(member)>;
                // true and false into a bool need no reader: nothing else is read as one.
                if constexpr (std::is_same_v<Type, bool> && !vt::json::detail::HasConverter<bool>) {
                    if (value.ValueKind() == vt::json::JsonValueKind::True ||
                        value.ValueKind() == vt::json::JsonValueKind::False) {
                        member = value.ValueKind() == vt::json::JsonValueKind::True;
                        return;
                    }
                }
                ReadInto(member, name, value);
            });
        });
    }

    // The stored member at `index` of the record being read, given to `work`.
    template <class Work> void Member(int index, Work&& work) {
        if constexpr (BindsMembers && StoredCount > 0) {
            boost::mp11::mp_with_index<StoredCount>(static_cast<size_t>(index), [&](auto position) {
                auto pointer = boost::mp11::mp_at_c<Stored, decltype(position)::value>::pointer;
                work(m_items.back().*pointer);
            });
        }
    }

    // Reads a text straight into the stored member at `Position` of a record, where its type reads texts
    // itself; the parser calls it without going through Text.
    template <size_t Position>
    static bool ReadText(void* record, vt::json::JsonValueKind kind, std::string_view text, const void* options) {
        auto pointer = boost::mp11::mp_at_c<Stored, Position>::pointer;
        return vt::json::detail::ReadScalarText(static_cast<Item*>(record)->*pointer, kind, text,
                                                *static_cast<const vt::json::SerializerOptions*>(options));
    }
    template <size_t... Positions>
    static constexpr std::array<Members::TextReader, sizeof...(Positions)> MakeTextReaders(std::index_sequence<Positions...>) {
        return {&ReadText<Positions>...};
    }

    template <class M> void ReadInto(M& member, std::string_view name, const vt::json::Value& value) {
        const vt::json::detail::Path root;
        const vt::json::detail::Path element{&root, {}, m_index, 1};
        const vt::json::detail::Path child{&element, name, -1, element.Depth + 1};
        member = vt::json::detail::ReadValue<M>(value, *m_options, child);
    }

    // Errors are kept, not thrown: the rest of the reply is still read.
    template <class Work> void Guard(Work&& work) {
        try {
            work();
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    // Where the record being read stands: "$[3]", as in the list read whole.
    struct ElementAt {
        vt::json::detail::Path root;
        vt::json::detail::Path element;
    };
    const vt::json::detail::Path& ElementPath() {
        m_path.element = vt::json::detail::Path{&m_path.root, {}, m_index, 1};
        return m_path.element;
    }

    template <class R> struct StoredOf {
        using type = boost::mp11::mp_list<>;
    };
    template <class R>
    requires vt::DescribedRecord<R> struct StoredOf<R> {
        using type = vt::StoredMembers<R>;
    };
    using Stored = typename StoredOf<Item>::type;
    static constexpr size_t StoredCount = boost::mp11::mp_size<Stored>::value;

    static constexpr size_t MaxRoomAhead = 256;
    inline static std::atomic<size_t> LastCount{0};

    const vt::json::SerializerOptions* m_options;
    std::vector<Item> m_items;
    std::exception_ptr m_failure;
    bool m_began = false;
    // The record being read: its index in the list, and whether the list's depth has been checked.
    int64_t m_index = 0;
    bool m_checkedDepth = false;
    ElementAt m_path;
};

} // namespace Vantrel::Application::Relay
