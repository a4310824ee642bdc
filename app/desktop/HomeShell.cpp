/*
 * Shows one navigation entry and one live page for each form file in a folder, or a single "get
 * started" entry with the ask page when there are none. The page list and the rail items are kept
 * in the same order, so a rail index is also an index into the pages. Refresh rebuilds both from
 * the folder and then selects an entry, while Touched handles a single changed file and falls back
 * to Refresh when no existing page covers it. Selections made by the user and by code both end in
 * ShowPage, with a flag keeping the two routes from running it twice.
 */
#include "Desktop/HomeShell.h"

#include "Desktop/AskPage.h"
#include "Desktop/HomeForms.h"
#include "Desktop/LiveFormPage.h"
#include "Markup/ControlRegistry.h"
#include "Toolkit/Core/Panel.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Desktop {

namespace {

// Hands back the reference it was given, so the check can run inside the constructor's initializer
// list, before the folder is stored.
const std::string& CheckedFolder(const std::string& folder) {
    if (vt::text::IsNullOrWhiteSpace(folder))
        throw vt::ArgumentException("The home shell needs the forms folder.", "formsFolder");
    return folder;
}

// Reads the page's file afresh and shows it; a file that cannot be read leaves the page as it is.
void LoadFile(LiveFormPage& page) {
    if (auto text = page.ReadFile()) {
        page.SetLastReadText(*text);
        page.Apply(*text);
    }
}

} // namespace

HomeShell::HomeShell(std::string formsFolder, std::shared_ptr<Markup::ControlRegistry> controls)
    : ModuleShell(std::make_shared<NavigationView>()), m_formsFolder(CheckedFolder(formsFolder)),
      m_controls(controls ? std::move(controls) : Markup::ControlRegistry::Create()) {
    m_pageHost = std::make_shared<Panel>();
    m_askPage = std::make_shared<Vantrel::Desktop::AskPage>(this);
    SetRows({GridLength::Star()});
    Add(Nav(), 0, 0);
    Add(m_pageHost, 0, 1);
    m_destinationSubscription =
        Nav()->SelectionChanged.Subscribe([this](int32_t index) { OnDestinationChanged(index); });
    // Comes last because it already selects a page: with an empty folder PageAt hands out
    // m_askPage, which has to exist by then.
    Refresh();
}

HomeShell::~HomeShell() = default;

void HomeShell::Refresh() {
    const auto files = HomeForms::Enumerate(m_formsFolder);
    // The selection is remembered as a path, since files that come or go shift the indexes. It
    // must be read before m_formPages is replaced and the rail cleared, as the index only has
    // meaning against the old list.
    const int32_t selectedIndex = Nav()->SelectedIndex();
    std::optional<std::string> selected;
    if (selectedIndex >= 0 && static_cast<size_t>(selectedIndex) < m_formPages.size())
        selected = m_formPages[static_cast<size_t>(selectedIndex)]->Path();

    std::vector<std::shared_ptr<LiveFormPage>> pages;
    pages.reserve(files.size());
    for (const auto& file : files) {
        // A file that already has a page keeps that same page object and is not read again here;
        // only new files are loaded. Pages whose file is gone are left out of the new list.
        auto kept = std::find_if(m_formPages.begin(), m_formPages.end(),
                                 [&file](const auto& page) { return SamePath(page->Path(), file); });
        if (kept != m_formPages.end()) {
            pages.push_back(*kept);
            continue;
        }
        auto page = std::make_shared<LiveFormPage>(file, m_controls);
        LoadFile(*page);
        pages.push_back(std::move(page));
    }
    m_formPages = std::move(pages);
    RebuildRail();
    Select(IndexOfPath(selected));
}

void HomeShell::RebuildRail() {
    auto& items = Nav()->Items();
    items.clear();
    for (const auto& page : m_formPages)
        items.push_back(std::make_shared<NavigationItem>(
            NavigationItem{HomeForms::LabelFor(page->Path()), {}, IconGlyph::Document, std::nullopt}));
    // This lone item sits at index 0 while m_formPages is empty, so PageAt(0) falls through to the
    // ask page.
    if (m_formPages.empty())
        items.push_back(std::make_shared<NavigationItem>(
            NavigationItem{std::string(GetStartedText), {}, IconGlyph::Cottage, std::nullopt}));
}

