#pragma once

// Form documents: a tree of elements (controls by markup name, their attribute values, bindings and
// children) with an optional component contract and two sections carried as data (layout, logic).
// Markup names (node keys, attribute names, binding keys) are compared without regard to case.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vt/json.h"
#include "vt/json_writer.h"
#include "vt/type_name.h"

namespace Vantrel::Markup {

// Entries in insertion order; a later key equal to an earlier one in any letter case replaces its value
// and keeps the key as first written.
template <class V> class CaseFoldedMap {
public:
    using Entry = std::pair<std::string, V>;
    void Set(std::string key, V value);
    const V* Find(std::string_view key) const;
    V* Find(std::string_view key);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    bool Empty() const { return m_entries.empty(); }
    size_t Size() const { return m_entries.size(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    friend bool operator==(const CaseFoldedMap&, const CaseFoldedMap&) = default;

private:
    std::vector<Entry> m_entries;
};

struct MarkupNode {
    std::string Type;
    std::optional<std::string> Name;
    CaseFoldedMap<vt::json::Value> Properties;
    CaseFoldedMap<std::string> Bind;
    std::vector<MarkupNode> Children;
    friend bool operator==(const MarkupNode&, const MarkupNode&) = default;
};

struct ComponentInput {
    std::string Name;
    std::string BindsTo;
    std::optional<std::string> Type;
    vt::json::Value Default; // Undefined when absent
    std::optional<std::string> Description;
    bool Implicit = false; // never read or written
    friend bool operator==(const ComponentInput&, const ComponentInput&) = default;
};

struct ComponentOutput {
    std::string Name;
    std::string ReadsFrom;
    std::optional<std::string> Type;
    std::optional<std::string> Description;
    std::optional<std::string> RaisedBy;
    friend bool operator==(const ComponentOutput&, const ComponentOutput&) = default;
};

struct ComponentEvent {
    std::string Name;
    std::string RaisedBy;
    std::optional<std::string> Description;
    friend bool operator==(const ComponentEvent&, const ComponentEvent&) = default;
};

struct FormLayout {
    std::string Pattern;
    std::map<std::string, std::map<std::string, std::string>> RegionInputs;
    std::string Slot;
    friend bool operator==(const FormLayout&, const FormLayout&) = default;
};

struct FormEvent {
    std::string Control;
    std::string Event;
    std::optional<std::string> Handler;
    std::optional<std::string> Action;
    friend bool operator==(const FormEvent&, const FormEvent&) = default;
};

struct FormAction {
    std::string Name;
    std::string Kind = "custom";
    std::optional<std::string> Connector;
    std::optional<std::string> ConnectorId;
    std::optional<std::string> EndpointId;
    std::optional<std::string> Endpoint;
    std::map<std::string, std::string> Inputs;
    std::map<std::string, std::string> Outputs;
    std::map<std::string, std::string> Args;
    friend bool operator==(const FormAction&, const FormAction&) = default;
};

struct FormLogic {
    std::vector<std::string> Connectors;
    std::vector<FormEvent> Events;
    std::vector<FormAction> Actions;
    friend bool operator==(const FormLogic&, const FormLogic&) = default;
};

struct FormDocument {
    int32_t Version = 1;
    std::optional<std::string> Entity;
    // None when the document wrote "root": null.
    std::optional<MarkupNode> Root = MarkupNode{};
    std::optional<std::vector<ComponentInput>> Inputs;
    std::optional<std::vector<ComponentOutput>> Outputs;
    std::optional<std::vector<ComponentEvent>> Events;
    std::optional<FormLayout> Layout;
    std::optional<FormLogic> Logic;
    friend bool operator==(const FormDocument&, const FormDocument&) = default;
};

// Reading and writing one element node.
class MarkupNodeConverter final {
public:
    MarkupNodeConverter() = delete;
    // Fails with vt::JsonException on a node the format refuses.
    static MarkupNode Read(const vt::json::Value& value, std::string_view path = "$");
    static void Write(vt::json::Writer& writer, const MarkupNode& node);
};

class FormInstance;

class ComponentContractRules final {
public:
    ComponentContractRules() = delete;
    // Older documents wrote their events as outputs with a RaisedBy; moves them to Events.
    static void Migrate(FormDocument* document);
    // The inputs every named breadcrumb, command bar and status badge adds to a contract, in document
    // order, skipping names the declared inputs already take. Null `named`: ArgumentNullException.
    static std::vector<ComponentInput> ImplicitInputs(const FormInstance* named,
                                                      const std::vector<ComponentInput>* declared);
    static ComponentInput Implicit(std::string name, std::string_view elementType,
                                   std::pair<std::string_view, std::string_view> entry);
};

class FormJson final {
public:
    FormJson() = delete;
    // Form files are the user's own; bigger or deeper than these they are not a form anybody typed.
    static constexpr size_t MaxBytes = 8u << 20;
    static constexpr int32_t MaxDepth = 64;

    // Reads one document; vt::JsonException when the text is not a valid document.
    static FormDocument Deserialize(std::string_view text);
    // The document as indented JSON.
    static std::string Serialize(const FormDocument& document);
};

template <class V> void CaseFoldedMap<V>::Set(std::string key, V value) {
    if (V* existing = Find(key)) {
        *existing = std::move(value);
        return;
    }
    m_entries.emplace_back(std::move(key), std::move(value));
}

bool MarkupKeyEquals(std::string_view a, std::string_view b);

template <class V> const V* CaseFoldedMap<V>::Find(std::string_view key) const {
    for (const auto& entry : m_entries)
        if (MarkupKeyEquals(entry.first, key)) return &entry.second;
    return nullptr;
}

template <class V> V* CaseFoldedMap<V>::Find(std::string_view key) {
    for (auto& entry : m_entries)
        if (MarkupKeyEquals(entry.first, key)) return &entry.second;
    return nullptr;
}

} // namespace Vantrel::Markup

// How the property inspector names a component's declarations.
VT_TYPE_NAME(Vantrel::Markup::ComponentInput)
VT_TYPE_NAME(Vantrel::Markup::ComponentOutput)
VT_TYPE_NAME(Vantrel::Markup::ComponentEvent)
