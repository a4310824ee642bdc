/*
 * Opens one place in a form, fills the country lookup from a separate request and sends the place
 * read back from the fields to the save port. The constructor checks the ports and the form's
 * fields first, so Fill, Read and the load use those fields without testing them again. The
 * country box is written twice: by Fill with the stored code, then by LoadRecordAsync once the
 * choices are there, which carries over whatever is selected by then. A country list that is
 * unavailable or unreachable ends as a note in the form and not as a failed load, so saving stays
 * possible.
 */
#include "Ziverur/Presentation/PlaceEditorPage.h"

#include "Application/Relay/RelayException.h"
#include "Ziverur/Application/PlaceFacts.h"
#include "Ziverur/Application/TerminalFacts.h"
#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Presentation/ChargesTab.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/RecordEditors.h"

#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Application::Relay::RelayUnreachableException;

namespace {

constexpr const char* CountrySection = "Where";

} // namespace

PlaceEditorPage::PlaceEditorPage(std::shared_ptr<IPlaceQueries> service,
                                 std::optional<Application::Place> place,
                                 std::vector<std::string> terminalLines,
                                 std::shared_ptr<IPlaceCommands> commands,
                                 const Markup::CarriedContracts& contracts)
    : RecordEditorOf(contracts, EditorShape(FormFile, "ports.view.json", "port", !place), std::move(place), std::move(service),
                     std::move(commands)) {
    // The order decides which error a caller sees: with both ports null, "commands" is the one
    // reported.
    Require<IPlaceCommands>("commands", "writes go through IPlaceCommands (AB#3895)");
    Require<IPlaceQueries>("service");
    GuardLoad("The port could not be loaded: ");
    // The form comes from a contract file, so a renamed or retyped field is caught here by name;
    // later code dereferences these fields without a null test.
    for (const char* key : {"locode", "name", "authority", "tz"})
        if (!Form()->Field<TextBox>(key))
            throw vt::InvalidOperationException(std::string(FormFile) + " has no text field '" + key + "'.");
    if (!CountryBox())
        throw vt::InvalidOperationException(std::string(FormFile) + " has no lookup 'country'.");
    if (!Form()->Field<TextBlock>("fn"))
        throw vt::InvalidOperationException(std::string(FormFile) + " has no read-only field 'fn'.");

    // The terminal lines are a snapshot taken when the editor was opened; nothing here refreshes
    // them, and Read does not send them.
    m_terminals = std::make_shared<ListBox>();
    m_terminals->SetBounds(Gfx::Rect::FromXYWH(0, 0, 600, 300));
    m_terminals->Items() = std::move(terminalLines);
    Form()->SetTabBody(TerminalsTab, m_terminals);
    m_countryNote = std::make_shared<TextBlock>();
    m_countryNote->SetFontSize(11.5f);
    m_countryNote->SetIsVisible(false);
    Form()->ShowInSection(CountrySection, m_countryNote);

    ShowHeader(m_record ? m_record->ComposedLabel() : std::string(NewTitle), m_record ? "In your list" : "New");
    // A UN/LOCODE is the place's key: it is chosen once.
    if (m_record) Form()->Field<TextBox>("locode")->SetIsEnabled(false);
    // Filled inside LoadRecord so that these values count as the loaded state and not as the
    // user's edits.
    Form()->Frame()->LoadRecord([&] { Fill(); });
}

std::shared_ptr<PlaceEditorPage> PlaceEditorPage::Create(std::shared_ptr<IPlaceQueries> service,
                                                         std::optional<Application::Place> place,
                                                         std::vector<std::string> terminalLines,
                                                         std::shared_ptr<IPlaceCommands> commands,
                                                         const Markup::CarriedContracts& contracts) {
    return Make<PlaceEditorPage>(std::move(service), std::move(place), std::move(terminalLines),
                                 std::move(commands), contracts);
}

std::shared_ptr<LookupBox> PlaceEditorPage::CountryBox() const {
    return Form()->Field<LookupBox>("country");
}

void PlaceEditorPage::Fill() {
    // A new record goes through the same lines with a default Place.
    const Application::Place shown = m_record.value_or(Application::Place{});
    Form()->SetValue("locode", shown.Locode);
    Form()->SetValue("name", shown.Name);
    Form()->SetValue("authority", shown.Authority);
    Form()->SetValue("tz", shown.TimeZone);
    // An empty code is passed as no selection, not as the identifier "". The lookup has no rows
    // yet at this point, so only the code is set; LoadRecordAsync reads it back and finds its row.
    Form()->SetValue("country",
                     shown.Country.empty() ? std::nullopt : std::optional<std::string>(shown.Country));
    Form()->Field<TextBlock>("fn")->SetText(PlaceFacts::KindLabel(shown.Kind));
}

