#pragma once

// Edits a list of key/value rows in place: a tick, a key box, a value box, an optional muted hint and
// a remove cross per row, and a blank add-row at the bottom that becomes a real row as soon as
// something is typed into it. Read-only, the rows draw as plain facts (muted key, value).

#include "Toolkit/Core/Panel.h"

#include "Gfx/Font.h"

#include "vt/event.h"
#include "vt/type_name.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class CheckBox;
class TextBox;

class KeyValueGrid : public Panel {
public:
    static constexpr float RowHeight = 30;

    struct Row {
        std::string KeyText;
        std::string ValueText;
        std::optional<std::string> HintText;
        bool Ticked = true;
        // Keeps the key box disabled and the row from being removed; the value stays editable.
        bool Locked = false;
    };
    using RowList = std::vector<std::shared_ptr<Row>>;

    class RowEditor;

    const std::string& KeyPlaceholder() const { return m_keyPlaceholder; }
    void SetKeyPlaceholder(std::string value) { m_keyPlaceholder = std::move(value); }
    const std::string& ValuePlaceholder() const { return m_valuePlaceholder; }
    void SetValuePlaceholder(std::string value) { m_valuePlaceholder = std::move(value); }
    // The grid edits these row objects in place.
    const RowList& Rows() const { return m_rows; }
    bool IsReadOnly() const { return m_isReadOnly; }
    // Rebuilds the row editors on every write, so they always match the flag.
    void SetIsReadOnly(bool value) {
        m_isReadOnly = value;
        Rebuild();
    }

    // After every user change: a tick, a key or value edit, a committed add-row, a removal.
    vt::Event<> RowsChanged;

    // Replaces the rows and recreates every editor; raises nothing.
    void SetRows(RowList rows);
    void Rebuild();
    // Appends the row and a fresh add-row below it; the existing editors stay.
    void CommitAddRow(std::shared_ptr<Row> row);
    void Remove(const std::shared_ptr<Row>& row);
    // The widest hint plus 8; 0 when no row has one.
    float HintColumn() const;
    float HintColumnWidth() const { return m_hintColumn; }
    // The text shortened with a trailing ellipsis to the width; "…" alone when nothing fits.
    static std::string Ellipsise(const std::string& text, float width, const Gfx::Font& font);

    void Layout() override;
    void Draw(Gfx::Canvas& canvas) override;
    std::shared_ptr<UiElement> FindElementAt(Gfx::Point point) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    std::optional<Gfx::Rect> ClipRegion() const;

    std::string m_keyPlaceholder = "key";
    std::string m_valuePlaceholder = "value";
    RowList m_rows;
    bool m_isReadOnly = false;
    float m_hintColumn = 0;
    float m_clipHeight = 0;
    std::optional<Gfx::Rect> m_selfSized;
};

class KeyValueGrid::RowEditor : public UiElement {
public:
    RowEditor(KeyValueGrid& grid, std::shared_ptr<Row> row);

    const std::shared_ptr<Row>& EditedRow() const { return m_row; }
    const std::shared_ptr<CheckBox>& Tick() const { return m_tick; }
    const std::shared_ptr<TextBox>& KeyBox() const { return m_key; }
    const std::shared_ptr<TextBox>& ValueBox() const { return m_value; }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnClick() override;

private:
    void Edit(std::optional<std::string> key, std::optional<std::string> value);
    void DrawFacts(Gfx::Canvas& canvas);

    KeyValueGrid& m_grid;
    std::shared_ptr<Row> m_row;
    std::shared_ptr<CheckBox> m_tick;
    std::shared_ptr<TextBox> m_key;
    std::shared_ptr<TextBox> m_value;
    float m_pressX = 0;
};

} // namespace Vantrel

// A row crosses by pointer, so a list read from the grid shares its rows.
VT_TYPE_NAME_AS(Vantrel::KeyValueGrid::Row, "Vantrel.KeyValueGrid+Row")
