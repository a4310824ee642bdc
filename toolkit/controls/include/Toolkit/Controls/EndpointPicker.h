#pragma once

// Chooses an endpoint: a record of one of several kinds (a terminal, a port, ...) named by the pair
// { kind, id }. A kind box and a lookup of the chosen kind's records sit side by side, with an
// optional line of text under them. A stored value whose kind the field does not offer is kept and
// shown as it is, marked as an error with a sentence saying why, rather than dropped.

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "vt/type_name.h"

namespace Vantrel {

// The held { kind, id } of an endpoint picker; immutable.
class EndpointValue {
public:
    EndpointValue(std::string kind, std::optional<std::string> id)
        : m_kind(std::move(kind)), m_id(std::move(id)) {}

    const std::string& Kind() const { return m_kind; }
    const std::optional<std::string>& Id() const { return m_id; }
    bool IsComplete() const { return !m_kind.empty() && m_id && !m_id->empty(); }

    friend bool operator==(const EndpointValue&, const EndpointValue&) = default;
    // "EndpointValue { Kind = terminal, Id = T1, IsComplete = True }"
    std::string ToString() const;

private:
    std::string m_kind;
    std::optional<std::string> m_id;
};

// One kind the picker offers, with the records of that kind.
class EndpointKind {
public:
    // An empty kind is refused (ArgumentException naming "kind"); an empty label shows the kind, an
    // empty id field means "_id".
    EndpointKind(std::string kind, std::string label, std::vector<LookupRow> rows = {},
                 std::string displayTemplate = {}, std::string idField = {});

    const std::string& Kind() const { return m_kind; }
    const std::string& Label() const { return m_label; }
    const std::vector<LookupRow>& Rows() const { return m_rows; }
    const std::string& DisplayTemplate() const { return m_displayTemplate; }
    const std::string& IdField() const { return m_idField; }

private:
    friend class EndpointPicker;
    std::string m_kind;
    std::string m_label;
    std::vector<LookupRow> m_rows;
    std::string m_displayTemplate;
    std::string m_idField;
};

class EndpointPicker : public UiElement {
public:
    static constexpr float StandardHeight = 28;
    static constexpr float DerivedLineHeight = 20;

    // The kind box: a combo box that can show a stored kind the field does not offer.
    class KindComboBox : public ComboBox {
    public:
        std::optional<std::string> HeldText() const override { return m_held; }
        void SetHeldText(std::optional<std::string> value) { m_held = std::move(value); }

    private:
        std::optional<std::string> m_held;
    };

    EndpointPicker();

    const std::shared_ptr<KindComboBox>& KindBox() const { return m_kindBox; }
    const std::shared_ptr<LookupBox>& Lookup() const { return m_lookup; }
    const std::shared_ptr<TextBlock>& DerivedLine() const { return m_derived; }

    const std::vector<EndpointKind>& Kinds() const { return m_kinds; }
    void SetKinds(std::vector<EndpointKind> kinds);
    // Replaces one kind's rows; an unknown kind does nothing.
    void SetRows(const std::string& kind, std::vector<LookupRow> rows);
    // The first kind with the key (ordinal), or null.
    const EndpointKind* KindOf(const std::optional<std::string>& kind) const;

    float KindWidth() const { return m_kindWidth; }
    void SetKindWidth(float value) { m_kindWidth = value; }
    const std::string& KindPlaceholder() const { return m_kindBox->Placeholder(); }
    void SetKindPlaceholder(std::string value) { m_kindBox->SetPlaceholder(std::move(value)); }
    const std::string& Placeholder() const { return m_lookup->Placeholder(); }
    void SetPlaceholder(std::string value) { m_lookup->SetPlaceholder(std::move(value)); }
    const std::string& DerivedText() const { return m_derivedText; }
    void SetDerivedText(std::string value) { m_derivedText = std::move(value); }
    bool IsError() const { return m_isError; }
    void SetIsError(bool value) { m_isError = value; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }

    const std::optional<EndpointValue>& Value() const { return m_value; }
    // An empty kind makes the value null. Raises nothing.
    void SetValue(std::optional<EndpointValue> value);
    const std::optional<std::string>& Refusal() const { return m_refusal; }
    // The lookup's selected row; null while refused or when nothing is selected.
    LookupRow SelectedRow() const;

    vt::Event<std::optional<EndpointValue>> ValueChanged;

    void Show(const std::optional<EndpointValue>& value);
    void Swap(const EndpointKind* kind);

    void Update(float dt) override;
    void Layout() override;
    void OnDraw(Gfx::Canvas&) override {}

private:
    void OnKindSelected(int32_t index);
    void OnLookupSelected();

    std::shared_ptr<KindComboBox> m_kindBox;
    std::shared_ptr<LookupBox> m_lookup;
    std::shared_ptr<TextBlock> m_derived;
    std::vector<EndpointKind> m_kinds;
    float m_kindWidth = 110;
    std::string m_derivedText;
    bool m_isError = false;
    bool m_autoSize = false;
    std::optional<EndpointValue> m_value;
    std::optional<std::string> m_refusal;
    bool m_programmatic = false;
};

} // namespace Vantrel

VT_TYPE_NAME(Vantrel::EndpointValue)
VT_TYPE_NAME(Vantrel::EndpointKind)
