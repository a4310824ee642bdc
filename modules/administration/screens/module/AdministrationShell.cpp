/*
 * Builds the frame around the module's pages: header, navigation rail, page area and status bar.
 * RailFor is the single source of the code rail's rows, and Rail, Destinations and ShowRail all
 * derive from it. The constructor takes its rail from a shell document when one was read and from
 * Rail otherwise, while ShowRail later refills the same control in place.
 * AdministrationShellDocument finds and parses that document and turns expected load errors into a
 * sentence, so a bad file does not stop the module.
 */
#include "Administration/Presentation/AdministrationShell.h"

#include "Markup/ControlRegistry.h"
#include "Markup/ShellDocument.h"
#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Controls/NavigationView.h"

#include "vt/environment.h"
#include "vt/exception.h"
#include "vt/io.h"
#include "vt/json.h"
#include "vt/text.h"

namespace Vantrel::Administration {

namespace {

// A blank or unknown name becomes None, so a mistyped icon costs the row its picture and nothing
// else.
IconGlyph GlyphNamed(std::string_view name) {
    const auto trimmed = vt::text::Trim(name);
    if (trimmed.empty()) return IconGlyph::None;
    return IconGlyphNames::TryParse(trimmed).value_or(IconGlyph::None);
}

const std::vector<AdministrationShell::RailRow>& HubRows() {
    static const std::vector<AdministrationShell::RailRow> rows = {{"smart_toy", "Agents", "Hub"},
                                                                   {"api", "Model endpoints", "Hub"},
                                                                   {"conveyor_belt", "Jobs", "Hub"},
                                                                   {"database", "Storage", "Hub"},
                                                                   {"history", "Activity", "Hub"}};
    return rows;
}

const std::vector<AdministrationShell::RailRow>& IdentityRows() {
    static const std::vector<AdministrationShell::RailRow> rows = {
        {"how_to_reg", "Teams", "Identity"},
        {"account_tree", "Business units", "Identity"},
        {"person", "Users", "Identity"},
        {"tune", "Assignments", "Identity"}};
    return rows;
}

// Clearing first lets the same control be filled again without doubled rows. The pinned count
// assumes that Settings comes last, as RailFor ensures; with Settings as the single row, that one
// row is pinned.
void Fill(NavigationView& nav, const std::vector<AdministrationShell::RailRow>& rows) {
    nav.Items().clear();
    for (const auto& row : rows)
        nav.AddItem({row.Label, row.Group, GlyphNamed(row.Glyph), std::nullopt});
    // The last row (Settings) stays pinned below the scrolling run.
    nav.SetBottomItemCount(rows.empty() ? 0 : 1);
}

std::shared_ptr<NavigationView> RailOf(AdministrationEdition edition,
                                       const std::optional<ShellDescription>& description) {
    if (description)
        return ModuleShell::RailFromDocument(&*description, NavigationDisplayMode::Compact, true);
    return AdministrationShell::Rail(edition);
}

} // namespace

// Rows of one group are kept next to each other, which is why Tenants goes in directly before the
// identity rows. The factory rail has 15 rows and the other 14, without Tenants. Positions differ
// too: Environments is at index 12 in the factory rail and at index 1 in the other, so a
// destination should be found by label and not by index.
std::vector<AdministrationShell::RailRow> AdministrationShell::RailFor(AdministrationEdition edition) {
    std::vector<RailRow> rows{{"space_dashboard", "Overview", ""}};
    auto append = [&rows](const std::vector<RailRow>& more) {
        rows.insert(rows.end(), more.begin(), more.end());
    };
    if (edition == AdministrationEdition::Factory) {
        append(HubRows());
        rows.push_back({"cloud", "Tenants", "Identity"});
        append(IdentityRows());
        rows.push_back({"token", "API keys", "Access"});
        rows.push_back({"web_asset", "Environments", "Access"});
        rows.push_back({"lock", "Security", "Access"});
    } else {
        rows.push_back({"web_asset", "Environments", ""});
        append(HubRows());
        append(IdentityRows());
        rows.push_back({"token", "API keys", "Access"});
        rows.push_back({"lock", "Security", "Access"});
    }
    // Must stay the last row, because Fill pins the final one, and must keep this label, because
    // ShowRail picks it out by name when there is no edition.
    rows.push_back({"settings", "Settings", ""});
    return rows;
}

// These labels are also the words by which ShellLines.cpp looks up page texts and list pages, so
// renaming a row means renaming it there as well.
std::vector<std::string> AdministrationShell::Destinations(AdministrationEdition edition) {
    std::vector<std::string> labels;
    for (const auto& row : RailFor(edition))
        labels.push_back(row.Label);
    return labels;
}

std::shared_ptr<NavigationView> AdministrationShell::Rail(AdministrationEdition edition) {
    auto nav = std::make_shared<NavigationView>();
    nav->SetShowModeToggle(true);
    nav->SetDisplayMode(NavigationDisplayMode::Compact);
    Fill(*nav, RailFor(edition));
    return nav;
}

// The base class is initialised before the members, so RailOf reads the description parameter
// before it is moved into m_description. Reading m_description for the rail instead would use a
// member that does not exist yet.
AdministrationShell::AdministrationShell(AdministrationEdition edition,
                                         std::optional<ShellDescription> description)
    : PageHostShell(RailOf(edition, description), OwnGrid{}), m_edition(edition), m_railEdition(edition),
      m_description(std::move(description)) {
    SetLastDestinationIndex(0);
    SetTellsPageWidth(true);
    m_header = std::make_shared<HeaderBar>();
    m_header->SetFontSize(13);
    // The same words ShellLines::Title gives while there is no state.
    m_header->SetTitle("Vantrel Administration");
    m_caption = std::make_shared<Label>("ENVIRONMENT");
    m_caption->SetFontSize(11);
    m_caption->SetBold(true);
    m_caption->SetBounds(Gfx::Rect::FromXYWH(0, 0, 86, 16));
    m_selector = std::make_shared<ComboBox>();
    m_selector->SetPlaceholder("No environment");
    m_selector->SetFontSize(12.5f);
    m_selector->SetBounds(Gfx::Rect::FromXYWH(0, 0, 190, 28));
    m_header->Children().Add(m_caption);
    m_header->Children().Add(m_selector);
    m_status = std::make_shared<StatusBar>();
    m_status->SetFontSize(12);
    m_hubLabel = std::make_shared<Label>();
    m_hubLabel->SetFontSize(12);
    m_status->Children().Add(m_hubLabel);

    // Header and status bar have fixed heights and span both columns; the middle row takes the
    // rest, so a height of 800 leaves 736 for rail and page. The Auto column follows the rail's
    // width and the page gets what remains.
    SetRows({GridLength::Pixel(40), GridLength::Star(), GridLength::Pixel(24)});
    SetColumns({GridLength::Auto(), GridLength::Star()});
    Add(m_header, 0, 0, 1, 2);
    Add(Nav(), 1, 0);
    Add(ContentHost(), 1, 1);
    Add(m_status, 2, 0, 1, 2);
}

void AdministrationShell::ShowRail(std::optional<AdministrationEdition> edition) {
    // Read before Fill, which removes the items the selection refers to.
    const auto previous = SelectedDestination();
    std::vector<RailRow> rows;
    if (edition) {
        rows = RailFor(*edition);
    } else {
        // Both editions' rails contain the Settings row, so m_edition serves to find it even
        // though no edition is in force.
        for (const auto& row : RailFor(m_edition))
            if (row.Label == "Settings") rows.push_back(row);
    }
    Fill(*Nav(), rows);
    m_railEdition = edition;
    // Falls back to the first row when nothing was selected or the new rail lacks the destination.
    // With Tenants selected and the edition gone, Settings is the one row left and becomes
    // selected; with an edition, index 0 is Overview.
    if (!previous || !SelectDestination(*previous)) Nav()->SetSelectedIndex(0);
    Layout();
}

void AdministrationShell::ShowHubSources(const std::string& text) {
    m_hubLabel->SetText(text);
    const auto size = m_hubLabel->Measure();
    // Measured after the text is set and rounded up, so a width of 101.2 becomes 102 and the last
    // letter keeps its room.
    m_hubLabel->SetBounds(Gfx::Rect::FromXYWH(0, 0, std::ceil(size.Width), 16));
}

std::string AdministrationShellDocument::FileName(AdministrationEdition edition) {
    return edition == AdministrationEdition::Factory ? "administration.factory.shell.json"
                                                     : "administration.shell.json";
}

std::string AdministrationShellDocument::PathOf(AdministrationEdition edition) {
    // Starts from the executable's folder, so the working directory has no influence.
    return vt::Path::Combine(vt::Environment::BaseDirectory(), "administration", FileName(edition));
}

std::optional<ShellDescription>
AdministrationShellDocument::TryDescribe(AdministrationEdition edition, std::optional<std::string>& failure) {
    // Cleared first so that a reason from an earlier call cannot outlast a later success or an
    // absent file.
    failure.reset();
    const auto path = PathOf(edition);
    if (!vt::File::Exists(path)) return std::nullopt;
    auto failed = [&](const char* message) {
        failure = FileName(edition) + " did not load (" + message + ") \u2014 the code shell stands.";
    };
    // Reading, parsing and describing share one try, so an error of these three types at any step
    // leaves a failure sentence and no description. Other exceptions pass on to the caller.
    try {
        return Markup::ShellDescribe::From(Markup::ShellJson::Deserialize(vt::File::ReadAllText(path)));
    } catch (const vt::IOException& e) {
        failed(e.what());
    } catch (const Markup::MarkupException& e) {
        failed(e.what());
    } catch (const vt::JsonException& e) {
        failed(e.what());
    }
    return std::nullopt;
}

} // namespace Vantrel::Administration
