#pragma once

// Picks a set of postal codes out of a long directory grouped by state and city: a filter row
// (state, city, free text) above a scrolling list of state, city and code rows, and a "Selected" list
// of the picked codes below. A code another zone already holds is marked with who holds it since
// when. The page fills Rows, hands over the stored selection with SetCodes and listens to
// CodesChanged; the list itself is rebuilt lazily, only when one of its inputs changed.

#include "Toolkit/Core/UiElement.h"

#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/event.h"
#include "vt/record.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

class ComboBox;
class Label;
class ScrollView;
class SearchBox;
class TokenBox;

// One postal code of the directory; the code is the row's identity in the picker.
struct PostalCodeRow {
    std::string State;
    std::string City;
    std::string Code;
    std::optional<std::string> HeldBy;
    std::optional<std::string> County;
    std::optional<std::string> HeldSince;
    // Every zone that holds the code, when the source knows several; compared as one list object.
    vt::ReadOnlyList<std::string> Holders;

    // Holders when given, else the one non-empty HeldBy, else an empty list.
    vt::ReadOnlyList<std::string> AllHolders() const;
};
VT_RECORD(PostalCodeRow, "Vantrel.PostalCodeRow", (State, City, Code, HeldBy, County, HeldSince, Holders),
          (AllHolders))

VT_DEFINE_ENUM(PostalCodePickerRowKind, int32_t, "Vantrel.PostalCodePickerRowKind", (State, City, Code))

// One line of the code list as the last rebuild made it.
struct PostalCodePickerRow {
    PostalCodePickerRowKind Kind = PostalCodePickerRowKind::State;
    std::string Label;
    std::string Meta;
    std::optional<std::string> Code;
    bool Checked = false;
    bool Held = false;
    std::string Note;
};
VT_RECORD(PostalCodePickerRow, "Vantrel.PostalCodePickerRow", (Kind, Label, Meta, Code, Checked, Held, Note),
          ())

class PostalCodePicker : public UiElement {
public:
    // The outer box with its header band, and the list of rows (PostalCodePickerParts.h).
    class Frame;
    class CodeList;

    static constexpr float HeaderHeight = 40;
    static constexpr float MinListHeight = 32;
    // Right of this offset a code row holds its note, which a click does not toggle.
    static constexpr float NoteOffset = 154;

    PostalCodePicker();
    ~PostalCodePicker() override;

    std::vector<PostalCodeRow>& Rows() { return m_rows; }
    const std::vector<PostalCodeRow>& Rows() const { return m_rows; }
    const std::vector<std::string>& Codes() const { return m_codes; }
    bool IsReadOnly() const { return m_isReadOnly; }
    void SetIsReadOnly(bool value) { m_isReadOnly = value; }
    bool ShowSelectedList() const { return m_showSelectedList; }
    // Off takes the selected list out of the children; on puts it back at the end.
    void SetShowSelectedList(bool value);
    float MaxListHeight() const { return m_maxListHeight; }
    void SetMaxListHeight(float value) { m_maxListHeight = value; }
    const std::string& Source() const { return m_source; }
    void SetSource(std::string value) { m_source = std::move(value); }
    const std::string& Zone() const { return m_zone; }
    void SetZone(std::string value) { m_zone = std::move(value); }
    const std::vector<PostalCodePickerRow>& DisplayRows() const { return m_displayRows; }

    // Raised after the user changed Codes (a toggle, a chip removed), never by SetCodes.
    vt::Event<> CodesChanged;

    // Replaces Codes, dropping later duplicates; null is refused (ArgumentNullException "codes").
    void SetCodes(const std::vector<std::string>* codes);
    void SetCodes(const std::vector<std::string>& codes) { SetCodes(&codes); }
    // Picks or unpicks one code as a click does; false when read-only, disabled or the code is unknown.
    bool Toggle(std::string_view code);
    // Brings the boxes' items and DisplayRows up to date; nothing happens when no input changed.
    void Rebuild();
    // The directory row with exactly this code, else null.
    const PostalCodeRow* Find(std::string_view code) const;

    // The parts, for hosts and tests that need to reach them.
    const std::shared_ptr<Frame>& FramePart() const { return m_frame; }
    const std::shared_ptr<ScrollView>& ListView() const { return m_scroll; }
    const std::shared_ptr<CodeList>& List() const { return m_list; }
    const std::shared_ptr<ComboBox>& StatesBox() const { return m_states; }
    const std::shared_ptr<ComboBox>& CitiesBox() const { return m_cities; }
    const std::shared_ptr<SearchBox>& Search() const { return m_search; }
    const std::shared_ptr<Label>& SummaryLabel() const { return m_summary; }
    const std::shared_ptr<Label>& SelectedLabel() const { return m_selectedLabel; }
    const std::shared_ptr<Label>& CountLabel() const { return m_count; }
    const std::shared_ptr<TokenBox>& SelectedList() const { return m_selected; }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    void Mark() { m_rebuildKey.reset(); }
    void WriteChips();
    void OnChipsChanged();
    std::vector<std::string> OtherHolders(const PostalCodeRow& row) const;
    std::string HeldNote(const PostalCodeRow& row) const;

    std::vector<PostalCodeRow> m_rows;
    std::vector<std::string> m_codes;
    bool m_isReadOnly = false;
    bool m_showSelectedList = true;
    float m_maxListHeight = 380;
    std::string m_source = "POSTAL";
    std::string m_zone;
    std::vector<PostalCodePickerRow> m_displayRows;

    std::shared_ptr<Frame> m_frame;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<CodeList> m_list;
    std::shared_ptr<ComboBox> m_states;
    std::shared_ptr<ComboBox> m_cities;
    std::shared_ptr<SearchBox> m_search;
    std::shared_ptr<Label> m_summary;
    std::shared_ptr<Label> m_selectedLabel;
    std::shared_ptr<Label> m_count;
    std::shared_ptr<TokenBox> m_selected;

    // None until the first rebuild, and again after every input change.
    std::optional<std::string> m_rebuildKey;
    bool m_syncing = false;
    bool m_rebuilding = false;
};

} // namespace Vantrel