// Runs after every completed country read, also a good one: with no problem set, the same lines
// clear the error mark, tooltip and note.
void PlaceEditorPage::ShowCountryProblem() {
    auto box = CountryBox();
    box->SetIsError(m_countryProblem.has_value());
    box->SetTooltip(m_countryProblem);
    box->SetEmptyText(m_countryProblem.value_or(""));
    m_countryNote->SetText(m_countryProblem.value_or(""));
    m_countryNote->SetIsVisible(m_countryProblem.has_value());
}

// Starts from a default Place and not from m_record, so whatever is not copied here is sent with
// its default. A new editable field needs a line here and one in Fill.
Application::Place PlaceEditorPage::Read() const {
    Application::Place place;
    place.Locode = Text("locode");
    place.Name = Text("name");
    place.Authority = Text("authority");
    place.TimeZone = Text("tz");
    // The country the place was loaded with stays until the person picks another, also when the
    // country list could not be read.
    place.Country = SelectedId("country");
    // The form shows the kind but cannot change it: an existing rail place stays rail, and a new
    // place is saved as a seaport.
    place.Kind = m_record ? m_record->Kind : PlaceKind::Seaport;
    return place;
}

vt::Task<> PlaceEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    // Held in the coroutine so that the page outlives the awaits below.
    auto self = Self();
    std::vector<IsoCountry> countries;
    std::optional<std::string> problem;
    // Just these two failures become a sentence on the form; any other exception leaves this
    // method. The sentence is carried out in a local because co_await is not allowed inside a
    // catch handler, and the fields may be touched only after the switch to the frame.
    try {
        auto list = co_await Port<IPlaceQueries>()->CountryChoicesAsync(token);
        countries.assign(list.begin(), list.end());
    } catch (const CountryDirectoryUnavailableException&) {
        problem = Unreachable::Sentence(std::current_exception());
    } catch (const RelayUnreachableException&) {
        problem = Unreachable::Sentence(std::current_exception());
    }
    co_await FrameSwitchAwaitable(Frame());
    m_countryProblem = std::move(problem);
    // Read after the switch and not before the request, so it is the selection at the moment the
    // rows are replaced.
    const std::string stored = SelectedId("country");
    std::vector<LookupRow> rows;
    for (const auto& country : countries)
        rows.push_back(TextRow(country.Code, {{"alpha2", country.Code}, {"name", country.Name}}));
    // With "NL" stored and no list read, the lookup gets the single row "NL" with a dash for its
    // name and keeps it selected, so a save still sends "NL".
    Form()->Frame()->LoadRecord([&] {
        // A stored code the list does not hold stays selectable as itself.
        OfferStored(CountryBox().get(), std::move(rows), stored, [](const std::string& code) {
            return TextRow(code, {{"alpha2", code}, {"name", Dash}});
        });
        auto box = CountryBox();
        box->SetSelectedId(stored.empty() ? std::nullopt : std::optional<std::string>(stored));
        box->Sync();
        // The index is resolved last because it is a position among the rows just offered; -1
        // selects none.
        box->SetSelectedIndex(stored.empty() ? -1 : box->Resolve(stored));
    });
    ShowCountryProblem();
}

vt::Task<> PlaceEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = Self();
    if (RefuseAfterFailedLoad()) co_return;
    // Read runs before this method first suspends, so typing during the save does not change what
    // is sent.
    auto saved = co_await Port<IPlaceCommands>()->SaveAsync(Read(), token);
    co_await FrameSwitchAwaitable(Frame());
    // A returned place is what counts as saved; without one, the refusal text is shown, or an
    // empty text when the port gave none.
    SaveAnswered(saved.Place.has_value(), saved.Refusal.value_or(""));
}

// The module's record editors open this editor over these ports.
void PlaceEditorPage::Register(ZiverurRecordEditors& editors) {
    using Needs = EditorPorts<&ZiverurUseCases::Places, &ZiverurUseCases::PlaceCommands>;
    editors.Register<Needs>("port", [](ZiverurRecordEditors& at, const EditorRequest& request) {
        auto place = ZiverurRecordEditors::RecordAs<Application::Place>(request);
        // The editor's Terminals tab: the terminals the module knows at the place, one line each.
        std::vector<std::string> lines;
        // Only the terminal's code is normalised; the place's own is compared as it stands, so it
        // must already be in normal form. The lines are gathered before place is moved into
        // Create.
        if (place && at.PlaceTerminals)
            for (const auto& row : at.PlaceTerminals())
                if (Application::Place::NormaliseLocode(row.Terminal.PortLocode) == place->Locode)
                    lines.push_back(row.Terminal.Name + " \u00b7 " + TerminalFacts::KindLabel(row.Terminal.Kind));
        return at.Opened(Create(at.Ports.Places, std::move(place), std::move(lines), at.Ports.PlaceCommands,
                                at.Contracts()));
    });
}

} // namespace Vantrel::Ziverur::Presentation
