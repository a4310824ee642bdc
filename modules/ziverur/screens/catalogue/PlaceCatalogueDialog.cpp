/*
 * Lets a user pick places from the UN/LOCODE catalogue and add them to the company's list.
 * LoadAsync fetches the home country, the country choices and the list total, then reads page 1; a
 * filter change later leads back to ShowPageAsync, whose answer the base class keeps and shows
 * through Cell, InList and Picked. Ticks collect in m_picks until CommitAsync sends them.
 * m_countryList ties the parts together: its order gives a choice index its meaning, and its names
 * fill the country column.
 */
#include "Ziverur/Presentation/PlaceCatalogueDialog.h"

#include "Application/Relay/RelayException.h"
#include "Ziverur/Application/CataloguePicksCommit.h"
#include "Ziverur/Application/PlaceFacts.h"
#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"

#include <functional>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Application::Relay::RelayUnreachableException;

namespace {

constexpr const char* Hint =
    "Adding a place copies nothing: the list is a set of references into the catalogue. "
    "Removing one later leaves the code, the country and the time zone where they were.";

} // namespace

// The order of the kinds is a contract: ShowPageAsync casts the segment's index straight to
// LocodeKind, so a label moved or inserted here has to match that enum's values.
std::vector<CatalogueBody::Filter> PlaceCatalogueDialog::MakeFilters() {
    return CatalogueBody::KindsAndChoice({"All", "Seaports", "Rail terminals", "Inland depots"}, 320,
                                         AllCountries);
}

PlaceCatalogueDialog::PlaceCatalogueDialog(std::shared_ptr<IPlaceQueries> queries,
                                           std::shared_ptr<IPlaceCommands> commands)
    : PagedCatalogueDialog(Title, 720, MakeFilters(), "Search LOCODE or name\u2026", Hint),
      m_queries(std::move(queries)), m_commands(std::move(commands)) {
    if (!m_commands)
        throw vt::ArgumentNullException("commands", "writes go through IPlaceCommands (AB#3895)");
    if (!m_queries) throw vt::ArgumentNullException("service");
    // The casts are unchecked and rely on the order KindsAndChoice returns: the kind segments
    // first, the choice list second.
    m_kinds = std::static_pointer_cast<SegmentedControl>(Body()->Filters()[0].first);
    m_countries = std::static_pointer_cast<ComboBox>(Body()->Filters()[1].first);
    // Captures the dialog because the country column looks names up in m_countryList. The grid is
    // held by the dialog's own body, so a raw this is used rather than a shared pointer, which
    // would form a cycle.
    const CatalogueBody::CellFunction cell = [this](const ViewItem& item, const std::string& key) {
        return Cell(item, key);
    };
    auto& columns = Body()->Grid()->Columns();
    columns.push_back(CatalogueBody::Column("locode", "LOCODE", GridLength::Pixel(80), cell, true));
    columns.push_back(CatalogueBody::Column("place", "Place", GridLength::Star(1), cell));
    columns.push_back(CatalogueBody::Column("kind", "Kind", GridLength::Pixel(100), cell));
    columns.push_back(CatalogueBody::Column("country", "Country", GridLength::Pixel(170), cell));
    columns.push_back(CatalogueBody::Column("inList", "In list", GridLength::Pixel(80), cell, false,
                                            Gfx::TextAlign::Right));
    RereadOn(*m_kinds);
    RereadOn(*m_countries);
    // Comes last, once columns and filters are in place. In this constructor body virtual calls
    // reach this class's overrides, which they could not do from the base constructor.
    Bind();
}

std::shared_ptr<PlaceCatalogueDialog> PlaceCatalogueDialog::Create(std::shared_ptr<IPlaceQueries> queries,
                                                                   std::shared_ptr<IPlaceCommands> commands) {
    // Shared ownership is required: LoadAsync and CommitAsync call shared_from_this, which throws
    // on an object no shared_ptr owns.
    return std::make_shared<PlaceCatalogueDialog>(std::move(queries), std::move(commands));
}

// ---- cells and picks -----------------------------------------------------------------------------

std::string PlaceCatalogueDialog::CountryName(const std::string& code) const {
    for (const auto& country : m_countryList) {
        if (country.Code != code) continue;
        static constexpr std::string_view Article = " (the)";
        // Drops the trailing article for display: "Netherlands (the)" has 17 characters, the
        // suffix 6, so the first 11 remain.
        if (country.Name.ends_with(Article))
            return country.Name.substr(0, country.Name.size() - Article.size());
        return country.Name;
    }
    // An unknown code stands for itself, so the column still says something when the country list
    // could not be read.
    return code;
}

std::string PlaceCatalogueDialog::Cell(const ViewItem& item, const std::string& key) const {
    const auto* row = RowOf<CatalogueRow>(item);
    if (!row) return {};
    if (key == "locode") return row->Entry.Locode;
    if (key == "place") return row->Entry.Name;
    if (key == "kind") return PlaceFacts::KindLabel(PlaceFacts::KindOf(row->Entry.Functions));
    if (key == "country") return CountryName(row->Entry.Country);
    if (key == "inList") return row->InList ? "IN LIST" : "";
    throw vt::ArgumentOutOfRangeException("column", key, "Not a column of the catalogue.");
}

// An item that holds no CatalogueRow counts as already listed, so it is not offered as something
// to add.
bool PlaceCatalogueDialog::InList(const ViewItem& item) const {
    const auto* row = RowOf<CatalogueRow>(item);
    return !row || row->InList;
}

bool PlaceCatalogueDialog::Picked(const ViewItem& item) const {
    const auto* row = RowOf<CatalogueRow>(item);
    return row && m_picks->IsPicked(row->Entry.Locode);
}

