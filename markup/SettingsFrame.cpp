/*
 * Builds the settings and workbench screens by loading a named pattern, turning it into a frame
 * and placing the caller's elements in its slots. SettingsFrame must be built before ShowCategory
 * can fill its editors slot. SettingsCategoryList keeps the names beside the rows of its list
 * view, so a row index leads back to a name, and reports through the Chosen and Searched
 * callbacks. WorkbenchFrame passes header commands on through CommandInvoked. Missing required
 * elements throw, while a slot that the pattern lacks is skipped silently.
 */
#include "Markup/SettingsFrame.h"

#include <algorithm>

#include "Toolkit/Controls/CommandBar.h"
#include "Toolkit/Views/ViewItem.h"
#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Markup {

namespace {

// The workbench's header takes no commands: an empty list clears its command bar instead of leaving it
// unfed, and every other token starts empty.
class WorkbenchHostValues final : public IHostValues {
public:
    HostValue Resolve(std::string_view token) const override {
        if (token.starts_with("{entity.commands.")) return std::vector<HostCommand>{};
        return std::monostate{};
    }
};

} // namespace

SettingsFrame SettingsFrame::Build(std::shared_ptr<UiElement> categories, ControlRegistry* registry,
                                   std::shared_ptr<UiElement> search) {
    if (!categories) throw vt::ArgumentNullException("categories");
    if (!registry) throw vt::ArgumentNullException("registry");
    const auto pattern = PatternLibrary::LoadPattern("settings");
    SettingsFrame frame;
    frame.m_frame = PatternFrameV2::Build(&pattern, registry, nullptr, nullptr, nullptr);
    if (auto slot = frame.m_frame->Slot("categories")) slot->SetContent(std::move(categories));
    // The search element is optional; without it the slot stays as the pattern built it.
    if (search)
        if (auto slot = frame.m_frame->Slot("search")) slot->SetContent(std::move(search));
    return frame;
}

// Can be called again for another category, as the new editors are set as the content of the same
// slot.
void SettingsFrame::ShowCategory(std::shared_ptr<UiElement> editors) {
    if (!editors) throw vt::ArgumentNullException("editors");
    if (auto slot = m_frame->Slot("editors")) slot->SetContent(std::move(editors));
}

SettingsCategoryList::SettingsCategoryList(std::string_view searchPlaceholder)
    : m_list(std::make_shared<ListView>()), m_search(std::make_shared<TextBox>()) {
    m_list->SetActivateOnClick(true);
    m_search->SetFontSize(12.5f);
    m_search->SetPlaceholder(std::string(searchPlaceholder));
    // The handlers name this list, which owns both controls and is neither copied nor moved.
    m_search->TextChanged.Add([this](const std::string& text) {
        // The callback is looked up when the text changes, so it may be assigned after
        // construction. Text made of blanks arrives as an empty search.
        if (Searched) Searched(vt::text::Trim(text));
    });
    m_list->ItemInvoked.Add([this](int32_t index) {
        // The index is checked against the current names before use, and the sign is tested before
        // the cast to an unsigned type.
        if (index >= 0 && static_cast<size_t>(index) < m_names.size() && Chosen)
            Chosen(m_names[static_cast<size_t>(index)]);
    });
}

// Replaces the rows and settles the selection. With names A and B, a chosen B marks row 1 without
// calling Chosen; a chosen C, or none, clears the selection and reports A. An empty list reports
// an empty choice.
void SettingsCategoryList::Show(std::vector<std::string> names, const std::optional<std::string>& chosen) {
    m_names = std::move(names);
    m_list->Items().clear();
    for (const auto& name : m_names)
        m_list->Items().push_back(MakeViewItem(name));
    if (chosen && std::find(m_names.begin(), m_names.end(), *chosen) != m_names.end()) {
        Mark(chosen);
        return;
    }
    m_list->SetSelectedIndex(-1);
    // Comes last, so a handler that calls Mark finds the new names and rows in place. The first
    // row is not selected here; that is left to such a call.
    if (Chosen) Chosen(m_names.empty() ? std::nullopt : std::optional<std::string>(m_names.front()));
}

// Moves the highlight without calling Chosen itself. An empty or unknown name gives -1, which
// means no selection.
void SettingsCategoryList::Mark(const std::optional<std::string>& name) {
    const auto at = name ? std::find(m_names.begin(), m_names.end(), *name) : m_names.end();
    m_list->SetSelectedIndex(at == m_names.end() ? -1 : static_cast<int32_t>(at - m_names.begin()));
}

std::shared_ptr<WorkbenchFrame> WorkbenchFrame::Build(std::shared_ptr<UiElement> surface,
                                                      ControlRegistry* registry,
                                                      std::shared_ptr<UiElement> nav,
                                                      std::shared_ptr<UiElement> aside,
                                                      std::shared_ptr<UiElement> foot) {
    if (!surface) throw vt::ArgumentNullException("surface");
    if (!registry) throw vt::ArgumentNullException("registry");
    // The frame is given this object's address, so it is static and outlives any workbench. It
    // holds no state, so all workbenches can share it.
    static const WorkbenchHostValues host;
    const auto pattern = PatternLibrary::LoadPattern("canvas-workbench");
    auto workbench = std::make_shared<WorkbenchFrame>();
    workbench->m_frame = PatternFrameV2::Build(&pattern, registry, &host, nullptr, nullptr);
    auto fill = [&](std::string_view name, std::shared_ptr<UiElement> element) {
        // An absent element leaves its slot unfilled, which is what CollapseUnfilled acts on
        // below.
        if (!element) return;
        if (auto slot = workbench->m_frame->Slot(name)) slot->SetContent(std::move(element));
    };
    fill("surface", std::move(surface));
    fill("nav", std::move(nav));
    fill("aside", std::move(aside));
    fill("foot", std::move(foot));
    // Must follow the fills, or slots that are about to receive content would still count as
    // unfilled.
    workbench->m_frame->CollapseUnfilled();
    if (auto header = workbench->m_frame->ComponentAt("header")) {
        // The handler is stored in a control inside the workbench's own frame. A shared pointer
        // there would make the workbench keep itself alive, so a weak one is locked for each call,
        // and a command that arrives after the workbench is gone does nothing.
        std::weak_ptr<WorkbenchFrame> weak = workbench;
        header->Component().Find<CommandBar>("commandBar")->ItemInvoked.Add([weak](const std::string& key) {
            if (auto alive = weak.lock(); alive && alive->CommandInvoked) alive->CommandInvoked(key);
        });
    }
    return workbench;
}

void WorkbenchFrame::ShowHeader(std::string_view title, std::string_view counts) {
    auto header = m_frame->ComponentAt("header");
    if (!header) return;
    // Receives the error text, which is dropped along with the results. A refused title therefore
    // does not stop the counts from being set.
    std::string ignored;
    header->TrySetInputFromText("title", title, ignored);
    header->TrySetInputFromText("counts", counts, ignored);
}

} // namespace Vantrel::Markup
