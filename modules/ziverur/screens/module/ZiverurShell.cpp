/*
 * Builds the module's shell, a navigation rail beside an area that holds the mounted pages, and
 * reads the optional document that describes the rail. Without a description the rail is built in
 * code from the destinations. Either way, a request for a new booking ends in NewBookingInvoked.
 */
#include "Ziverur/Presentation/ZiverurShell.h"

#include "Markup/ControlRegistry.h"
#include "Markup/ShellDocument.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/ZiverurDestinations.h"

#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Controls/NavigationView.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/text.h"

namespace Vantrel::Ziverur::Presentation {

namespace {

IconGlyph GlyphNamed(std::string_view name) {
    // An unknown name gives no icon rather than an error.
    return IconGlyphNames::TryParse(vt::text::Trim(name)).value_or(IconGlyph::None);
}

std::shared_ptr<NavigationView> CodeRailView() {
    auto nav = std::make_shared<NavigationView>();
    nav->SetShowModeToggle(true);
    nav->SetDisplayMode(NavigationDisplayMode::Compact);
    auto& items = nav->Items();
    // Must stay the first item: the constructor marks index 0 as the action row when the rail
    // comes from code.
    items.push_back(
        std::make_shared<NavigationItem>(NavigationItem{"New booking", "", GlyphNamed("add"), std::nullopt}));
    for (const auto& row : ZiverurDestinations::All())
        items.push_back(std::make_shared<NavigationItem>(
            NavigationItem{row.Label, row.Group, GlyphNamed(row.Glyph), std::nullopt}));
    nav->SetBottomItemCount(1);
    return nav;
}

// A free function because its result is an argument to the base constructor, before the shell's
// own members exist.
std::shared_ptr<NavigationView> RailOf(const ShellDescription* description) {
    if (!description) return CodeRailView();
    return ModuleShell::RailFromDocument(description, NavigationDisplayMode::Compact, true);
}

} // namespace

ZiverurShell::ZiverurShell(const ShellDescription* description) : ModuleShell(RailOf(description)) {
    m_pageArea = std::make_shared<Panel>();
    // A described rail has no action row index; its new booking entry arrives through RailAction
    // under the key "newBooking" instead.
    SetActionRowIndex(description ? -1 : 0);
    if (description) {
        SetLeadActionCount(static_cast<int32_t>(description->Lead.size()));
        std::vector<std::string> keys;
        // A lead action without a name still adds an empty key, so the keys stay in step with the
        // actions: three leads with the second unnamed give three keys.
        for (const auto& lead : description->Lead)
            keys.push_back(lead.Name.value_or(""));
        SetLeadActionNames(std::move(keys));
    }
    m_actionToken = ActionRowInvoked.Add([this] { NewBookingInvoked.Raise(); });
    m_railActionToken = RailAction.Add([this](const std::string& key) {
        if (key == "newBooking") NewBookingInvoked.Raise();
    });
    SetRows({GridLength::Star()});
    Add(Nav(), 0, 0);
    Add(m_pageArea, 0, 1);
}

ZiverurShell::~ZiverurShell() {
    // Both handlers capture this, so they are removed while the object's members still exist.
    ActionRowInvoked.Remove(m_actionToken);
    RailAction.Remove(m_railActionToken);
}

void ZiverurShell::MountPage(const std::shared_ptr<UiElement>& page) {
    m_pageArea->Children().Add(page);
}

void ZiverurShell::UnmountPage(const std::shared_ptr<UiElement>& page) {
    m_pageArea->Children().Remove(page.get());
}

void ZiverurShell::Layout() {
    // Runs first because the page area's bounds are read right after it. Each mounted page then
    // gets the whole area, so several pages would cover one another.
    ModuleShell::Layout();
    const auto bounds = m_pageArea->Bounds();
    for (const auto& child : m_pageArea->Children()) {
        child->SetBounds(bounds);
        child->Layout();
    }
}

std::optional<ShellDescription> ZiverurShellDocument::TryDescribe(std::optional<std::string>& note) {
    // A missing file returns nothing and leaves the note empty, while a file that fails to load
    // returns nothing with a note. The note is what tells the two apart.
    note.reset();
    const std::string path = ZiverurContent::PathOf("ziverur.shell.json");
    if (!vt::File::Exists(path)) return std::nullopt;
    // Covers both reading and interpreting the file. Exceptions of other types pass through to the
    // caller.
    try {
        auto document = Markup::ShellJson::Deserialize(vt::File::ReadAllText(path));
        return Markup::ShellDescribe::From(document);
    } catch (const vt::IOException& e) {
        note =
            std::string("ziverur.shell.json did not load (") + e.what() + ") \u2014 the code shell stands.";
    } catch (const Markup::MarkupException& e) {
        note =
            std::string("ziverur.shell.json did not load (") + e.what() + ") \u2014 the code shell stands.";
    } catch (const vt::JsonException& e) {
        note =
            std::string("ziverur.shell.json did not load (") + e.what() + ") \u2014 the code shell stands.";
    }
    return std::nullopt;
}

} // namespace Vantrel::Ziverur::Presentation
