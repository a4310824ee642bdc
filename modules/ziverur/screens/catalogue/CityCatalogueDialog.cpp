/*
 * Lets the user search census places and add the picked ones to the service area. A search fetches
 * matching places and the area's listing, marks each row as inside or excluded, and rebuilds the
 * county filter from the result; the two filters then narrow those rows locally. A commit sends
 * the picks in chunks and drops each stored chunk from the picks, so what is left ticked after a
 * refusal can be sent again. The listing is cached between searches and discarded once a chunk is
 * stored. Both coroutines return to the frame before they touch the dialog's fields.
 */
#include "Ziverur/Presentation/CityCatalogueDialog.h"

#include "Application/Relay/RelayException.h"
#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <set>
#include <unordered_set>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Application::Relay::RelayUnreachableException;

namespace {

constexpr const char* Hint = "Each city is stored as a City rule in your service area. Adding one copies "
                             "nothing; the rule points at the reference place, and removing the rule takes "
                             "the city out again.";

// With no listing loaded yet, no place counts as excluded.
bool IsExcluded(const std::optional<ServiceAreaListing>& listing, const std::string& geoid) {
    if (!listing) return false;
    for (const auto& city : listing->Excluded)
        if (city.PlaceGeoid == geoid) return true;
    return false;
}

} // namespace

// InSegment compares these labels as text, so a renamed label must be changed there too or its
// segment would let every row through. The constructor relies on the order of the two filters.
std::vector<CatalogueBody::Filter> CityCatalogueDialog::MakeFilters() {
    return CatalogueBody::KindsAndChoice({"All", "UN/LOCODE", "Incorporated", "Unincorporated"}, 330,
                                         AllCounties);
}

CityCatalogueDialog::CityCatalogueDialog(std::shared_ptr<IServiceAreaQueries> queries,
                                         std::shared_ptr<IServiceAreaCommands> commands,
                                         std::shared_ptr<IServiceAreaCities> cities,
                                         std::optional<ServiceAreaReach> reach)
    : KeyedCatalogue(Title, 720, MakeFilters(), "City or LOCODE\u2026", Hint), m_queries(std::move(queries)),
      m_commands(std::move(commands)), m_cities(std::move(cities)) {
    if (!m_queries) throw vt::ArgumentNullException("service");
    // Without an explicit reach, what the dialog may do follows from the ports it was given:
    // commands allow storing, cities allow searching.
    m_reach = reach.value_or(
        ServiceAreaReach{.CanStore = m_commands != nullptr, .CanResolve = m_cities != nullptr});
    // The casts are unchecked and match the types and order that KindsAndChoice returns.
    m_kinds = std::static_pointer_cast<SegmentedControl>(Body()->Filters()[0].first);
    m_counties = std::static_pointer_cast<ComboBox>(Body()->Filters()[1].first);
    const CatalogueBody::CellFunction cell = &CityCatalogueDialog::Cell;
    auto& columns = Body()->Grid()->Columns();
    columns.push_back(CatalogueBody::Column("locode", "LOCODE", GridLength::Pixel(80), cell, true));
    columns.push_back(CatalogueBody::Column("city", "City", GridLength::Star(1), cell));
    columns.push_back(CatalogueBody::Column("kind", "Kind", GridLength::Pixel(120), cell));
    columns.push_back(CatalogueBody::Column("county", "County", GridLength::Pixel(150), cell));
    columns.push_back(
        CatalogueBody::Column("tag", "", GridLength::Pixel(84), cell, false, Gfx::TextAlign::Right));
    // The filters narrow the rows at hand; nothing is asked of the install.
    m_kinds->SelectionChanged.Add([this](const int32_t&) {
        // SearchAsync resets the county list inside Quietly; the check keeps that from binding
        // half-updated state.
        if (!Binding()) Bind();
    });
    m_counties->SelectionChanged.Add([this](const int32_t&) {
        if (!Binding()) Bind();
    });
    // The first Bind has to come last: it calls this class's overrides, which read the filter
    // controls set above.
    Bind();
}

// ---- cells, filters and picks --------------------------------------------------------------------

std::string CityCatalogueDialog::Cell(const ViewItem& item, const std::string& key) {
    // An item that holds no city row gives an empty cell, while an unknown key throws, so a column
    // added without a branch here shows up at once. In the tag column "inside" wins over
    // "excluded".
    const auto* row = RowOf<CityCatalogueRow>(item);
    if (!row) return {};
    const auto& city = row->City;
    if (key == "locode") return city.Locode.value_or("");
    if (key == "city") return city.Label();
    if (key == "kind") return city.IsCdp ? "Unincorporated" : "City";
    if (key == "county") return city.County;
    if (key == "tag") return row->Inside ? "inside" : row->Excluded ? "excluded" : "";
    throw vt::ArgumentOutOfRangeException("column", key, "Not a column of the city catalogue.");
}

