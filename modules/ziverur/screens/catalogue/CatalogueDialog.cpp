/*
 * Runs a catalogue dialog's shared behaviour: it shows rows, turns ticks into picks, asks before a
 * large Add and reports how a commit goes. Derived dialogs supply the rows, the picks, the texts
 * and the search and commit coroutines; Bind pulls these into the grid, and BindLines refreshes
 * the texts and the Add button. Ticks travel the other way, through TicksChanged into SetPicked.
 * Programmatic grid changes run inside Quietly so that they are not taken for the user's. A commit
 * must be bracketed by BeginCommit and EndCommit, with Progress between them. The paged variant
 * adds loading by page number.
 */
#include "Ziverur/Presentation/CatalogueDialog.h"

#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/culture.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>
#include <limits>

namespace Vantrel::Ziverur::Presentation {

namespace {

// A null glyph leaves the button without one being set; a name that can't be parsed falls back to
// None.
std::shared_ptr<Button> FooterButton(std::string text, ButtonVariant variant, const char* glyph) {
    auto button = std::make_shared<Button>(std::move(text));
    button->SetVariant(variant);
    if (glyph) button->SetGlyph(IconGlyphNames::TryParse(glyph).value_or(IconGlyph::None));
    return button;
}

} // namespace

// Nothing is bound yet, because Bind calls virtual methods of the derived dialog, which does not
// exist at this point. The derived constructor calls Bind once its own fields and columns are
// ready, as CityCatalogueDialog does.
CatalogueDialog::CatalogueDialog(std::string title, float width, std::vector<CatalogueBody::Filter> filters,
                                 std::string placeholder, std::string hint) {
    SetTitle(std::move(title));
    SetWidth(width);
    SetTitleGlyph(IconGlyphNames::TryParse("search").value_or(IconGlyph::None));
    m_body = std::make_shared<CatalogueBody>(&filters, std::move(hint),
                                             FooterButton("Cancel", ButtonVariant::Secondary, nullptr),
                                             FooterButton("Add", ButtonVariant::Primary, "add"));
    m_body->Search()->SetPlaceholder(std::move(placeholder));
    SetContent(m_body);
    SyncChildren();

    // The handlers live as long as the body's elements, which the dialog owns: a raw this is safe.
    m_body->CancelButton()->Clicked.Add([this] { Cancel(); });
    m_body->AddButton()->Clicked.Add([this] { Add(); });
    m_body->Search()->SearchRequested.Add([this](const std::string& text) { Raise(SearchAsync(text)); });
    const auto& grid = m_body->Grid();
    grid->TicksChanged.Add([this] { TicksChanged(); });
    // Activating a row flips its tick, unless the grid's rule refuses the row. The pick itself is
    // recorded in TicksChanged.
    grid->RowActivated.Add([this](const ViewItem& item) {
        auto& grid = *m_body->Grid();
        if (item && grid.MayTick(item)) grid.SetTicked(item, !grid.IsTicked(item));
    });
}

void CatalogueDialog::Cancel() {
    ClearPicks();
    m_confirming = false;
    CloseShown();
}

// Above ConfirmAbove the first press only sets m_confirming and rewrites the footer; the second
// press finds it set and commits. If the limit were 100, 100 picks would go at once and 101 would
// ask first. Presses during a commit are ignored.
void CatalogueDialog::Add() {
    if (m_committing || !CanAdd()) return;
    if (PickCount() > ConfirmAbove && !m_confirming) {
        m_confirming = true;
        BindLines();
        return;
    }
    m_confirming = false;
    Raise(CommitAsync());
}

void CatalogueDialog::CloseShown() {
    // Without a scene the dialog is not on show and there is nothing to close.
    if (auto scene = Scene()) scene->CloseDialog(std::static_pointer_cast<UiElement>(shared_from_this()));
}

// Rebuilds the grid from the derived dialog's rows. The picks are kept apart from the grid, so a
// pick whose row is filtered out or on another page survives and is ticked again when its row
// returns.
void CatalogueDialog::Bind() {
    auto& grid = *m_body->Grid();
    Quietly([&] {
        // The tick rule is lifted first, since it would refuse the rows already in the list, which
        // are shown ticked too. It goes back on once the ticks are set.
        grid.SetCanTickItem(nullptr);
        grid.ClearTicks();
        grid.Items().clear();
        for (auto& item : ShownItems()) {
            grid.Items().push_back(item);
        }
        for (const auto& item : grid.Items())
            if (InList(item) || Picked(item)) grid.SetTicked(item, true);
        grid.SetCanTickItem([this](const ViewItem& item) { return item && !InList(item); });
        grid.SetEmptyMessage(EmptyText());
        grid.Refresh();
        BindPager();
    });
    BindLines();
}

// Brings the picks in line with the grid after a user's tick. It returns early while Bind or its
// own repair below is changing ticks, which would otherwise be read as new picks.
void CatalogueDialog::TicksChanged() {
    if (m_binding) return;
    auto& grid = *m_body->Grid();
    // A row already in the list stays ticked: the grid lets a click untick any row.
    Quietly([&] {
        for (const auto& item : grid.Items())
            if (item && InList(item) && !grid.IsTicked(item)) {
                grid.SetCanTickItem(nullptr);
                grid.SetTicked(item, true);
                grid.SetCanTickItem([this](const ViewItem& row) { return row && !InList(row); });
            }
    });
    // Just the rows in the grid are compared, and a change is passed on where tick and pick
    // differ, so picks not on show are left alone.
    for (const auto& item : grid.Items())
        if (item && !InList(item) && grid.IsTicked(item) != Picked(item))
            SetPicked(item, grid.IsTicked(item));
    // A change of the picks asks again before a large Add, and what the last Add said is over.
    m_confirming = false;
    m_commitNote.reset();
    BindLines();
}

void CatalogueDialog::BindLines() {
    m_body->Lead()->SetText(LeadText());
    const auto& grid = *m_body->Grid();
    // Picks without a row in the grid are reported as hidden: 5 picks with 2 of them on show give
    // "(3 not shown)".
    int64_t shownPicks = 0;
    for (const auto& item : grid.Items())
        if (item && !InList(item) && Picked(item)) ++shownPicks;
    const int64_t picks = PickCount();
    std::string footer;
    // The order is the priority: progress hides the question, the question hides the last commit's
    // note, that hides the search notice, and the counts appear when none of these is set.
    if (m_progress)
        footer = *m_progress;
    else if (m_confirming)
        footer = "Add all " + Count(picks) + "? Press " + AddText() + " again to send them.";
    else if (m_commitNote)
        footer = *m_commitNote;
    else if (m_notice)
        footer = *m_notice;
    else
        footer = CountsText(static_cast<int64_t>(grid.Items().size()), picks,
                            std::max<int64_t>(0, picks - shownPicks));
    m_body->Footer()->SetText(std::move(footer));
    m_body->AddButton()->SetText(AddText());
    m_body->AddButton()->SetIsEnabled(CanAdd() && !m_committing);
    RequestFrame();
}

// The total is capped before narrowing, so 3,000,000,000 becomes 2,147,483,647 instead of a
// negative count.
void CatalogueDialog::BindPager() {
    auto& pager = *m_body->Pager();
    pager.SetTotalItems(
        static_cast<int32_t>(std::min<int64_t>(m_pageTotal, std::numeric_limits<int32_t>::max())));
    pager.SetCurrentPage(m_pageNumber);
}

// Locks Add until EndCommit, so each path of a commit has to reach EndCommit, failures included.
void CatalogueDialog::BeginCommit() {
    m_committing = true;
    m_confirming = false;
    BindLines();
}

void CatalogueDialog::Progress(int64_t sent, int64_t total) {
    m_progress = "Adding\u2026 " + Count(sent) + " of " + Count(total) + " sent.";
    BindLines();
}

// Progress is cleared first because it would cover the note. A full Bind follows, since the commit
// has removed picks and their rows must lose their ticks.
void CatalogueDialog::EndCommit(const std::exception_ptr& failure) {
    m_committing = false;
    m_progress.reset();
    if (failure)
        m_commitNote = "Not everything was added: " + Unreachable::Sentence(failure) +
                       " What is still ticked was not sent.";
    Bind();
}

// Stores the note without showing it; it appears at the next BindLines or EndCommit. Added 40 of
// 50 reports 10 as still ticked, so `added` must not exceed `sent`.
void CatalogueDialog::ShortOfPicks(int64_t added, int64_t sent, const std::string& plural) {
    m_commitNote = "The install added " + Count(added) + " of " + Count(sent) + " " + plural + "; the " +
                   Count(sent - added) + " still ticked were not added.";
}

// ---- paged dialogs -------------------------------------------------------------------------------

PagedCatalogueDialog::PagedCatalogueDialog(std::string title, float width,
                                           std::vector<CatalogueBody::Filter> filters,
                                           std::string placeholder, std::string hint)
    : CatalogueDialog(std::move(title), width, std::move(filters), std::move(placeholder), std::move(hint)) {
    // Bind sets the current page itself; without this check that could load the page again and
    // bind once more.
    Body()->Pager()->PageChanged.Add([this](const int32_t& page) {
        if (!Binding()) Raise(ShowPageAsync(page));
    });
}

// A new text starts at page 1, because the page on show may not exist in the new result.
vt::Task<> PagedCatalogueDialog::SearchAsync(std::string text, vt::CancellationToken token) {
    m_text = vt::text::Trim(text);
    return ShowPageAsync(1, std::move(token));
}

std::string PagedCatalogueDialog::ReferenceLead(int64_t total, const std::string& counted,
                                                const std::string& list) {
    const std::string lead = "Reference data, held in the background \u2014 ";
    // With no total to show, the lead names the list alone instead of claiming zero entries.
    if (total <= 0) return lead + list;
    return lead + vt::ToString(total, "N0", vt::CultureInfo::CurrentCulture()) + " " + counted;
}

std::string PagedCatalogueDialog::CountsText(int64_t shown, int64_t picked, int64_t hidden) const {
    return CatalogueBody::Counts(shown, picked, hidden, PageInYourList(), "your list");
}

} // namespace Vantrel::Ziverur::Presentation