void PlaceCatalogueDialog::SetPicked(const ViewItem& item, bool ticked) {
    const auto* row = RowOf<CatalogueRow>(item);
    // Toggle flips the state, so it may run only when tick and pick differ; a repeated tick of a
    // picked row would otherwise drop it.
    if (row && ticked != m_picks->IsPicked(row->Entry.Locode)) m_picks->Toggle(row->Entry);
}

std::optional<std::string> PlaceCatalogueDialog::SelectedCountry() const {
    const int32_t index = m_countries->SelectedIndex();
    // Entry 0 is "All countries"; the others follow the country list.
    if (index <= 0 || static_cast<size_t>(index) > m_countryList.size()) return std::nullopt;
    // With "All countries" at index 0, index 3 means m_countryList[2]. No selection, or an index
    // past the list, gives no country.
    return m_countryList[static_cast<size_t>(index) - 1].Code;
}

// Uses the total of the whole list as LoadAsync found it, so the figure stays the same while
// search and filters narrow the grid.
std::string PlaceCatalogueDialog::LeadText() const {
    return ReferenceLead(m_listTotal, "places on the UN/LOCODE list", "the UN/LOCODE list") +
           ", ordered by country, then place. Search narrows the same list. Add the ones you move boxes "
           "through; the rest stay out of your list.";
}

std::string PlaceCatalogueDialog::AddText() const {
    return CatalogueBody::AddLabel(PickCount(), "place", "places");
}

// ---- flows ---------------------------------------------------------------------------------------

vt::Task<> PlaceCatalogueDialog::LoadAsync(vt::CancellationToken token) {
    // Keeps the dialog alive across the awaits, even if it is closed while a request is out.
    auto self = std::static_pointer_cast<PlaceCatalogueDialog>(shared_from_this());
    std::optional<std::string> home;
    // Has its own try so that a missing home country does not stop the country choices from
    // loading. The exceptions named here are tolerated; others, cancellation among them, end the
    // load.
    try {
        home = co_await m_queries->HomeCountryAsync(token);
    } catch (const LocodeDirectoryUnavailableException&) {
    } catch (const RelayUnreachableException&) {
    }
    std::vector<IsoCountry> countries;
    int64_t listTotal = 0;
    try {
        auto list = co_await m_queries->CountryChoicesAsync(token);
        // Stored before the next await: if the total then fails, the countries are kept and
        // listTotal stays 0.
        countries.assign(list.begin(), list.end());
        auto whole = co_await m_queries->ListReferenceAsync(LocodeQuery{}, 0, 0, token);
        listTotal = whole.Total;
    } catch (const CountryDirectoryUnavailableException&) {
    } catch (const LocodeDirectoryUnavailableException&) {
    } catch (const RelayUnreachableException&) {
    }
    // The answers wait in locals until here, so members and controls change only after the switch
    // to the frame.
    co_await FrameSwitchAwaitable(Frame());
    m_homeCountry = std::move(home);
    m_countryList = std::move(countries);
    m_listTotal = listTotal;
    // Refilling the choice and resetting its index would otherwise raise SelectionChanged and
    // start a second read of page 1 beside the one below. The items keep the order of
    // m_countryList, as SelectedCountry expects.
    Quietly([&] {
        auto& items = m_countries->Items();
        items = {AllCountries};
        for (const auto& country : m_countryList)
            items.push_back(country.ComposedLabel());
        m_countries->SetSelectedIndex(0);
    });
    co_await ShowPageAsync(1, token);
}

vt::Task<> PlaceCatalogueDialog::ShowPageAsync(int32_t page, vt::CancellationToken token) {
    // A negative index, meaning no segment is selected, is read as the first kind.
    const auto kind = static_cast<LocodeKind>(std::max(m_kinds->SelectedIndex(), 0));
    // Kind and country are captured by value, so the request keeps the filters as they were at the
    // call. ReadPageAsync supplies the offset: page 3 starts at (3 - 1) * 50 = 100.
    return ReadPageAsync<LocodeDirectoryUnavailableException, PlaceCataloguePage>(
        page, [this, kind, country = SelectedCountry(), token](int64_t offset) {
            return m_queries->CatalogueAsync(SearchText(), country, kind, offset, PageSize, m_homeCountry,
                                             token);
        });
}

vt::Task<> PlaceCatalogueDialog::CommitAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<PlaceCatalogueDialog>(shared_from_this());
    if (m_picks->Count() == 0) co_return;
    // Taken before sending, since the picks left afterwards are subtracted from it: 60 sent with
    // 10 still picked means 50 were taken, and the dialog stays open for the rest.
    const int32_t sent = m_picks->Count();
    BeginCommit();
    vt::ReadOnlyList<Application::Place> added;
    std::exception_ptr failure;
    // The progress callback is a local, not a temporary inside the co_await: g++ 12 destroys such
    // temporaries twice, which let go of the dialog while it was still in use.
    std::function<void(int32_t, int32_t)> progress =
        [weak = std::weak_ptr<PlaceCatalogueDialog>(self)](int32_t done, int32_t total) {
            if (auto dialog = weak.lock()) dialog->Progress(done, total);
        };
    try {
        added = co_await CataloguePicksCommit::CommitAsync(m_picks, m_commands, token, progress);
    } catch (...) {
        // Kept for later because C++ allows no co_await inside a catch handler, and the switch to
        // the frame must come before the footer changes.
        failure = std::current_exception();
    }
    co_await FrameSwitchAwaitable(Frame());
    // Ends the commit state first and then rethrows a stored failure, so Add opens again even when
    // sending failed.
    FinishCommit(failure, sent - m_picks->Count(), sent, "places", Committed, added);
}

} // namespace Vantrel::Ziverur::Presentation
