/*
 * Keeps a list of items with a filtered and sorted view of it, and handles selection, ticks and
 * keys on top. RebuildView writes m_view as indices into m_items; readers go through ViewCount and
 * ViewItemAt, so they need not know whether a computed view exists. Filter and sort changes
 * rebuild the view before raising their event, so handlers see the new rows. Each rebuild raises
 * m_version and marks the cached selected position stale, which the tick figures and ViewIndexOf
 * depend on. Value selectors, comparers and tick rules run on the calling thread, and a
 * std::exception from them goes to m_faults.
 */
#include "DataGridParts.h"
#include "ViewChrome.h"

#include "Toolkit/Core/TextBlock.h"

#include "vt/text.h"
#include "vt/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

namespace Vantrel {

namespace {

// The first eight bytes of a collation key as one number, so that most comparisons of the sort touch
// no string.
uint64_t KeyPrefix(const std::string& key) {
    // The first byte lands in the highest place, so comparing two prefixes as numbers orders them
    // like their bytes. A short key is padded with zeros: the bytes 41 42 give 0x4142000000000000.
    // Equal prefixes do not prove equal keys, so the caller must then compare the full strings.
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < key.size() ? static_cast<uint8_t>(key[i]) : 0);
    return prefix;
}

// Runs work over [0, count) in chunks on a few threads and waits for them; small ranges stay on this
// thread. The work must touch nothing but its own chunk.
// How many pieces to cut count items into: none below minimum items a piece, at most maximum.
size_t ChunkCount(size_t count, size_t minimum, size_t maximum) {
    // With a minimum of 8192 and a maximum of 8, 20000 items give 2 pieces, 5000 give 1 and 100000
    // give 8.
    return std::max<size_t>(1, std::min(maximum, count / minimum));
}

// Runs work over [0, count) in the given number of chunks and returns when all are done. The calling
// thread works through the chunks too, and the thread pool's workers help as they come free: a worker
// that arrives after the last chunk was taken finds nothing to do, so a busy pool only slows the work
// down, never blocks it. The work must touch nothing but its own chunk.
template <class Work> void ParallelChunks(size_t count, size_t chunks, Work work) {
    // A single chunk runs directly on the caller, with no shared state. An empty range still calls
    // the work once, with 0 and 0.
    if (chunks <= 1 || count == 0) {
        work(size_t{0}, count);
        return;
    }
    // Shared by pointer because a helper may start after the caller has returned; its copy of the
    // pointer keeps the counters alive. Such a helper draws a number from Next that is not below
    // Chunks, so it never calls Run, whose captured references would be gone by then.
    struct Shared {
        std::atomic<size_t> Next{0};
        std::atomic<size_t> Done{0};
        size_t Chunks = 0;
        std::function<void(size_t)> Run;
        std::mutex Mutex;
        std::condition_variable Finished;
        std::exception_ptr Fault;
    };
    auto shared = std::make_shared<Shared>();
    shared->Chunks = chunks;
    // Rounded up so that the chunks cover every item; the last one is cut at count. 20001 items in
    // 2 chunks give 0 to 10001 and 10001 to 20001.
    const size_t size = (count + chunks - 1) / chunks;
    // Called only for a chunk taken before the last one finished, so while this frame still waits.
    shared->Run = [&work, count, size](size_t c) { work(c * size, std::min(count, (c + 1) * size)); };
    const auto drain = [](Shared& s) {
        for (size_t c = s.Next.fetch_add(1); c < s.Chunks; c = s.Next.fetch_add(1)) {
            try {
                s.Run(c);
            } catch (...) {
                // Only the first exception is kept for the caller. The chunk still counts as done
                // below, since otherwise the wait would never end; the remaining chunks run as
                // usual.
                const std::lock_guard lock(s.Mutex);
                if (!s.Fault) s.Fault = std::current_exception();
            }
            if (s.Done.fetch_add(1) + 1 == s.Chunks) {
                // Taking the mutex before notifying closes the gap between the waiter's test of
                // Done and its going to sleep, in which a notification would be lost.
                const std::lock_guard lock(s.Mutex);
                s.Finished.notify_all();
            }
        }
    };
    // At most seven helpers, which with the calling thread makes eight, however many chunks there
    // are.
    const size_t helpers = std::min<size_t>(chunks - 1, 7);
    for (size_t i = 0; i < helpers; ++i)
        vt::ThreadPool::QueueUserWorkItem([shared, drain] { drain(*shared); });
    drain(*shared);
    std::unique_lock lock(shared->Mutex);
    shared->Finished.wait(lock, [&] { return shared->Done.load() == shared->Chunks; });
    if (shared->Fault) std::rethrow_exception(shared->Fault);
}

// A stable sort of the chunks on a few threads, then stable merges of neighbouring chunks.
template <class Less> void ParallelStableSort(std::vector<int32_t>& values, Less less) {
    // The order given by less is called from several threads at once, so it may only read shared
    // data. Both the chunk sort and the merges are stable, so equal values keep the order they had
    // on entry.
    const size_t count = values.size();
    const size_t chunks = ChunkCount(count, 8192, 8);
    if (chunks <= 1) {
        std::stable_sort(values.begin(), values.end(), less);
        return;
    }
    // Must be the same formula as in ParallelChunks: the merges below take for granted that the
    // sorted runs begin at multiples of this size.
    const size_t chunk = (count + chunks - 1) / chunks;
    ParallelChunks(count, chunks, [&](size_t from, size_t to) {
        std::stable_sort(values.begin() + static_cast<std::ptrdiff_t>(from),
                         values.begin() + static_cast<std::ptrdiff_t>(to), less);
    });
    // Each pass merges pairs of runs and doubles their length. With 30000 values in runs of 10000,
    // the first pass joins the first two runs and leaves the third alone; the second joins 20000
    // with the last 10000.
    for (size_t width = chunk; width < count; width *= 2) {
        for (size_t start = 0; start + width < count; start += 2 * width) {
            const auto first = values.begin() + static_cast<std::ptrdiff_t>(start);
            std::inplace_merge(
                first, first + static_cast<std::ptrdiff_t>(width),
                values.begin() + static_cast<std::ptrdiff_t>(std::min(count, start + 2 * width)), less);
        }
    }
}

std::string FaultText(const char* what) {
    return std::string("A value selector of the data grid failed: ") + what;
}

} // namespace

