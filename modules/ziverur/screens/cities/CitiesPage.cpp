/*
 * Lists the cities that service-area rules bring in or keep out, and turns actions on them into
 * exclude and include commands. A reload fetches rows, note, totals and reach in List; Shown then
 * keeps the full set, and ShowSegment passes on the rows of the chosen kind, so changing the
 * segment needs no new query. The nested adapter answers the view's questions about a row and
 * reads the page's totals through a pointer bound in the constructor. OnAction hands its writes to
 * Write, which reloads unless the port returned a refusal.
 */
#include "Ziverur/Presentation/CitiesPage.h"

#include "Application/Relay/RelayException.h"
#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Markup/Entity/BladeComponentFactory.h"

#include "Toolkit/Controls/CommandBar.h"
#include "Toolkit/Controls/PostalCodePicker.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Application::Relay::RelayUnreachableException;

namespace {

// ShowSegment hands these texts back to InSegment as the filter, so each must match the spelling
// tested there; an unknown text filters nothing out.
std::vector<std::string> Segments() { return {"All", "UN/LOCODE", "Incorporated", "Unincorporated"}; }

// Reasons A and B give "A · B"; an empty list gives the dash, so sentences built on this never end
// in a gap.
std::string Joined(const vt::ReadOnlyList<std::string>& parts) {
    if (parts.empty()) return Dash;
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : " \u00b7 ") + part;
    return text;
}

// Plain digits without grouping: 1234 gives "1234".
std::string Digits(int64_t value) {
    return std::to_string(value);
}

} // namespace

// ---- the records adapter -------------------------------------------------------------------------

class CitiesPage::CityAnswers final : public Markup::PageRecords<CityAnswers, Application::CityView, CityRecords> {
public:
    // The same key as CityRecords::KeyOf; the two have to stay equal for a row to be found under
    // one identity.
    static std::string IdentityOf(const Application::CityView& row) { return row.City.PlaceGeoid; }
    // Cell texts by column key; Pair reads them too, through CellOf. A blank county, geoid or CBSA
    // title shows the dash, while a city without a UN/LOCODE shows an empty cell. Population and
    // fn have no source in CityView, so they show the dash for every city.
    static constexpr Markup::RecordCell<CityView> Columns[] = {
        {"name", [](const CityView& row) { return row.City.Name; }},
        {"st", [](const CityView& row) { return row.City.State; }},
        {"county", [](const CityView& row) { return OrDashIfBlank(row.City.County); }},
        {"geoid", [](const CityView& row) { return OrDashIfBlank(row.City.PlaceGeoid); }},
        {"cbsa", [](const CityView& row) { return OrDashIfBlank(row.City.CbsaTitle); }},
        {"locode", [](const CityView& row) { return row.City.Locode.value_or(""); }},
        {"kind", [](const CityView& row) { return std::string(row.City.IsCdp ? "Unincorporated" : "City"); }},
        {"lsad", [](const CityView& row) { return std::string(row.City.IsCdp ? "CDP" : Dash); }},
        {"reason", [](const CityView& row) { return CityRecords::Reason(row); }},
        {"codes", [](const CityView& row) { return Count(static_cast<int64_t>(row.Codes.size())); }},
        {"heldBy",
         [](const CityView& row) {
             // A city with three codes of which HeldCodes counts two reads "2 of 3"; one with no
             // codes gets words instead of "0 of 0".
             return row.Codes.empty() ? std::string("owns nothing")
                                      : Digits(row.HeldCodes()) + " of " +
                                            Digits(static_cast<int64_t>(row.Codes.size()));
         }},
        {"population", [](const CityView&) { return std::string(Dash); }},
        {"fn", [](const CityView&) { return std::string(Dash); }},
    };

    // Told the page once the page is made; until then the totals are a listing's that read nothing.
    void Bind(const CitiesPage& page) { m_page = &page; }

    // A blank search keeps every row. Otherwise the name and county are tried first, then the
    // start of each postal code: "787" finds a city owning 78701, but "8701" does not match that
    // code.
    bool Matches(const Row& row, const std::string& search) override {
        const auto text = vt::text::Trim(search);
        if (text.empty()) return true;
        const auto& city = Of(row);
        if (SearchMatches(text, {city.City.Name, city.City.County})) return true;
        for (const auto& code : city.Codes)
            if (code.PostalCode.starts_with(text)) return true;
        return false;
    }

