#pragma once

// A combo box bound to data rows instead of strings: each row shows a label taken from one field (or
// composed from several through a display template) and stands for another field, its id. An id set
// before the rows arrive is held and shown as it is, and the matching row is selected as soon as rows
// containing it appear. The box keeps its item texts in step with its rows by itself whenever it is
// drawn, clicked, or its selection is read or written.

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/IRowFields.h"

#include "vt/collections.h"
#include "vt/object.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>
#include "vt/type_name.h"

namespace Vantrel {

// One data row as the lookup box sees it: a map of field values, an IRowFields implementation, or any
// other object (whose fields are all missing). Rows are told apart by identity, never by value: two
// equal maps are two rows.
class LookupRow {
public:
    using FieldMap = vt::Dictionary<std::string, vt::Object>;

    // The null row.
    LookupRow() = default;
    LookupRow(std::nullptr_t) {}
    LookupRow(std::shared_ptr<const FieldMap> fields) : m_value(std::move(fields)) {}
    LookupRow(std::shared_ptr<const IRowFields> fields) : m_value(std::move(fields)) {}
    LookupRow(std::shared_ptr<const vt::Object> value) : m_value(std::move(value)) {}

    static LookupRow Of(FieldMap fields) {
        return LookupRow(std::make_shared<const FieldMap>(std::move(fields)));
    }

    bool IsNull() const { return Identity() == nullptr; }
    // The address of the row object: what "the same row" means.
    const void* Identity() const;
    // The field's text: nothing for a missing field, a null value, a null row or an empty name.
    std::optional<std::string> Field(const std::string& name) const;
    // The row's own text form; empty for the null row.
    std::string ToString() const;

private:
    std::variant<std::monostate, std::shared_ptr<const FieldMap>, std::shared_ptr<const IRowFields>,
                 std::shared_ptr<const vt::Object>>
        m_value;
};

class LookupBox : public ComboBox {
public:
    // Owners add to and clear the rows directly; the items follow at the next synchronisation.
    std::vector<LookupRow>& Rows() { return m_rows; }
    const std::vector<LookupRow>& Rows() const { return m_rows; }
    // A row without it falls back to IdField, then to its own text form.
    const std::string& DisplayField() const { return m_displayField; }
    void SetDisplayField(std::string value) { m_displayField = std::move(value); }
    const std::string& IdField() const { return m_idField; }
    void SetIdField(std::string value) { m_idField = std::move(value); }
    // When not empty each label is composed from the row's fields, e.g. "{locode} · {name}".
    const std::string& DisplayTemplate() const { return m_displayTemplate; }
    void SetDisplayTemplate(std::string value) { m_displayTemplate = std::move(value); }

    // The selected row's id, else the pending id.
    std::optional<std::string> SelectedId();
    // Holds the id until a matching row arrives and selects the matching row now if there is one.
    void SetSelectedId(std::optional<std::string> value);
    const std::optional<std::string>& PendingId() const { return m_pendingId; }

    int32_t SelectedIndex() override;
    // A negative index also forgets the pending id, so a later matching row is not selected.
    void SetSelectedIndex(int32_t value) override;
    std::optional<std::string> HeldText() const override { return m_pendingId; }
    void SyncItems() override { Sync(); }

    // Rebuilds the items when a row, DisplayField or DisplayTemplate changed since the last call.
    void Sync();
    std::string LabelOf(const LookupRow& row) const;
    std::optional<std::string> IdOf(const LookupRow& row) const;
    // The first row whose id, whole label, or label's leading part before " · " is the id; else -1.
    int32_t Resolve(const std::string& id) const;
    static std::optional<std::string> FieldOf(const LookupRow& row, const std::string& field);
    // Replaces every "{field}" of one template part by the row's field text ("" when missing).
    static std::string FillPlaceholders(const std::string& part, const LookupRow& row);

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;

private:
    std::vector<LookupRow> m_rows;
    std::string m_displayField = "name";
    std::string m_idField = "_id";
    std::string m_displayTemplate;
    std::optional<std::string> m_pendingId;
    std::vector<LookupRow> m_snapshot;
    std::string m_syncKey;
    // Sync selects through the base setter, which must not loop back into Sync.
    bool m_syncing = false;
};

} // namespace Vantrel

VT_TYPE_NAME(Vantrel::LookupRow)
