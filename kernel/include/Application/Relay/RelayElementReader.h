#pragma once

// Reads a list reply's elements into their results as the transport reads them, so that a large list
// never stands as a whole tree beside the records made from it: a transport that reads the reply itself
// hands each element to Sink() and then gives Take the empty array left in the list's place.
// For a result that is not a list there is nothing to hand over: Sink() is null and Take has no value.

#include "vt/collections.h"
#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <bitset>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
    : public vt::json::ElementSink,
      private vt::json::TokenHandler {
public:
    explicit RelayElementReader(const vt::json::SerializerOptions& options) : m_options(&options) {}

    vt::json::ElementSink* Sink() noexcept { return this; }

    void Begin() override {
        m_items.clear();
        // A list reply holds a page of rows more often than one: the first growths are skipped.
        m_items.reserve(16);
        m_failure = nullptr;
        m_began = true;
        m_index = 0;
        m_inRecord = false;
        m_tree.Take();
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
    // A record element is bound member by member as its tokens arrive, in its place in the list; a
    // member that is itself an object or an array, and an element of any other kind, is gathered into
    // its own small tree first and bound from that, as a whole reply's tree would be.
    static constexpr bool BindsMembers =
        vt::DescribedRecord<Item> && !vt::json::detail::HasConverter<Item>;

    vt::json::TokenHandler* Tokens() override { return this; }

    void StartObject() override {
        if (m_failure) return;
        if constexpr (BindsMembers) {
            if (!m_inRecord && !m_tree.Open()) {
                Guard([&] { StartRecord(); });
                return;
            }
            KeepKey();
        }
        m_tree.StartObject();
    }
    void EndObject() override {
        if (m_failure) return;
        if constexpr (BindsMembers) {
            if (m_inRecord && !m_tree.Open()) {
                m_inRecord = false;
                ++m_index;
                return;
            }
        }
        m_tree.EndObject();
        Finished();
    }
    void StartArray() override {
        if (m_failure) return;
        if constexpr (BindsMembers) KeepKey();
        m_tree.StartArray();
    }
    void EndArray() override {
        if (m_failure) return;
        m_tree.EndArray();
        Finished();
    }
    void Key(std::string_view name) override {
        if (m_failure) return;
        if constexpr (BindsMembers) {
            if (m_inRecord && !m_tree.Open()) {
                Guard([&] { FindKey(name); });
                return;
            }
        }
        m_tree.Key(name);
    }
    void Scalar(vt::json::Value value) override {
        if (m_failure) return;
        if constexpr (BindsMembers) {
            // A record's scalar member is bound as it comes, with no tree to pass through.
            if (m_inRecord && !m_tree.Open()) {
                Guard([&] {
                    const vt::json::detail::Path root;
                    const vt::json::detail::Path element{&root, {}, m_index, 1};
                    BindMember(value, element);
                });
                return;
            }
        }
        m_tree.Scalar(std::move(value));
        Finished();
    }

    // A record's text member is bound from the parser's own text, copied once into the member; any
    // other text is a Value, as a scalar is.
    void String(std::string_view text) override { Text(vt::json::JsonValueKind::String, text); }
    void Number(std::string_view text) override { Text(vt::json::JsonValueKind::Number, text); }

    void Text(vt::json::JsonValueKind kind, std::string_view text) {
        if (m_failure) return;
        if constexpr (BindsMembers) {
            if (m_inRecord && !m_tree.Open()) {
                Guard([&] { BindMemberText(kind, text); });
                return;
            }
        }
        Scalar(TextValue(kind, text));
    }

    static vt::json::Value TextValue(vt::json::JsonValueKind kind, std::string_view text) {
        return kind == vt::json::JsonValueKind::String ? vt::json::Value::String(std::string(text))
                                                       : vt::json::Value::FromCheckedNumberText(std::string(text));
    }

    // A value is whole: an element, or a member of the record being read.
    void Finished() {
        if (m_tree.Open()) return;
        Guard([&] {
            const vt::json::detail::Path root;
            const vt::json::detail::Path element{&root, {}, m_index, 1};
            if constexpr (BindsMembers) {
                if (m_inRecord) {
                    BindMember(m_tree.Take(), element);
                    return;
                }
            }
            m_items.push_back(vt::json::detail::ReadValue<Item>(m_tree.Take(), *m_options, element));
            ++m_index;
        });
    }

    template <class Work> void Guard(Work&& work) {
        try {
            work();
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    // As the record reader begins a record: a fresh one at the list's end, its depth checked.
    void StartRecord() {
        if (!m_checkedDepth) {
            // Every record of the list stands at the same depth.
            const vt::json::detail::Path root;
            const vt::json::detail::Path element{&root, {}, m_index, 1};
            vt::json::detail::CheckDepth(*m_options, element);
            m_checkedDepth = true;
        }
        // The names stay as they are for the reader's life: looked up once, not for every member.
        if (!m_names) m_names = &vt::json::detail::WireNames<Item>(m_options->Naming);
        m_items.emplace_back();
        m_inRecord = true;
        m_expected = 0;
        m_checksRepeats = m_options->DuplicateNames == vt::json::DuplicateNameHandling::Error;
        m_seen.reset();
    }

    // Which stored member the name is, with the record reader's errors for an unknown or repeated one;
    // -1 for one that is skipped.
    void FindKey(std::string_view name) {
        m_key = name;
        // Members mostly come in their declared order: the one after the last is compared first.
        if (m_expected < static_cast<int>(StoredCount) && (*m_names)[static_cast<size_t>(m_expected)] == name) {
            m_member = m_expected;
        } else {
            std::span<const std::string> storedNames(m_names->data(), StoredCount);
            m_member = vt::json::detail::FindMember(storedNames, name, m_options->CaseInsensitiveNames);
        }
        m_expected = m_member + 1;
        const auto element = [&](auto&& fail) {
            const vt::json::detail::Path root;
            fail(vt::json::detail::Path{&root, {}, m_index, 1});
        };
        if (m_member < 0) {
            if (!m_options->SkipUnknownMembers)
                element([&](const auto& at) { vt::json::detail::ThrowUnknownMember(m_key, vt::TypeName<Item>(), at); });
            return;
        }
        if (m_checksRepeats) {
            if (m_seen.test(static_cast<size_t>(m_member)))
                element([&](const auto& at) { vt::json::detail::ThrowDuplicateMember(m_key, vt::TypeName<Item>(), at); });
            m_seen.set(static_cast<size_t>(m_member));
        }
    }

    // A member whose value is a container is bound once that closes, after the parser's name has gone:
    // its name is copied first. A scalar member is bound while its name is still the parser's.
    void KeepKey() {
        if (!m_inRecord || m_tree.Open() || m_key.data() == m_keyCopy.data()) return;
        m_keyCopy.assign(m_key);
        m_key = m_keyCopy;
    }

    void BindMember(const vt::json::Value& value, const vt::json::detail::Path& element) {
        if constexpr (BindsMembers && StoredCount > 0) {
            if (m_member < 0) return;
            const vt::json::detail::Path child{&element, m_key, -1, element.Depth + 1};
            boost::mp11::mp_with_index<StoredCount>(static_cast<size_t>(m_member), [&](auto position) {
                auto pointer = boost::mp11::mp_at_c<Stored, decltype(position)::value>::pointer;
                auto& member = m_items.back().*pointer;
                using Member = std::remove_cvref_t<decltype(member)>;
                // true and false into a bool need no reader: nothing else is read as one.
                if constexpr (std::is_same_v<Member, bool> && !vt::json::detail::HasConverter<bool>) {
                    if (value.ValueKind() == vt::json::JsonValueKind::True ||
                        value.ValueKind() == vt::json::JsonValueKind::False) {
                        member = value.ValueKind() == vt::json::JsonValueKind::True;
                        return;
                    }
                }
                member = vt::json::detail::ReadValue<Member>(value, *m_options, child);
            });
        }
    }

    // The text of a stored member, read straight into the member where its type reads texts itself; as
    // its Value, the way BindMember reads one, where it does not (with the reader's errors).
    void BindMemberText(vt::json::JsonValueKind kind, std::string_view text) {
        if constexpr (BindsMembers && StoredCount > 0) {
            if (m_member < 0) return;
            boost::mp11::mp_with_index<StoredCount>(static_cast<size_t>(m_member), [&](auto position) {
                auto pointer = boost::mp11::mp_at_c<Stored, decltype(position)::value>::pointer;
                auto& member = m_items.back().*pointer;
                if (vt::json::detail::ReadScalarText(member, kind, text, *m_options)) return;
                const vt::json::detail::Path root;
                const vt::json::detail::Path element{&root, {}, m_index, 1};
                const vt::json::detail::Path child{&element, m_key, -1, element.Depth + 1};
                member = vt::json::detail::ReadValue<std::remove_cvref_t<decltype(member)>>(TextValue(kind, text),
                                                                                              *m_options, child);
            });
        }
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

    const vt::json::SerializerOptions* m_options;
    std::vector<Item> m_items;
    std::exception_ptr m_failure;
    bool m_began = false;

    // Reading tokens: the element's index, whether a record is being read (the list's last item), its
    // member and the one its next name most likely is, and the tree of a value being gathered.
    int64_t m_index = 0;
    bool m_inRecord = false;
    bool m_checkedDepth = false;
    int m_member = -1;
    int m_expected = 0;
    const std::vector<std::string>* m_names = nullptr;
    // The member's name: the parser's own until its value is a container, then m_keyCopy.
    std::string_view m_key;
    std::string m_keyCopy;
    // The stored members the record has named so far, when a repeated name is an error.
    bool m_checksRepeats = false;
    std::bitset<(StoredCount > 0 ? StoredCount : 1)> m_seen;
    vt::json::TokenTree m_tree;
};

} // namespace Vantrel::Application::Relay