    // "count" comes from the page's totals and ignores the segment, while "listed" counts the rows
    // passed in. With 12 cities read and 3 of them excluded, "count" is 9 whichever segment is
    // chosen. An unknown name gives the dash.
    std::string Derived(const std::string& name, const Rows& rows) override {
        const Totals totals = m_page ? m_page->ListingTotals() : Totals{};
        if (name == "count") return Count(totals.Inside);
        if (name == "rules") return Count(totals.Rules);
        if (name == "listed") return Count(static_cast<int64_t>(rows.size()));
        if (name == "edition") return totals.Edition.empty() ? std::string(Dash) : totals.Edition;
        return Dash;
    }

    // A pair with a key shows that column's cell. The others are told apart by their label text,
    // so a label reworded in the contract falls through to its literal, or to an empty text
    // without one.
    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        const auto& city = Of(row);
        if (pair.Key) return CellOf(city, *pair.Key);
        if (pair.Label == "Reason") return city.Excluded ? std::string(Dash) : Joined(city.Reasons);
        if (pair.Label == "Excluded by") {
            if (city.Excluded) return std::string(Dash);
            return std::nullopt;
        }
        return pair.Literal.value_or("");
    }

    // Builds one sentence on what the place is and one on why it is in or out, such as
    // "Incorporated place in Travis County, 1 postal code. In through A · B."
    std::string Summary(const Row& row) override {
        const auto& city = Of(row);
        std::string county = city.City.County;
        // The suffix is added only when missing, so "Travis" and "Travis County" both read "Travis
        // County".
        if (!county.ends_with(" County")) county += " County";
        const auto codes = static_cast<int64_t>(city.Codes.size());
        std::string text = std::string(city.City.IsCdp ? "Census-designated place" : "Incorporated place") +
                           " in " + county + ", " +
                           (codes == 1 ? std::string("1 postal code") : Digits(codes) + " postal codes") +
                           ".";
        if (city.Excluded) return text + " Excluded; " + Joined(city.Reasons) + " would bring it in.";
        return text + " In through " + Joined(city.Reasons) + ".";
    }

    std::string Status(const Row& row) override { return Of(row).Excluded ? "Excluded" : "In service area"; }

    // Only the wording changes for a city held by nothing but its own rule: OnAction still sends
    // the same exclude command for action-0.
    std::string ActionLabel(const Row& row, const Markup::MainViewAction& action) override {
        if (action.Name == "action-0" && Of(row).OnlyByItsOwnRule()) return "Remove";
        return action.Label;
    }

    // Mirrors the conditions in OnAction: action-0 is for cities inside, action-1 for excluded
    // ones. Change both together, or an action would be offered that does nothing.
    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        const auto& city = Of(row);
        if (action.Name == "action-0" && city.Excluded)
            return std::string("Already excluded. Include brings it back.");
        if (action.Name == "action-1" && !city.Excluded)
            return std::string("Inside the service area. Exclude takes it out.");
        if (action.Name == "delete") return action.Rule;
        return std::nullopt;
    }

    std::optional<StatusTone> Tone(const Row& row, const std::string& key) override {
        if (key == "reason" && Of(row).Excluded) return StatusTone::Neutral;
        return std::nullopt;
    }

private:
    // Not owned: the adapter must not be asked for totals once the page is gone.
    const CitiesPage* m_page = nullptr;
};

// Makes the adapter here because the private constructor needs the same object twice: for the base
// class, and to bind it once the page's own members exist.
CitiesPage::CitiesPage(std::shared_ptr<ICityQueries> cities, std::shared_ptr<ICityCommands> commands,
                       std::shared_ptr<IServiceAreaQueries> area,
                       std::shared_ptr<IServiceAreaCommands> areaCommands,
                       std::shared_ptr<IServiceAreaCities> areaCities,
                       const Markup::CarriedContracts& contracts)
    : CitiesPage(std::move(cities), std::move(commands), std::move(area), std::move(areaCommands),
                 std::move(areaCities), contracts, std::make_shared<CityAnswers>()) {}