DataGrid::DataGrid() {
    SetCornerRadius(GridRadius);
    SetIsFocusable(true);
    m_body = std::make_shared<BodyPanel>();
    m_header = std::make_shared<HeaderRow>(*this);
    m_emptyText = std::make_shared<TextBlock>();
    m_emptyText->SetFontSize(12.5f);
    m_emptyText->SetIsHitTestVisible(false);
    Children().Add(m_body);
    Children().Add(m_header);
    Children().Add(m_emptyText);
}

std::shared_ptr<UiElement> DataGrid::Header() const {
    return m_header;
}

int32_t DataGrid::PoolSize() const {
    return static_cast<int32_t>(m_pool.size());
}

int64_t DataGrid::NowMilliseconds() const {
    // A clock set in m_clock takes the place of the steady clock. The steady clock has no fixed
    // starting point, so only differences between two readings mean something.
    if (m_clock) return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// --- view ----------------------------------------------------------------------------------------------

int32_t DataGrid::ViewCount() const {
    // Without a computed view, m_view is empty and a position is directly an index into m_items.
    return m_hasView ? static_cast<int32_t>(m_view.size()) : static_cast<int32_t>(m_items.size());
}

// The position must lie in 0 to ViewCount() - 1; it is not tested here. The result refers into
// m_items, so it must not be held across a change to the items.
const ViewItem& DataGrid::ViewItemAt(int32_t position) const {
    return m_hasView ? m_items[static_cast<size_t>(m_view[static_cast<size_t>(position)])]
                     : m_items[static_cast<size_t>(position)];
}

std::vector<ViewItem> DataGrid::VisibleItems() const {
    std::vector<ViewItem> out;
    const int32_t n = ViewCount();
    out.reserve(static_cast<size_t>(n));
    for (int32_t p = 0; p < n; ++p)
        out.push_back(ViewItemAt(p));
    return out;
}

std::optional<std::string> DataGrid::ShownEmptyMessage() const {
    if (ViewCount() > 0) return std::nullopt;
    // Items exist but the filters hide them all, so the message for that case wins if one is set.
    // A grid without items uses the general message.
    if (!m_items.empty() && m_filteredEmptyMessage) return m_filteredEmptyMessage;
    return m_emptyMessage;
}

// A selector that gives no value falls back to the item's own text, while one that throws gives an
// empty text and a report, so one bad row does not stop a rebuild.
std::string DataGrid::ColumnText(const DataGridColumn& column, const ViewItem& item) {
    if (column.ValueSelector) {
        try {
            if (auto text = column.ValueSelector(item)) return std::move(*text);
        } catch (const std::exception& e) {
            m_faults.Report(FaultText(e.what()));
            return {};
        }
    }
    return ItemText(item);
}

// Runs on several threads during a rebuild, so it must stay free of shared state. Empty filter
// texts do not arrive from RebuildView, which skips them, and an unknown operator keeps the row.
bool DataGrid::Matches(std::string_view text, const DataGridFilter& filter) {
    const std::string_view f = filter.FilterText;
    switch (filter.Operator) {
    case 0:
        return vt::text::ContainsIgnoreCase(text, f);
    case 1:
        return vt::text::StartsWithIgnoreCase(text, f);
    case 2:
        return vt::text::EndsWithIgnoreCase(text, f);
    case 3:
        return vt::text::EqualsIgnoreCase(text, f);
    case 4:
        return !vt::text::ContainsIgnoreCase(text, f);
    default:
        return true;
    }
}

// Filters first and sorts what is left, so the sort works on fewer rows. It raises no event; the
// callers do that where it is wanted. The scratch vectors are members so that their memory is
// reused by the next rebuild.
void DataGrid::RebuildView() {
    const auto count = static_cast<int32_t>(m_items.size());
    m_countAtRebuild = count;

    // The filters that take part: non-empty text on a column that exists and allows filtering.
    std::vector<std::pair<const DataGridColumn*, const DataGridFilter*>> active;
    if (m_canFilter) {
        for (const auto& filter : m_filters) {
            if (filter.FilterText.empty()) continue;
            const auto found = std::find_if(m_columns.begin(), m_columns.end(),
                                            [&](const auto& c) { return c && c->Id == filter.ColumnId; });
            if (found == m_columns.end() || !(*found)->CanFilter) continue;
            active.emplace_back(found->get(), &filter);
        }
    }

    m_view.clear();
    bool computed = false;
    if (!active.empty()) {
        computed = true;
        // Filter by filter: the page's selectors give the texts on this thread, then the texts are
        // tested in parallel (pure work) and the kept positions compacted in order.
        m_view.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            m_view[static_cast<size_t>(i)] = i;
        for (const auto& [column, filter] : active) {
            const size_t n = m_view.size();
            // Grows but does not shrink, so entries from n on may hold texts of an earlier pass;
            // only the first n count.
            if (m_sortTexts.size() < n) m_sortTexts.resize(n);
            for (size_t k = 0; k < n; ++k)
                m_sortTexts[k] = ColumnText(*column, m_items[static_cast<size_t>(m_view[k])]);
            m_keep.assign(n, 0);
            ParallelChunks(n, ChunkCount(n, 4096, 32), [this, f = filter](size_t from, size_t to) {
                for (size_t k = from; k < to; ++k)
                    m_keep[k] = Matches(m_sortTexts[k], *f) ? 1 : 0;
            });
            size_t kept = 0;
            // Compacting in place works because kept never runs ahead of k. Each filter therefore
            // sees only the rows that the filters before it kept, still in item order.
            for (size_t k = 0; k < n; ++k)
                if (m_keep[k] != 0) m_view[kept++] = m_view[k];
            m_view.resize(kept);
        }
    } else {
        // The sort below needs a full list of indices to rearrange, even when nothing was
        // filtered.
        m_view.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            m_view[static_cast<size_t>(i)] = i;
    }

    const DataGridColumn* sortColumn = nullptr;
    if (m_sortColumnId) {
        const auto found = std::find_if(m_columns.begin(), m_columns.end(),
                                        [&](const auto& c) { return c && c->Id == *m_sortColumnId; });
        if (found != m_columns.end()) sortColumn = found->get();
    }
    if (sortColumn) {
        computed = true;
        const int sign = m_sortDirection == Vantrel::SortDirection::Ascending ? 1 : -1;
        // A stable sort keeps equal rows in Items order in both directions, and stays within bounds even
        // when a page's comparer is inconsistent.
        if (sortColumn->Comparer) {
            const auto& compare = sortColumn->Comparer;
            bool failed = false;
            std::stable_sort(m_view.begin(), m_view.end(), [&](int32_t a, int32_t b) {
                // After the first failure all rows compare as equal, so the sort ends without
                // calling the comparer again and the fault is reported once. The view then still
                // holds every kept row, in whatever order had been reached.
                if (failed) return false;
                try {
                    return compare(m_items[static_cast<size_t>(a)], m_items[static_cast<size_t>(b)]) * sign <
                           0;
                } catch (const std::exception& e) {
                    failed = true;
                    m_faults.Report(std::string("A comparer of the data grid failed: ") + e.what());
                    return false;
                }
            });
        } else {
            // The texts come from the page's selectors on this thread; then one collation key per
            // text, worked out in parallel (pure work on the texts), so that the sort compares bytes
            // instead of asking the collator once per pair.
            const size_t n = m_view.size();
            if (m_sortTexts.size() < n) m_sortTexts.resize(n);
            // Texts are indexed by view position, but keys, null marks and prefixes by item index.
            // The sort moves the entries of m_view, so what it looks up must not depend on their
            // position.
            if (m_sortKeys.size() < static_cast<size_t>(count)) m_sortKeys.resize(static_cast<size_t>(count));
            m_sortKeyNull.assign(static_cast<size_t>(count), 0);
            m_sortPrefix.resize(static_cast<size_t>(count));
            for (size_t k = 0; k < n; ++k) {
                const int32_t i = m_view[k];
                const auto& item = m_items[static_cast<size_t>(i)];
                // ColumnText is not used here because a missing value must stay distinct from an
                // empty text. A selector that throws leaves the value empty, so its row sorts as a
                // null.
                std::optional<std::string> value;
                if (sortColumn->ValueSelector) {
                    try {
                        value = sortColumn->ValueSelector(item);
                    } catch (const std::exception& e) {
                        m_faults.Report(FaultText(e.what()));
                    }
                } else {
                    value = ItemText(item);
                }
                if (value) {
                    m_sortTexts[k] = std::move(*value);
                } else {
                    m_sortKeyNull[static_cast<size_t>(i)] = 1;
                    m_sortTexts[k].clear();
                }
            }
            // Each index occurs once in m_view, so no two chunks write the same key or prefix.
            ParallelChunks(n, ChunkCount(n, 2048, 32), [this](size_t from, size_t to) {
                for (size_t k = from; k < to; ++k) {
                    const auto i = static_cast<size_t>(m_view[k]);
                    auto& key = m_sortKeys[i];
                    if (m_sortKeyNull[i] != 0) {
                        key.clear();
                    } else {
                        vt::text::CultureSortKey(m_sortTexts[k], true, key);
                    }
                    m_sortPrefix[i] = KeyPrefix(key);
                }
            });
            ParallelStableSort(m_view, [&](int32_t a, int32_t b) {
                const bool nullA = m_sortKeyNull[static_cast<size_t>(a)] != 0;
                const bool nullB = m_sortKeyNull[static_cast<size_t>(b)] != 0;
                int r;
                if (nullA || nullB) {
                    // Nulls equal each other and come before all texts. The sign is applied
                    // afterwards, so a descending sort puts them last.
                    r = nullA == nullB ? 0 : nullA ? -1 : 1;
                } else if (m_sortPrefix[static_cast<size_t>(a)] != m_sortPrefix[static_cast<size_t>(b)]) {
                    r = m_sortPrefix[static_cast<size_t>(a)] < m_sortPrefix[static_cast<size_t>(b)] ? -1 : 1;
                } else {
                    // Reached only when the first eight bytes agree, zero padding included, so the
                    // full keys decide.
                    r = m_sortKeys[static_cast<size_t>(a)].compare(m_sortKeys[static_cast<size_t>(b)]);
                }
                return r * sign < 0;
            });
        }
    }

    // Without an active filter or a sort column the list of indices is dropped and readers use
    // m_items directly.
    m_hasView = computed;
    if (!computed) m_view.clear();
    ++m_version;
    m_selectedPositionStale = true;
}

void DataGrid::Refresh() {
    RebuildView();
    // The selection is dropped only when its item has left m_items. An item that a filter merely
    // hides stays selected, though it has no position in the view.
    if (m_selectedItem && std::find(m_items.begin(), m_items.end(), m_selectedItem) == m_items.end()) {
        m_selectedItem = nullptr;
        SelectionChanged.Raise(nullptr);
    }
    ++m_version;
    m_selectedPositionStale = true;
}

// --- selection -----------------------------------------------------------------------------------------

void DataGrid::SetSelectedItem(ViewItem value) {
    if (value == m_selectedItem) return;
    m_selectedItem = std::move(value);
    // Marked before the event is raised, so a handler that asks for the position does not get that
    // of the former selection.
    m_selectedPositionStale = true;
    SelectionChanged.Raise(m_selectedItem);
    // Tested again because a handler of the event may have cleared the selection.
    if (m_selectedItem) ScrollIntoView(m_selectedItem);
}

// Walks the view and returns -1 if the item is not in it. Only the selected item's position is
// remembered, and only when found, so a selected item hidden by a filter is searched for on each
// call.
int32_t DataGrid::ViewIndexOf(const ViewItem& item) {
    const bool selected = item == m_selectedItem;
    if (selected && !m_selectedPositionStale) return m_selectedPosition;
    const int32_t n = ViewCount();
    int32_t found = -1;
    for (int32_t p = 0; p < n; ++p) {
        if (ViewItemAt(p) == item) {
            found = p;
            break;
        }
    }
    if (selected && found >= 0) {
        m_selectedPosition = found;
        m_selectedPositionStale = false;
    }
    return found;
}

void DataGrid::ScrollIntoView(const ViewItem& item) {
    const int32_t p = ViewIndexOf(item);
    const double h = m_viewportHeight;
    if (p < 0 || h <= 0) return;
    const double y = static_cast<double>(p) * m_rowHeight;
    // Moves no further than needed: a row above the view goes to its top edge, a row below to its
    // bottom edge. With rows of 30, a view of 100 and offset 0, row 5 ends at 180, so the offset
    // becomes 80.
    if (m_verticalOffset > y) {
        m_verticalOffset = y;
    } else if (y + m_rowHeight > m_verticalOffset + h) {
        m_verticalOffset = y + m_rowHeight - h;
    }
}

// --- ticks ---------------------------------------------------------------------------------------------

void DataGrid::SetCanTickItem(TickPredicate value) {
    m_canTickItem = std::move(value);
    ChangedTicks();
}

// Null items can never be ticked, and without a rule all others can. A rule that throws counts as
// a refusal.
bool DataGrid::MayTick(const ViewItem& item) const {
    if (!item) return false;
    if (!m_canTickItem) return true;
    try {
        return m_canTickItem(item);
    } catch (const std::exception& e) {
        const_cast<ViewFaults&>(m_faults).Report(std::string("A tick rule of the data grid failed: ") +
                                                 e.what());
        return false;
    }
}

bool DataGrid::IsTicked(const ViewItem& item) const {
    return !m_ticked.empty() && m_ticked.count(item) != 0;
}

void DataGrid::SetTicked(const ViewItem& item, bool ticked) {
    // The rule is asked only when ticking; a tick can be taken away even if the rule would now
    // refuse the item.
    if (ticked && !MayTick(item)) return;
    const bool changed = ticked ? m_ticked.insert(item).second : m_ticked.erase(item) != 0;
    if (!changed) return;
    ChangedTicks();
    TicksChanged.Raise();
}

void DataGrid::TickAllVisible() {
    bool added = false;
    const int32_t n = ViewCount();
    for (int32_t p = 0; p < n; ++p) {
        const auto& item = ViewItemAt(p);
        // The order matters: the rule is asked before the insert, so a refused item never enters
        // the set. One event follows for the whole run, and none if no tick was new.
        if (MayTick(item) && m_ticked.insert(item).second) added = true;
    }
    if (!added) return;
    ChangedTicks();
    TicksChanged.Raise();
}

void DataGrid::ClearTicks() {
    if (m_ticked.empty()) return;
    m_ticked.clear();
    ChangedTicks();
    TicksChanged.Raise();
}

void DataGrid::ToggleHeaderTick() {
    // Clearing removes the ticks of rows hidden by a filter as well, while ticking reaches only
    // the rows in the view.
    if (ViewCount() > 0 && AllVisibleTicked()) {
        ClearTicks();
    } else {
        TickAllVisible();
    }
}

// The header box and a foot strip ask for these every frame; they are worked out again only when the
// ticks, the view or the item count changed.
const DataGrid::TickFigures& DataGrid::Figures() const {
    auto& f = m_figures;
    if (f.TicksVersion == m_ticksVersion && f.ViewVersion == m_version && f.ItemCount == m_items.size())
        return f;
    f.TicksVersion = m_ticksVersion;
    f.ViewVersion = m_version;
    f.ItemCount = m_items.size();
    f.Any = false;
    f.All = false;
    f.Count = 0;
    // With nothing ticked no row can be, so both figures are false without a walk.
    if (m_ticked.empty()) return f;
    bool anyEligible = false;
    bool allEligibleTicked = true;
    const int32_t n = ViewCount();
    for (int32_t p = 0; p < n; ++p) {
        const auto& item = ViewItemAt(p);
        const bool ticked = IsTicked(item);
        f.Any = f.Any || ticked;
        // Rows that may not be ticked do not stand in the way of All, though an existing tick on
        // one still counts for Any. Without a single eligible row All is false.
        if (!MayTick(item)) continue;
        anyEligible = true;
        if (!ticked) allEligibleTicked = false;
    }
    f.All = anyEligible && allEligibleTicked;
    // Counts over all items, not just the view, so ticks on filtered rows are included and ticks
    // on items that are no longer in the list are not.
    for (const auto& item : m_items)
        if (item && m_ticked.count(item) != 0) ++f.Count;
    return f;
}

bool DataGrid::AllVisibleTicked() const {
    return Figures().All;
}

bool DataGrid::AnyVisibleTicked() const {
    return Figures().Any;
}

int32_t DataGrid::TickedCount() const {
    return Figures().Count;
}

std::vector<ViewItem> DataGrid::TickedItems() const {
    std::vector<ViewItem> out;
    if (m_ticked.empty()) return out;
    out.reserve(static_cast<size_t>(TickedCount()));
    // Walks m_items instead of the set so that the result comes in item order.
    for (const auto& item : m_items)
        if (item && m_ticked.count(item) != 0) out.push_back(item);
    return out;
}

// --- filters and sorting -------------------------------------------------------------------------------

void DataGrid::SetFilter(const std::string& columnId, int32_t op, const std::string& text) {
    // Removing the old entry first keeps one filter per column, and an empty text therefore just
    // removes it.
    std::erase_if(m_filters, [&](const DataGridFilter& f) { return f.ColumnId == columnId; });
    if (!text.empty()) m_filters.push_back({columnId, text, op});
    RebuildView();
    FiltersChanged.Raise();
}

const DataGridFilter* DataGrid::GetFilter(const std::string& columnId) const {
    // The result points into m_filters, so it is good only until the filters next change.
    for (const auto& f : m_filters)
        if (f.ColumnId == columnId) return &f;
    return nullptr;
}

void DataGrid::ClearFilter(const std::string& columnId) {
    if (std::erase_if(m_filters, [&](const DataGridFilter& f) { return f.ColumnId == columnId; }) == 0)
        return;
    RebuildView();
    FiltersChanged.Raise();
}

void DataGrid::ApplySort(const std::string& columnId, Vantrel::SortDirection direction, bool raise,
                         bool force) {
    // Without force, asking for the sort already in place costs no rebuild and raises nothing.
    if (!force && m_sortColumnId == columnId && m_sortDirection == direction) return;
    m_sortColumnId = columnId;
    m_sortDirection = direction;
    RebuildView();
    if (raise) ColumnStateChanged.Raise();
}

void DataGrid::HeaderSortClick(const DataGridColumn& column) {
    if (!column.CanSort) return;
    // A first click on a column sorts ascending, the next descending, the one after that ascending
    // again. A click on another column starts at ascending.
    const auto direction = m_sortColumnId == column.Id && m_sortDirection == Vantrel::SortDirection::Ascending
                               ? Vantrel::SortDirection::Descending
                               : Vantrel::SortDirection::Ascending;
    ApplySort(column.Id, direction, true, true);
}

// --- keys ----------------------------------------------------------------------------------------------

bool DataGrid::OnKeyDown(const KeyEvent& e) {
    // One press undoes one thing: ticks first, then the selection. With neither present the key is
    // reported as not handled.
    if (e.Key == Key::Escape) {
        if (!m_ticked.empty()) {
            ClearTicks();
            return true;
        }
        if (m_selectedItem) {
            SetSelectedItem(nullptr);
            return true;
        }
        return false;
    }
    // Left and Right bring columns wider than the view into sight, a step at a time.
    if ((e.Key == Key::Left || e.Key == Key::Right) && m_contentWidth > m_viewportWidth + 0.5f) {
        const float step = e.Key == Key::Left ? -m_scrollSpeed : m_scrollSpeed;
        // The test above makes the upper limit positive, as clamp needs. With content of 900, a
        // view of 600 and a step of 40, an offset of 290 stops at 300. The key counts as handled
        // even at the edge.
        m_horizontalOffset = std::clamp(m_horizontalOffset + step, 0.0f, m_contentWidth - m_viewportWidth);
        return true;
    }
    const int32_t n = ViewCount();
    if (n == 0) return false;
    // Stays -1 both without a selection and when the selected item is hidden by a filter.
    const int32_t current = m_selectedItem ? ViewIndexOf(m_selectedItem) : -1;
    const auto position = ViewChrome::NavigatedIndex(e.Key, current, n);
    if (!position) return false;
    SetSelectedItem(ViewItemAt(*position));
    return true;
}

Gfx::Color DataGrid::ResolveBackground(const ColorTokens& colors) const {
    return ViewChrome::Background(*this, colors);
}

} // namespace Vantrel