// The segments overlap: an incorporated city with a code appears under both "UN/LOCODE" and
// "Incorporated". "All" matches no branch and lets everything through.
bool CityCatalogueDialog::InSegment(const ServiceAreaCity& city, const std::string& segment) {
    if (segment == "UN/LOCODE") return city.Locode && !city.Locode->empty();
    if (segment == "Incorporated") return !city.IsCdp;
    if (segment == "Unincorporated") return city.IsCdp;
    return true;
}

// A row must pass both filters. A segment index out of range, or no selected county, counts as no
// filter.
bool CityCatalogueDialog::Shown(const CityCatalogueRow& row) const {
    const int32_t segment = m_kinds->SelectedIndex();
    const auto& items = m_kinds->Items();
    if (segment >= 0 && static_cast<size_t>(segment) < items.size() &&
        !InSegment(row.City, items[static_cast<size_t>(segment)]))
        return false;
    const auto county = m_counties->SelectedItem();
    return !county || *county == AllCounties || row.City.County == *county;
}

std::vector<ViewItem> CityCatalogueDialog::ShownItems() const {
    std::vector<ViewItem> shown;
    for (const auto& item : m_rows)
        if (const auto* row = RowOf<CityCatalogueRow>(item); row && Shown(*row)) shown.push_back(item);
    return shown;
}

// Checks the picks against the listing and not the rows' Excluded flags, because a pick from an
// earlier search may have no row any more. Once the listing is dropped this gives 0 until a search
// loads it again.
int32_t CityCatalogueDialog::ExcludedPicks() const {
    int32_t excluded = 0;
    for (const auto& city : m_picks.Entries())
        if (IsExcluded(m_listing, city.PlaceGeoid)) ++excluded;
    return excluded;
}

std::string CityCatalogueDialog::EmptyText() const {
    if (!m_text.empty()) return "No census place starts with \u201c" + m_text + "\u201d.";
    return "Search a city or a LOCODE to list census places.";
}

std::string CityCatalogueDialog::LeadText() const {
    return "Census places reference \u2014 every incorporated city, town and village, and every "
           "census-designated place. Search the whole list; a city with no UN/LOCODE shows a blank code.";
}

std::string CityCatalogueDialog::CountsText(int64_t shown, int64_t picked, int64_t hidden) const {
    // Counts the rows that pass the filters, so "already in your service area" speaks of what is
    // on show and not of the whole area.
    int64_t inside = 0;
    for (const auto& item : ShownItems())
        if (const auto* row = RowOf<CityCatalogueRow>(item); row && row->Inside) ++inside;
    auto text = CatalogueBody::Counts(shown, picked, hidden, inside, "your service area");
    if (const int32_t excluded = ExcludedPicks(); excluded > 0)
        text += " \u00b7 " + Count(excluded) + (excluded == 1 ? " exclude" : " excludes") + " removed on Add";
    return text;
}

std::string CityCatalogueDialog::AddText() const {
    // Picks that are all excluded places only take their excludes away.
    const int32_t excluded = ExcludedPicks();
    // Two picks that are both excluded read "Remove excludes"; three picks with one excluded read
    // "Add 3 cities", and the footer mentions the exclude.
    if (excluded > 0 && excluded == PickCount()) return excluded == 1 ? "Remove exclude" : "Remove excludes";
    return CatalogueBody::AddLabel(PickCount(), "city", "cities");
}

bool CityCatalogueDialog::CanAdd() const {
    // A reach passed in by the caller can allow storing although no commands port was given, so
    // both are checked.
    return PickCount() > 0 && m_reach.CanStore && m_commands;
}

// ---- flows ---------------------------------------------------------------------------------------