CitiesPage::CitiesPage(std::shared_ptr<ICityQueries> cities, std::shared_ptr<ICityCommands> commands,
                       std::shared_ptr<IServiceAreaQueries> area,
                       std::shared_ptr<IServiceAreaCommands> areaCommands,
                       std::shared_ptr<IServiceAreaCities> areaCities,
                       const Markup::CarriedContracts& contracts, const std::shared_ptr<CityAnswers>& records)
    : RecordListPage(WithSentences({.NoticeBar = false, .BulkDeletes = false, .Creates = true}),
                     std::move(cities), std::move(commands), contracts, records),
      m_area(std::move(area)), m_areaCommands(std::move(areaCommands)), m_areaCities(std::move(areaCities)) {
    records->Bind(*this);
    // Stands until Shown replaces it after a reload, so a list still being read does not look like
    // an empty one.
    if (HasQueries()) View()->List()->SetEmptyMessage(std::string(Reading));
    auto components = std::make_shared<Markup::BladeComponentFactory>();
    // Builds the blade's postal code section. A record that is not a city gets an empty picker.
    // Both returns cast to UiElement because the lambda's return type is deduced and must be the
    // same in each.
    components->Register("PostalCodeList",
                         [](const ViewItem& record, const Markup::MainViewSection& section) {
                             auto picker = std::make_shared<PostalCodePicker>();
                             picker->SetIsReadOnly(section.ReadOnly);
                             picker->SetShowSelectedList(false);
                             const auto* city = CityRecords::TryOf(record);
                             if (!city) return std::static_pointer_cast<UiElement>(picker);
                             std::vector<std::string> codes;
                             for (const auto& code : city->Codes) {
                                 picker->Rows().push_back(PostalCodeRow{.State = city->City.State,
                                                                        .City = city->City.Name,
                                                                        .Code = code.PostalCode,
                                                                        .HeldBy = code.HeldBy,
                                                                        .County = city->City.County});
                                 codes.push_back(code.PostalCode);
                             }
                             picker->SetCodes(codes);
                             return std::static_pointer_cast<UiElement>(picker);
                         });
    View()->SetComponents(components);
    auto segments = View()->Strip()->Segments();
    segments->Items() = Segments();
    // Selected before the handler is added, so this first choice does not run ShowSegment while
    // the page is still being built.
    segments->SetSelectedIndex(0);
    segments->SelectionChanged.Add([this](const int32_t&) { ShowSegment(); });
    View()->Frame()->CommandInvoked.Add([this](const std::string& command) {
        if (command == CatalogueCommand) OpenCatalogue();
    });
}

// Shares the catalogue dialog's test, so a kind means the same in both lists.
bool CitiesPage::InSegment(const CityView* city, const std::string& segment) {
    if (!city) throw vt::ArgumentNullException("city");
    return CityCatalogueDialog::InSegment(city->City, segment);
}

void CitiesPage::ShowSegment() {
    const auto segments = View()->Strip()->Segments();
    const int32_t index = segments->SelectedIndex();
    // An index outside the items, such as -1 for no selection, falls back to "All" rather than
    // reading past the list.
    const std::string segment = index >= 0 && static_cast<size_t>(index) < segments->Items().size()
                                    ? segments->Items()[static_cast<size_t>(index)]
                                    : std::string("All");
    // Counted over all cities read, not the filtered ones, and before the view gets its rows,
    // because the adapter's Derived reads this total.
    m_totals.Inside = 0;
    for (const auto& city : m_all)
        if (!city.Excluded) ++m_totals.Inside;
    Rows shown;
    for (const auto& row : m_allRows)
        if (InSegment(CityRecords::TryOf(row), segment)) shown.push_back(row);
    View()->Show(std::move(shown));
}

// Takes in the rows of a reload. The full set must be copied out of the view before ShowSegment
// puts the filtered rows there; copied afterwards, the rows of the other segments would be lost
// until the next reload.
void CitiesPage::Shown() {
    m_allRows = View()->List()->Items();
    m_all.clear();
    for (const auto& row : m_allRows)
        if (const auto* city = CityRecords::TryOf(row)) m_all.push_back(*city);
    ShowSegment();
    // The listing's note explains an empty list; without one the reading message is cleared. A
    // page that shows a notice keeps its message as it is.
    if (HasQueries() && !Notice()) View()->List()->SetEmptyMessage(m_note.value_or(""));
    // The same test as in OpenCatalogue, so the command is enabled exactly when the dialog would
    // open.
    const bool canAdd = m_area && m_reach && m_reach->CanStore && m_reach->CanResolve;
    for (const auto& item : View()->Frame()->HeaderCommands()->Items())
        if (item->Name() == CatalogueCommand) {
            item->SetIsEnabled(canAdd);
            item->SetTooltip(canAdd ? std::string() : std::string(CatalogueNeeds));
        }
}

