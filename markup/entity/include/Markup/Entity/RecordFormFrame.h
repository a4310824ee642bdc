#pragma once

// The page frame of a record editor: the "entity-main-form" layout pattern with the record header
// (back button or crumbs, title, subtitle, state badge, dirty text, commands) and the record footer
// (hint, Save, Cancel), the tab strip, and the body whose section frames flow into the section
// columns that fit the page. It tracks edits in the body, asks before changes are discarded, and
// shows "Created" or "Saved" only after a save the host confirmed.
//
// The footer's buttons keep their place at its right edge whatever the hint says: the hint has the
// room they leave, and a sentence wider than that room wraps onto more lines, the footer growing to
// hold them.

#include "Markup/PatternFrameV2.h"

#include "Toolkit/Controls/BreadcrumbTrail.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Core/Grid.h"

#include "Gfx/Color.h"

#include "vt/event.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel {
struct ColorTokens;
class TextBlock;
} // namespace Vantrel

namespace Vantrel::Markup {

class ControlRegistry;

class RecordFormFrame : public std::enable_shared_from_this<RecordFormFrame> {
public:
    struct Command {
        std::string Name;
        std::string Label;
        bool Enabled = true;
    };

    static const std::vector<std::string>& DiscardButtons();

    // A null body or registry is an ArgumentNullException naming it.
    static std::shared_ptr<RecordFormFrame> Build(std::shared_ptr<UiElement> body, ControlRegistry* registry);

    const std::shared_ptr<PatternFrameV2>& Pattern() const { return m_pattern; }
    const std::shared_ptr<Grid>& Root() const { return m_pattern->Root(); }
    const std::shared_ptr<TabControl>& Tabs() const { return m_tabs; }
    const std::shared_ptr<UiElement>& Body() const { return m_body; }
    const std::shared_ptr<BreadcrumbTrail>& Trail() const { return m_trail; }
    std::shared_ptr<ComponentInstance> Header() const { return m_pattern->ComponentAt("header"); }
    std::shared_ptr<ComponentInstance> Footer() const { return m_pattern->ComponentAt("footer"); }

    vt::Event<std::string> TabChanged;
    vt::Event<> BackRequested;
    vt::Event<std::string> CommandInvoked;
    vt::Event<> SaveRequested;
    vt::Event<> CancelRequested;

    // Every label must have text: a blank tab reads as a rule, not a control.
    void ShowTabs(const std::vector<std::string>& labels);
    std::vector<std::string> TabLabels() const;
    void ShowBody(std::shared_ptr<UiElement> body);
    void ShowHeader(const std::string& title, const std::string& subtitle,
                    const std::optional<std::string>& state = std::nullopt);
    const std::optional<std::string>& ListCrumb() const { return m_listCrumb; }
    void SetListCrumb(std::optional<std::string> crumb);
    // The page's trail, which the module shell draws in its strip above the page (once: the header's
    // own crumb bar is left empty).
    void ShowCrumbs(const std::vector<std::string>& crumbs);
    // Commands of the "header" or "footer" command bar; a region without a component is ignored.
    void SetCommands(const std::string& region, const std::vector<Command>& commands);
    // A hint or the contract's footer line, in the muted tone of help text.
    void ShowFooter(const std::string& hint, bool canSave);
    // Why the last Save (or move) was refused, in the theme's failure colour beside Save, so it does not
    // read as help text.
    void ShowRefusal(const std::string& refusal, bool canSave);
    bool FooterShowsRefusal() const { return m_footerRefusal; }
    // The footer's sentence wrapped to the room beside the buttons, while it does not fit on one line
    // (the hint label then steps aside); empty while the hint label shows it. At most FooterLines
    // lines: past them the last ends in an ellipsis and the whole sentence is the block's tooltip.
    static constexpr size_t FooterLines = 4;
    std::shared_ptr<TextBlock> FooterText() const;
    void ApplySave();

    const std::string& RecordNoun() const { return m_recordNoun; }
    void SetRecordNoun(std::string noun) { m_recordNoun = std::move(noun); }
    bool SaveNeedsChanges() const { return m_saveNeedsChanges; }
    void SetSaveNeedsChanges(bool value) { m_saveNeedsChanges = value; }
    bool IsNew() const { return m_isNew; }
    void SetIsNew(bool value) { m_isNew = value; }

    void ShowDirty(bool dirty, const std::optional<std::string>& text = std::nullopt);
    // After a save the host confirmed: clean, and "Created" or "Saved" when Save was pressed.
    void MarkSaved();
    // After a save that failed: the pending save is dropped, no saved word shows, the record stays new
    // when it was, and the changes stay unsaved.
    void MarkSaveFailed();
    // Runs fill (the host writes the controls) and leaves the frame clean; it never shows a saved word
    // and never ends a pending save.
    void LoadRecord(const std::function<void()>& fill);
    void ReadOnly();

    void ApplyWidth(float width);
    void Reflow();
    // Subscribes the editors under root (not already tracked); returns how many are tracked.
    int32_t TrackEdits(const std::shared_ptr<UiElement>& root);
    void Leave(const std::function<void()>& then);
    void RequestBack();

    std::string DiscardMessage() const;
    bool SaveEnabled() const { return m_saveAllowed && !m_saving && (!m_saveNeedsChanges || m_dirty); }
    // A save under way: Save reads "Saving…" and takes no second press until it ends; the fields stay
    // as typed.
    void SetSaving(bool saving);
    bool IsSaving() const { return m_saving; }
    std::string SavedNote() const;
    bool IsDirty() const { return m_dirty; }
    bool SavePending() const { return m_savePending; }
    const std::string& DirtyText() const { return m_dirtyText; }
    int32_t Columns() const { return m_columns; }

    // Places the grid's children, in their authored order, into rows of `columns` section columns.
    void Flow(Grid& grid, int32_t columns);

private:
    class RecordHost;
    class RecordMounts;
    class FootLines;

    RecordFormFrame() = default;
    void SpanBody();
    void ShowSavedNote();
    void Edited();
    bool Subscribe(const std::shared_ptr<UiElement>& element);
    void SetHeaderText(std::string_view input, const std::string& text);
    void FitFooter();
    void ToneFooter(Gfx::Color ColorTokens::*tone);

    std::shared_ptr<PatternFrameV2> m_pattern;
    std::shared_ptr<TabControl> m_tabs;
    std::shared_ptr<UiElement> m_body;
    std::shared_ptr<BreadcrumbTrail> m_trail;
    std::shared_ptr<FootLines> m_footLines;
    std::map<const Grid*, std::vector<std::pair<std::shared_ptr<UiElement>, int32_t>>> m_flow;
    std::set<const UiElement*> m_tracked;
    std::string m_recordNoun = "record";
    std::optional<std::string> m_savedWord;
    std::string m_savedTitle;
    std::string m_dirtyText;
    std::optional<std::string> m_listCrumb;
    int32_t m_columns = 3;
    bool m_dirty = false;
    bool m_saveNeedsChanges = false;
    bool m_saveAllowed = true;
    bool m_footerRefusal = false;
    bool m_isNew = false;
    bool m_savePending = false;
    bool m_saving = false;
    std::string m_saveText;
};

} // namespace Vantrel::Markup
