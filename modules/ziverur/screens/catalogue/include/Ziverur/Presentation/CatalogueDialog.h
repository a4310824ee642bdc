#pragma once

// What the three catalogue dialogs share: the modal card around a CatalogueBody, the frame they return
// to, the Working event every task they start goes through, the binding flag that keeps their own
// refills of grid, pager and filters from starting requests, the request counter by which the latest
// request wins, and the rebind of the grid from the dialog's rows and picks. A dialog supplies its rows,
// what is already in the list, its picks and its sentences.
//
// Add with more than ConfirmAbove picks asks once more in the footer before anything is sent, and while
// a commit is out its progress shows there and Add stays shut, so that a second click sends nothing twice.
//
// A dialog read a page at a time derives from PagedCatalogueDialog; one whose picks are kept by key
// from the entries of its rows takes them from KeyedCatalogue.

#include "Application/Relay/RelayException.h"
#include "Ziverur/Presentation/CatalogueBody.h"
#include "Ziverur/Presentation/KeyedPicks.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/event.h"
#include "vt/task.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class CatalogueDialog : public Dialog {
public:
    // Catalogue pages are fetched this many entries at a time.
    static constexpr int32_t PageSize = 50;
    // More picks than this are confirmed before they are sent.
    static constexpr int32_t ConfirmAbove = 50;

    const std::shared_ptr<FrameDispatcher>& Frame() const { return m_frame; }
    void SetFrame(std::shared_ptr<FrameDispatcher> value) { m_frame = std::move(value); }
    const std::shared_ptr<CatalogueBody>& Body() const { return m_body; }
    // The sentence shown in the footer in place of the counts; none while the counts show.
    const std::optional<std::string>& Notice() const { return m_notice; }
    // Whether the footer is asking to confirm a large Add.
    bool Confirming() const { return m_confirming; }
    bool Committing() const { return m_committing; }
    // What the footer shows now.
    const std::string& FooterText() const { return m_body->Footer()->Text(); }

    // Every task the dialog starts on its own; raised only when someone listens.
    vt::Event<vt::Task<>> Working;

    virtual int32_t PickCount() const = 0;
    virtual vt::Task<> SearchAsync(std::string text, vt::CancellationToken token = {}) = 0;
    virtual vt::Task<> CommitAsync(vt::CancellationToken token = {}) = 0;
    // The Cancel button: the picks go and the dialog closes.
    void Cancel();
    // The Add button: asks first above ConfirmAbove picks, then raises the commit through Working.
    void Add();

protected:
    CatalogueDialog(std::string title, float width, std::vector<CatalogueBody::Filter> filters,
                    std::string placeholder, std::string hint);

    // What goes into the grid, in order.
    virtual std::vector<ViewItem> ShownItems() const = 0;
    // The row record an item boxes; null for another item.
    template <class Row> static const Row* RowOf(const ViewItem& item) {
        return item ? item->TryAs<Row>() : nullptr;
    }
    virtual bool InList(const ViewItem& item) const = 0;
    virtual bool Picked(const ViewItem& item) const = 0;
    // Makes the picks agree with a tick of a row not in the list.
    virtual void SetPicked(const ViewItem& item, bool ticked) = 0;
    virtual void ClearPicks() = 0;
    virtual std::string EmptyText() const = 0;
    virtual std::string LeadText() const = 0;
    // The footer's counts: the dialog fills in what it is already in and where.
    virtual std::string CountsText(int64_t shown, int64_t picked, int64_t hidden) const = 0;
    virtual std::string AddText() const = 0;
    virtual bool CanAdd() const { return PickCount() > 0; }
    // The pager shows the kept page's total and number (a dialog that keeps no page has one page).
    void BindPager();
    // A paged dialog keeps the page it shows: its rows, how many entries match over all pages, how many
    // of those the company's list holds, and its number.
    const std::vector<ViewItem>& PageItems() const { return m_pageItems; }
    int64_t PageTotal() const { return m_pageTotal; }
    int32_t PageInYourList() const { return m_pageInYourList; }
    int32_t PageNumber() const { return m_pageNumber; }
    // Keeps an answered page (Rows, Total, InYourList) with its number and notice, and rebinds.
    template <class Answer>
    void KeepPage(const Answer& answer, int32_t page, std::optional<std::string> notice) {
        m_pageItems.clear();
        for (const auto& row : answer.Rows)
            m_pageItems.push_back(MakeViewItem(typename decltype(answer.Rows)::value_type(row)));
        m_pageTotal = answer.Total;
        m_pageInYourList = answer.InYourList;
        m_pageNumber = page;
        m_notice = std::move(notice);
        Bind();
    }

    // Reads the page of that number (1 at the least) through `read`, given the offset of the page's
    // first entry, and keeps it: a catalogue (Unavailable) or relay that cannot be reached leaves the
    // page empty with the sentence as its notice, and an answer that a later request overtook is dropped.
    template <class Unavailable, class Answer, class Read> vt::Task<> ReadPageAsync(int32_t page, Read read) {
        auto self = shared_from_this();
        const int32_t request = NextRequest();
        page = std::max(page, 1);
        Answer answer;
        std::optional<std::string> notice;
        try {
            answer = co_await read(static_cast<int64_t>(page - 1) * PageSize);
        } catch (const Unavailable&) {
            notice = Unreachable::Sentence(std::current_exception());
        } catch (const Vantrel::Application::Relay::RelayUnreachableException&) {
            notice = Unreachable::Sentence(std::current_exception());
        }
        co_await FrameSwitchAwaitable(Frame());
        if (!IsLatest(request)) co_return;
        KeepPage(answer, page, std::move(notice));
    }

    // The entries from start up to end, as one Add call sends them.
    template <class T>
    static vt::ReadOnlyList<T> Chunk(const std::vector<T>& entries, size_t start, size_t end) {
        return vt::ReadOnlyList<T>(std::vector<T>(entries.begin() + static_cast<std::ptrdiff_t>(start),
                                                  entries.begin() + static_cast<std::ptrdiff_t>(end)));
    }

    // A commit is over: it ends (a failure is rethrown). When the install took fewer picks than were
    // sent, the rest stay picked and the dialog stays open saying so, while what it added still goes
    // out through `committed` for the list to reload; otherwise the dialog closes and raises it.
    template <class Added>
    void FinishCommit(const std::exception_ptr& failure, int64_t taken, int64_t sent,
                      const std::string& plural, const vt::Event<Added>& committed, const Added& added) {
        EndCommit(failure);
        if (failure) std::rethrow_exception(failure);
        if (taken < sent) {
            ShortOfPicks(taken, sent, plural);
            BindLines();
            if (!added.empty()) committed.Raise(added);
            return;
        }
        CloseShown();
        committed.Raise(added);
    }

    // Rebinds the grid from the dialog's state, then the lines.
    void Bind();
    // The lead, the footer and the Add button.
    void BindLines();
    void SetNotice(std::optional<std::string> value) { m_notice = std::move(value); }
    bool Binding() const { return m_binding; }
    // Runs a change of the dialog's own controls without their events starting anything.
    template <class F> void Quietly(F&& change) {
        const bool was = m_binding;
        m_binding = true;
        try {
            change();
        } catch (...) {
            m_binding = was;
            throw;
        }
        m_binding = was;
    }
    int32_t NextRequest() { return ++m_request; }
    bool IsLatest(int32_t request) const { return request == m_request; }
    void Raise(vt::Task<> task) {
        if (Working.HasHandlers()) Working.Raise(std::move(task));
    }
    // While a commit is out: "Adding… 500 of 1,200 sent." in the footer, Add shut.
    void BeginCommit();
    void Progress(int64_t sent, int64_t total);
    // The commit is over: Add opens again; a failure leaves its sentence in the footer.
    void EndCommit(const std::exception_ptr& failure = nullptr);
    // The install added fewer than were sent: the rest stay picked and the footer says so.
    void ShortOfPicks(int64_t added, int64_t sent, const std::string& plural);
    // Closes the dialog in its scene, when it is in one.
    void CloseShown();