std::shared_ptr<CityCatalogueDialog> CitiesPage::OpenCatalogue() {
    if (!m_area || !m_reach || !m_reach->CanStore || !m_reach->CanResolve) return nullptr;
    auto dialog = std::make_shared<CityCatalogueDialog>(m_area, m_areaCommands, m_areaCities, m_reach);
    std::weak_ptr<CitiesPage> weak = std::static_pointer_cast<CitiesPage>(shared_from_this());
    // Holds the page weakly, so an open dialog does not keep it alive; a commit that comes after
    // the page is gone reloads nothing.
    dialog->Committed.Add([weak] {
        if (auto page = weak.lock()) page->RaiseWorking(page->RequeryAsync());
    });
    // The city dialog starts empty: nothing is asked until a search.
    ShowOwnDialog(dialog, vt::Task<>::CompletedTask());
    return dialog;
}

vt::Task<CitiesPage::Rows> CitiesPage::ListRowsAsync(vt::CancellationToken token) {
    return List(std::static_pointer_cast<CitiesPage>(shared_from_this()), std::move(token));
}

// Static, with the page passed as a shared pointer, so the coroutine's own copy keeps the page
// alive across each await.
vt::Task<CitiesPage::Rows> CitiesPage::List(std::shared_ptr<CitiesPage> self, vt::CancellationToken token) {
    CityListing listing;
    // Starts from the last known reach, so a missing directory leaves it as it was instead of
    // switching the add command off. With no area port the reach is cleared.
    std::optional<ServiceAreaReach> reach = self->m_reach;
    try {
        listing = co_await self->QueriesPort()->ListAsync(token);
        if (self->m_area)
            reach = co_await self->m_area->ReachAsync(token);
        else
            reach.reset();
    } catch (const PostalCodeDirectoryUnavailableException& missing) {
        // The failure becomes an empty listing whose note Shown displays in place of rows. This
        // also happens when the listing was read but the reach call threw.
        listing = CityListing::Empty(missing.Message());
    }
    // Results stay in locals until this switch, and the page's fields are written only after it.
    // Any other exception leaves before this point, with the fields unchanged.
    co_await FrameSwitchAwaitable(self->Frame());
    self->m_reach = reach;
    self->m_note = listing.Note;
    self->m_totals.Edition = listing.Edition;
    self->m_totals.Rules = listing.Rules;
    co_return ItemsOf<CityView>(listing.Rows);
}

// Checks for a Working handler before calling the port, so no write is asked for when nobody would
// take its task. An action that does not fit the city's state, or has another name, is ignored.
void CitiesPage::OnAction(const std::string& action, const Row& selected) {
    const auto* city = CityRecords::TryOf(selected);
    const auto& commands = CommandsPort();
    if (!city || !commands || !Working.HasHandlers()) return;
    if (action == "action-0" && !city->Excluded) RaiseWorking(WriteAsync(commands->ExcludeAsync(*city), city->City.Name + " was excluded"));
    if (action == "action-1" && city->Excluded) RaiseWorking(WriteAsync(commands->IncludeAsync(*city), city->City.Name + " was included"));
}

// Needs a page owned by a shared pointer, which Write then holds until the write and any reload
// have ended.
vt::Task<> CitiesPage::WriteAsync(vt::Task<std::optional<std::string>> write, std::string done) {
    return Write(std::static_pointer_cast<CitiesPage>(shared_from_this()), std::move(write), std::move(done));
}

vt::Task<> CitiesPage::Write(std::shared_ptr<CitiesPage> self, vt::Task<std::optional<std::string>> write,
                             std::string done) {
    auto refusal = co_await write;
    co_await FrameSwitchAwaitable(self->Frame());
    // The refusal is shown where the user acted; the list stays as it was.
    self->View()->Frame()->ShowRuleNote(refusal);
    // An empty refusal means success; only then is the list read again, with the done text handed
    // on.
    if (!refusal) co_await self->RequeryAfter(std::move(done));
}

// An excluded city still names the rules that held it: reasons A and B give "Excluded · was A ·
// B".
std::string CitiesPage::CityRecords::Reason(const CityView& row) {
    return row.Excluded ? "Excluded \u00b7 was " + Joined(row.Reasons) : Joined(row.Reasons);
}

} // namespace Vantrel::Ziverur::Presentation