void HomeShell::Select(int32_t index) {
    // Clamps into the rail: with three items, -1 becomes 0 and 7 becomes 2.
    const int32_t last = std::max(static_cast<int32_t>(Nav()->Items().size()) - 1, 0);
    const int32_t i = std::min(last, std::max(index, 0));
    // Setting the index can raise SelectionChanged, which would show the page a second time. The
    // flag mutes that handler and is cleared on failure too, or later clicks by the user would be
    // ignored.
    m_suppressSelection = true;
    try {
        Nav()->SetSelectedIndex(i);
    } catch (...) {
        m_suppressSelection = false;
        throw;
    }
    m_suppressSelection = false;
    ShowPage(PageAt(i));
}

void HomeShell::OnDestinationChanged(int32_t index) {
    if (!m_suppressSelection) ShowPage(PageAt(index));
}

std::shared_ptr<UiElement> HomeShell::PageAt(int32_t index) const {
    if (index >= 0 && static_cast<size_t>(index) < m_formPages.size())
        return m_formPages[static_cast<size_t>(index)];
    return m_askPage;
}

bool HomeShell::SamePath(const std::string& a, const std::string& b) {
    return vt::text::EqualsIgnoreCase(vt::Path::GetFullPath(a), vt::Path::GetFullPath(b));
}

// No path gives 0 and a path without a page gives -1; Select turns both into the first entry.
int32_t HomeShell::IndexOfPath(const std::optional<std::string>& path) const {
    if (!path) return 0;
    for (size_t i = 0; i < m_formPages.size(); ++i)
        if (SamePath(m_formPages[i]->Path(), *path)) return static_cast<int32_t>(i);
    return -1;
}

void HomeShell::Touched(const std::string& path) {
    Touched(path, std::nullopt);
}

void HomeShell::Touched(const std::string& path, std::optional<std::string> text) {
    if (vt::text::IsNullOrWhiteSpace(path))
        throw vt::ArgumentException("A touched form file needs its path.", "path");
    if (HomeForms::IsAsset(path)) {
        std::vector<std::shared_ptr<LiveFormPage>> referencing;
        for (const auto& page : m_formPages)
            if (page->References(path)) referencing.push_back(page);
        // An animation reads its document again by itself, off the frame thread; a page that names the
        // file in any other way is rebuilt.
        for (const auto& page : referencing)
            if (page->ReloadAnimations(path) == 0) LoadFile(*page);
        return;
    }
    for (const auto& page : m_formPages) {
        // A deleted file fails the Exists test even though its page is still listed, so it reaches
        // Refresh, which drops the page. A new form file gets there as well, because no page
        // matches it.
        if (SamePath(page->Path(), path) && vt::File::Exists(path)) {
            if (text)
                page->ApplyIfChanged(std::move(text));
            else
                page->ReloadIfChanged();
            return;
        }
    }
    Refresh();
}

void HomeShell::ReportDispatchError(std::exception_ptr error) {
    if (!error) throw vt::ArgumentNullException("error");
    // Only a form page can take the error; while the ask page is showing, the cast yields null and
    // nothing is reported.
    if (auto page = std::dynamic_pointer_cast<LiveFormPage>(CurrentPage())) page->ReportDispatchError(error);
}

void HomeShell::MountPage(const std::shared_ptr<UiElement>& element) {
    m_pageHost->Children().Add(element);
}

void HomeShell::UnmountPage(const std::shared_ptr<UiElement>& element) {
    m_pageHost->Children().Remove(element.get());
}

void HomeShell::Layout() {
    ModuleShell::Layout();
    // Read after the base layout, which has to place the host before its bounds can be handed to
    // the pages.
    const auto bounds = m_pageHost->Bounds();
    for (const auto& child : m_pageHost->Children()) {
        child->SetBounds(bounds);
        child->Layout();
    }
}

} // namespace Vantrel::Desktop