private:
    void TicksChanged();

    std::shared_ptr<FrameDispatcher> m_frame;
    std::shared_ptr<CatalogueBody> m_body;
    std::optional<std::string> m_notice;
    std::optional<std::string> m_progress;
    // What the last Add left to say (fewer added than sent, a failed chunk), until the picks change.
    std::optional<std::string> m_commitNote;
    std::vector<ViewItem> m_pageItems;
    int64_t m_pageTotal = 0;
    int32_t m_pageInYourList = 0;
    int32_t m_pageNumber = 1;
    bool m_binding = false;
    bool m_confirming = false;
    bool m_committing = false;
    int32_t m_request = 0;
};

// A catalogue dialog read a page at a time: the grid shows the kept page, a search or a filter's change
// reads page 1 again, the pager reads the page it turns to, and the footer counts what the company's
// list holds of the page.
class PagedCatalogueDialog : public CatalogueDialog {
public:
    vt::Task<> SearchAsync(std::string text, vt::CancellationToken token = {}) override;
    virtual vt::Task<> ShowPageAsync(int32_t page, vt::CancellationToken token = {}) = 0;
    int32_t Page() const { return PageNumber(); }

protected:
    PagedCatalogueDialog(std::string title, float width, std::vector<CatalogueBody::Filter> filters,
                         std::string placeholder, std::string hint);

    // A change of the filter's selection that the dialog did not make itself reads page 1 again.
    template <class Filter> void RereadOn(Filter& filter) {
        filter.SelectionChanged.Add([this](const int32_t&) {
            if (!Binding()) Raise(ShowPageAsync(1));
        });
    }
    // "Reference data, held in the background — " and the list: "12,000 <counted>" while its total is
    // known, else its name.
    static std::string ReferenceLead(int64_t total, const std::string& counted, const std::string& list);
    // The search as last given, trimmed.
    const std::string& SearchText() const { return m_text; }
    std::vector<ViewItem> ShownItems() const override { return PageItems(); }
    std::string CountsText(int64_t shown, int64_t picked, int64_t hidden) const override;

private:
    std::string m_text;
};

// The picks of a dialog whose rows are Row records: a tick picks the row's entry (RowEntry) under the
// entry's key (EntryKey), and a row the list holds already (RowInList) takes no tick.
template <class Base, class Row, auto RowEntry, auto RowInList, auto EntryKey>
class KeyedCatalogue : public Base {
public:
    using Entry = std::remove_cvref_t<decltype(std::declval<const Row&>().*RowEntry)>;

    int32_t PickCount() const override { return m_picks.Count(); }
    const KeyedPicks<Entry>& Picks() const { return m_picks; }

protected:
    using Base::Base;

    bool InList(const ViewItem& item) const override {
        const auto* row = Base::template RowOf<Row>(item);
        return !row || row->*RowInList;
    }
    bool Picked(const ViewItem& item) const override {
        const auto* row = Base::template RowOf<Row>(item);
        return row && m_picks.Has(m_picks.KeyOf(row->*RowEntry));
    }
    void SetPicked(const ViewItem& item, bool ticked) override {
        if (const auto* row = Base::template RowOf<Row>(item)) m_picks.Set(row->*RowEntry, ticked);
    }
    void ClearPicks() override { m_picks.Clear(); }

    KeyedPicks<Entry> m_picks{[](const Entry& entry) { return entry.*EntryKey; }};
};

} // namespace Vantrel::Ziverur::Presentation