vt::Task<> CityCatalogueDialog::SearchAsync(std::string text, vt::CancellationToken token) {
    // Holds the dialog alive across the awaits, even if it is closed meanwhile.
    auto self = std::static_pointer_cast<CityCatalogueDialog>(shared_from_this());
    // Numbered before the first await, so a later search outranks this one. If request 4 answers
    // after request 5 has begun, its rows are dropped at IsLatest.
    const int32_t request = NextRequest();
    const std::string query = vt::text::Trim(text);
    std::vector<CityCatalogueRow> rows;
    std::optional<std::string> note;
    // Works on a local copy; the field is written after the return to the frame.
    std::optional<ServiceAreaListing> listing = m_listing;
    // An empty query asks nothing and falls through with no rows, which clears the grid.
    if (!query.empty()) {
        // Timeouts and unreachable services become a notice over an empty list. Any other
        // exception leaves before the rows are replaced, so the old result stays on show.
        try {
            vt::ReadOnlyList<ServiceAreaCity> found;
            if (m_cities) found = co_await m_cities->SearchAsync(query, SearchLimit, token);
            // Loaded when none is cached; later searches reuse it until a commit stores something.
            if (!listing) listing = co_await m_queries->ListAsync(token);
            // Sets give one lookup per found place instead of a scan through the whole listing for
            // each.
            std::unordered_set<std::string> inside, excluded;
            for (const auto& member : listing->Cities)
                inside.insert(member.City.PlaceGeoid);
            for (const auto& city : listing->Excluded)
                excluded.insert(city.PlaceGeoid);
            for (const auto& city : found)
                rows.push_back(CityCatalogueRow{.City = city,
                                                .Inside = inside.contains(city.PlaceGeoid),
                                                .Excluded = excluded.contains(city.PlaceGeoid)});
            if (!m_reach.CanResolve) note = NoCityData;
        } catch (const vt::TimeoutException& timeout) {
            rows.clear();
            note = timeout.Message();
        } catch (const PostalCodeDirectoryUnavailableException&) {
            rows.clear();
            note = Unreachable::Sentence(std::current_exception());
        } catch (const RelayUnreachableException&) {
            rows.clear();
            note = Unreachable::Sentence(std::current_exception());
        }
    }
    co_await FrameSwitchAwaitable(Frame());
    if (!IsLatest(request)) co_return;
    if (listing) m_listing = std::move(listing);
    m_rows.clear();
    // An ordered set, so each county is offered once and in sorted order; places without a county
    // add no entry.
    std::set<std::string> counties;
    for (auto& row : rows) {
        if (!row.City.County.empty()) counties.insert(row.City.County);
        m_rows.push_back(MakeViewItem(std::move(row)));
    }
    m_text = query;
    SetNotice(std::move(note));
    // The county choice returns to AllCounties, since the old county may not be in the new result.
    // Quietly holds back the filter's own Bind, as one follows below. The kind segment keeps its
    // selection.
    Quietly([&] {
        auto& items = m_counties->Items();
        items = {AllCounties};
        items.insert(items.end(), counties.begin(), counties.end());
        m_counties->SetSelectedIndex(0);
    });
    Bind();
}

vt::Task<> CityCatalogueDialog::CommitAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<CityCatalogueDialog>(shared_from_this());
    if (m_picks.Count() == 0) co_return;
    // A copy, because stored cities are removed from m_picks while the loop still walks the list.
    const std::vector<ServiceAreaCity> sending = m_picks.Entries();
    const auto total = static_cast<int64_t>(sending.size());
    std::optional<std::string> refusal;
    std::exception_ptr failure;
    BeginCommit();
    if (!m_commands) {
        refusal = NoServiceArea;
    } else {
        try {
            // If ChunkSize were 100, 250 picks would go as 0 to 100, 100 to 200 and 200 to 250;
            // the last chunk is cut at the end of the list.
            for (size_t start = 0; start < sending.size() && !refusal; start += ChunkSize) {
                const size_t end = std::min(sending.size(), start + ChunkSize);
                const auto chunk = Chunk(sending, start, end);
                // An empty optional means the chunk was stored; a text is the reason it was
                // refused.
                refusal = co_await m_commands->AddCitiesAsync(chunk, token);
                co_await FrameSwitchAwaitable(Frame());
                // A refused chunk stored nothing: its picks, and those after it, stay.
                if (refusal) break;
                for (const auto& city : chunk)
                    m_picks.Remove(city.PlaceGeoid);
                // What was stored changes what is inside.
                m_listing.reset();
                Progress(static_cast<int64_t>(end), total);
            }
        } catch (...) {
            // Kept and not handled here, because C++ allows no co_await inside a catch block and
            // the clean-up needs the frame.
            failure = std::current_exception();
        }
    }
    // A call that threw skipped the switch inside the loop, so the switch is made here before the
    // dialog's state changes.
    co_await FrameSwitchAwaitable(Frame());
    m_refusal = refusal;
    EndCommit(failure);
    // Rethrown after EndCommit, so Add is unlocked and the note is set before the caller sees the
    // exception.
    if (failure) std::rethrow_exception(failure);
    if (refusal) {
        // The dialog stays open with the unsent picks ticked. EndCommit has already bound the
        // footer, so the lines are bound again to show the refusal.
        SetNotice(refusal);
        BindLines();
        co_return;
    }
    // Reached when all chunks were stored, with the dialog closed before listeners hear of the
    // commit.
    CloseShown();
    Committed.Raise();
}

} // namespace Vantrel::Ziverur::Presentation
