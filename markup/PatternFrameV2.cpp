/*
 * Builds a live Grid from a pattern document, one element per region, and later reshapes it with
 * rules, a split pane, breakpoints and collapsed regions. Build fills the inputs from the host,
 * creates a slot, component or mount for each region and files it under the region's name in maps
 * that the later methods read. Regions keep the document's row and column numbers, while rows get
 * inserted and columns dropped in the live grid, so m_rowMap and m_shownColumns translate between
 * the two. Problems with a region are gathered as text in m_problems, so the other regions can
 * still be built.
 */
#include "Markup/PatternFrameV2.h"

#include <algorithm>
#include <limits>

#include "Toolkit/Controls/Breadcrumb.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/CommandBar.h"
#include "Catalogue/Generated/CatalogueTypes.h"
#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Views/ListView.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/StatusBadge.h"
#include "Toolkit/Views/TreeView.h"
#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Markup {

namespace {

constexpr float Largest = std::numeric_limits<float>::max();

// A collapsed track is set to zero size and not removed, because removing it would shift the grid
// index of all tracks after it.
GridLength ZeroPixels() { return GridLength{0, GridUnitType::Pixel, 0, Largest}; }

// The events a component can forward, found by element type and event name. An event that passes
// more than one argument (the tree's context request) has no entry and is not forwarded.
using Forwarder = bool (*)(UiElement&, const std::function<void()>&);
// Several element types may share an event name. Subscribe answers false when the element is not
// of its type, and the search goes on.
struct EventEntry {
    std::string_view Name;
    Forwarder Subscribe;
};

// The handler is copied into the subscription, which outlives this call. The generic lambda drops
// the event's arguments, so one plain handler fits events with different signatures.
template <class E, class Member> bool SubscribeTo(UiElement& element, Member member, const std::function<void()>& handler) {
    auto* typed = dynamic_cast<E*>(&element);
    if (!typed) return false;
    (typed->*member).Add([handler](const auto&...) { handler(); });
    return true;
}

// The lambdas must stay without captures, since only then do they convert to the plain function
// pointers that the table holds.
constexpr EventEntry EventTable[] = {
    {"Clicked", [](UiElement& e, const std::function<void()>& h) { return SubscribeTo<Button>(e, &Button::Clicked, h); }},
    {"ItemClicked",
     [](UiElement& e, const std::function<void()>& h) { return SubscribeTo<Breadcrumb>(e, &Breadcrumb::ItemClicked, h); }},
    {"ItemInvoked",
     [](UiElement& e, const std::function<void()>& h) {
         // The second attempt runs only when the element is not a CommandBar, so the handler is
         // attached once.
         return SubscribeTo<CommandBar>(e, &CommandBar::ItemInvoked, h) ||
                SubscribeTo<ListView>(e, &ListView::ItemInvoked, h);
     }},
    {"TransitionRequested",
     [](UiElement& e, const std::function<void()>& h) {
         return SubscribeTo<StatusBadge>(e, &StatusBadge::TransitionRequested, h);
     }},
    {"SelectedNodeChanged",
     [](UiElement& e, const std::function<void()>& h) {
         return SubscribeTo<TreeView>(e, &TreeView::SelectedNodeChanged, h);
     }},
};

// Stops at the first entry that matches by name and accepts the element. It returns false when
// none does.
bool SubscribeByName(UiElement& element, std::string_view event, const std::function<void()>& handler) {
    for (const auto& entry : EventTable)
        if (vt::text::EqualsIgnoreCase(entry.Name, event) && entry.Subscribe(element, handler)) return true;
    return false;
}

} // namespace

// Only stores the document. The grid, maps and regions are filled by Build.
PatternFrameV2::PatternFrameV2(PatternDocument document) : m_document(std::move(document)) {}

// The limits belong to the wider class: 1100 is desktop, 1099 and 700 are tablet, 699 is phone.
std::string PatternFrameV2::BreakpointFor(float width) {
    if (width >= 1100) return "desktop";
    if (width >= 700) return "tablet";
    return "phone";
}

// These types cannot be set from text. ToolkitValue converts only CommandBar, Breadcrumb and
// Status; inputs of the other types listed here end up in m_unfedInputs.
bool PatternFrameV2::IsStructuredType(std::string_view type) {
    for (std::string_view structured : {"CommandBar", "Status", "Breadcrumb", "node[]", "section[]", "string[]", "id[]"})
        if (type == structured) return true;
    return false;
}

// Converts only when the declared type and the kind of value held agree. A CommandBar input given
// a plain string yields a null object, which BuildComponent records as unfed.
vt::Object PatternFrameV2::ToolkitValue(std::string_view type, const HostValue& value) {
    if (type == "CommandBar") {
        if (const auto* commands = std::get_if<std::vector<HostCommand>>(&value)) {
            std::vector<std::shared_ptr<CommandBarItem>> items;
            for (const auto& command : *commands) {
                auto item = std::make_shared<CommandBarItem>();
                item->SetName(command.Name);
                item->SetText(command.Label);
                item->SetIsEnabled(command.Enabled);
                // A missing or unknown glyph name leaves the item without an icon; the command
                // itself is still added.
                if (command.Glyph)
                    if (auto glyph = IconGlyphNames::TryParse(*command.Glyph)) item->SetGlyph(*glyph);
                items.push_back(std::move(item));
            }
            return ComponentInstance::Sequence(std::move(items));
        }
    } else if (type == "Breadcrumb") {
        if (const auto* crumbs = std::get_if<std::vector<HostCrumb>>(&value)) {
            std::vector<std::string> labels;
            for (const auto& crumb : *crumbs)
                labels.push_back(crumb.Label);
            return ComponentInstance::Sequence(std::move(labels));
        }
    } else if (type == "Status") {
        // The option carries only the current status. Its transitions are put on the badge
        // separately in BuildComponent.
        if (const auto* status = std::get_if<HostStatus>(&value))
            return vt::Object(std::make_shared<StatusOption>(status->Current, status->Label.value_or(status->Current),
                                                             StatusTone::Neutral));
    }
    return vt::Object();
}

// The pattern and the registry are required. Without a host, tokens resolve to nothing; without
// mounts, code regions show placeholders; without regionInputs, only the document's own inputs
// apply.
std::shared_ptr<PatternFrameV2> PatternFrameV2::Build(const PatternDocument* pattern, ControlRegistry* registry,
                                                      const IHostValues* host, IMountProvider* mounts,
                                                      const RegionInputs* regionInputs) {
    if (!pattern) throw vt::ArgumentNullException("pattern");
    if (!registry) throw vt::ArgumentNullException("registry");
    ControlRegistry& components = *registry;
    IMountProvider& provider = mounts ? *mounts : NoMounts::Instance();

    // The frame must be owned by a shared_ptr before any region is built, because Forward calls
    // weak_from_this while components are being set up.
    std::shared_ptr<PatternFrameV2> frame(new PatternFrameV2(*pattern));
    // Refers to the frame's own copy, so the caller's document may change or go away after Build.
    const PatternDocument& document = frame->m_document;
    frame->m_root = std::make_shared<Grid>();
    frame->m_root->SetRowSpacing(document.Grid.Gap);
    frame->m_root->SetColumnSpacing(document.Grid.Gap);
    frame->m_root->SetRows(PatternRules::Rows(&document));
    // Keeps the full set of columns for good. ApplyBreakpoint swaps the columns of the root grid,
    // but region column numbers still index this list.
    frame->m_columns = PatternRules::Columns(&document);
    frame->m_root->SetColumns(frame->m_columns);
    // Both maps start as the identity: document column i is shown at position i, and document row
    // i sits in live row i.
    for (int32_t i = 0; i < static_cast<int32_t>(frame->m_columns.size()); ++i)
        frame->m_shownColumns.push_back(i);
    for (int32_t i = 0; i < static_cast<int32_t>(frame->m_root->Rows().size()); ++i)
        frame->m_rowMap.push_back(i);

    for (const auto& region : document.Regions) {
        // Works on a copy, so the caller's inputs can override the document's. With title=A in the
        // document and title=B, hint=C from the caller, the region gets title=B, hint=C.
        auto inputs = region.Inputs;
        if (regionInputs)
            if (auto extra = regionInputs->find(region.Name); extra != regionInputs->end())
                for (const auto& input : extra->second) {
                    const auto& name = input.first;
                    auto same = std::find_if(inputs.begin(), inputs.end(), [&](const auto& p) { return p.first == name; });
                    if (same != inputs.end()) same->second = input.second;
                    else inputs.emplace_back(name, input.second);
                }
        // Holds the same names in the same order as inputs, but with the tokens resolved to text.
        // Both lists go to BuildComponent, since a structured input needs the original token.
        std::vector<std::pair<std::string, std::string>> texts;
        for (const auto& [name, value] : inputs)
            texts.emplace_back(name, HostValues::Resolve(value, host));

        std::shared_ptr<UiElement> element;
        switch (region.Kind) {
        case PatternRegionKind::Slot: element = frame->BuildSlot(region); break;
        case PatternRegionKind::Component: element = frame->BuildComponent(region, components, host, inputs, texts); break;
        case PatternRegionKind::Code: {
            // The mounted element may keep this callback, and the frame holds the element. A
            // strong pointer would then close a cycle and neither would be freed. The region's
            // name is copied for the same reason: the callback can outlive the document. Raised is
            // looked up when an event arrives, so it can be assigned after Build.
            std::weak_ptr<PatternFrameV2> weak = frame;
            const std::string regionName = region.Name;
            element = provider.Mount(region.Mount.value_or(std::string()), texts, [weak, regionName](const std::string& event) {
                if (auto alive = weak.lock(); alive && alive->Raised) alive->Raised(regionName, event);
            });
            break;
        }
        }
        // A region that built nothing gets no entry in m_regions, which is why later methods look
        // it up before using it. For a component this line comes on top of the more precise one
        // from BuildComponent.
        if (!element) {
            frame->m_problems.push_back("region '" + region.Name + "' (" + std::string(NameOf(region.Kind)) +
                                        ") built nothing");
            continue;
        }
        // The mount is filed before Scrolled can wrap it, whereas m_regions takes the outermost
        // element, the one that sits in the grid and gets its visibility and span changed.
        if (region.Kind == PatternRegionKind::Code) frame->m_mounts[region.Name] = element;
        if (region.Scroll) element = frame->Scrolled(element, region);
        frame->m_regions[region.Name] = element;
        // Read after BuildComponent has set the inputs, so those writes are part of the baseline.
        // CollapseUnfilled then sees whether anything has been written since.
        if (auto component = frame->m_components.find(region.Name); component != frame->m_components.end())
            frame->m_writeCounts[region.Name] = component->second->Writes();
        frame->m_root->Add(element, region.Row, region.Column, region.RowSpanOrOne(), region.ColumnSpanOrOne());
    }
    return frame;
}

// m_slots gets the page host itself even when a padding grid is returned around it, so Slot hands
// callers the place to fill and not the wrapper.
std::shared_ptr<UiElement> PatternFrameV2::BuildSlot(const PatternRegion& region) {
    auto host = std::make_shared<PageHost>();
    m_slots[region.Name] = host;
    if (!region.HasPadding()) return host;
    auto grid = std::make_shared<Grid>();
    grid->SetRowSpacing(0);
    grid->SetColumnSpacing(0);
    grid->SetPadding(region.Padding.value_or(0));
    grid->SetPaddingTop(region.PaddingTop);
    grid->SetPaddingHorizontal(region.PaddingHorizontal);
    grid->SetPaddingBottom(region.PaddingBottom);
    grid->SetRows({GridLength::Star()});
    grid->SetColumns({GridLength::Star()});
    // The grid holds this one child and nothing else. Scrolled recognises a padded slot by exactly
    // that shape.
    grid->Add(host, 0, 0);
    return grid;
}

std::shared_ptr<UiElement> PatternFrameV2::BuildComponent(const PatternRegion& region, ControlRegistry& registry,
                                                          const IHostValues* host,
                                                          const std::vector<std::pair<std::string, std::string>>& raw,
                                                          const std::vector<std::pair<std::string, std::string>>& texts) {
    // A null return here makes Build skip the region after noting it.
    if (!region.Component || region.Component->empty()) {
        m_problems.push_back("region '" + region.Name + "' is a component region and names no component");
        return nullptr;
    }
    const std::string& id = *region.Component;
    ElementRef element;
    // Only these two kinds of failure are turned into a problem line; any other exception leaves
    // Build.
    try {
        element = registry.CreateInstance(ComponentNames::For(id));
    } catch (const MarkupException&) {
        m_problems.push_back("region '" + region.Name + "' places '" + id +
                             "', which did not build: " + vt::MessageOf(std::current_exception()));
        return nullptr;
    } catch (const vt::InvalidOperationException&) {
        m_problems.push_back("region '" + region.Name + "' places '" + id +
                             "', which did not build: " + vt::MessageOf(std::current_exception()));
        return nullptr;
    }
    // An element that is not a ComponentInstance is placed as it is. It has no declared inputs or
    // events, so the rest of the method does not apply, and ComponentAt will not find it.
    auto component = std::dynamic_pointer_cast<ComponentInstance>(element);
    if (!component) return element;
    m_components[region.Name] = component;

    for (const auto& [inputName, text] : texts) {
        // An input the component does not declare is reported and skipped, and the remaining
        // inputs are still set.
        const ComponentInput* input = component->FindInput(inputName);
        if (!input) {
            m_problems.push_back("region '" + region.Name + "' sets '" + inputName + "', which " +
                                 component->ComponentName() + " does not declare");
            continue;
        }
        std::string error;
        const std::string type = input->Type.value_or(std::string());
        if (!IsStructuredType(type)) {
            if (!component->TrySetInputFromText(inputName, text, error))
                m_problems.push_back("region '" + region.Name + "'." + inputName + ": " + error);
            continue;
        }
        std::optional<std::string_view> rawValue;
        for (const auto& [name, value] : raw)
            if (name == inputName) rawValue = value;
        const HostValue hostValue = HostValues::ResolveValue(rawValue, host);
        const vt::Object converted = ToolkitValue(type, hostValue);
        // Kept apart from m_problems: the input is known but the host had no matching value for
        // it. An entry reads like "header.bar (CommandBar)".
        if (converted.IsNull()) {
            m_unfedInputs.push_back(region.Name + "." + input->Name + " (" + type + ")");
            continue;
        }
        if (!component->TrySetInputValue(inputName, converted, error)) {
            m_problems.push_back("region '" + region.Name + "'." + inputName + ": " + error);
            continue;
        }
        // The option set above has no transitions, so they go straight to the badge that the input
        // is bound to. BindsTo names an element and its property, and the part before the dot is
        // the element. Clearing first makes the host's transitions replace those already there.
        if (const auto* status = std::get_if<HostStatus>(&hostValue); status && !status->Transitions.empty()) {
            const auto dot = input->BindsTo.find('.');
            auto badge = component->Component().Find<StatusBadge>(input->BindsTo.substr(0, dot));
            badge->Transitions().clear();
            for (const auto& transition : status->Transitions)
                badge->Transitions().push_back(
                    std::make_shared<StatusOption>(transition.To, transition.Label, StatusTone::Neutral));
        }
    }
    // Subscribed after the inputs are set, so events caused by setting them do not reach Raised.
    for (const auto& event : component->Events())
        Forward(component, event, region.Name);
    return component;
}

// RaisedBy has the form element.event. With "saveButton.Clicked" and the event named "save", a
// click calls Raised with the region's name and "save". A text without a dot, or with nothing on
// one side of it, is ignored, as is an element the component does not have.
void PatternFrameV2::Forward(const std::shared_ptr<ComponentInstance>& component, const ComponentEvent& event,
                             const std::string& regionName) {
    if (!component->Content()) return;
    const auto dot = event.RaisedBy.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= event.RaisedBy.size()) return;
    const auto& elements = component->Component().Elements;
    const auto found = elements.find(std::string_view(event.RaisedBy).substr(0, dot));
    if (found == elements.end()) return;
    // The subscription lives in a component that the frame itself holds, so it must not keep the
    // frame alive. Names are copied because the handler runs long after this call.
    std::weak_ptr<PatternFrameV2> weak = weak_from_this();
    const std::string eventName = event.Name;
    SubscribeByName(*found->second, std::string_view(event.RaisedBy).substr(dot + 1), [weak, regionName, eventName] {
        if (auto frame = weak.lock(); frame && frame->Raised) frame->Raised(regionName, eventName);
    });
}

namespace {

// A scrolled component region shows its content's background below the content too. Read when drawn
// rather than copied when built: the content's colour follows the theme, so a copy would keep the
// theme of the moment the frame was built.
class ContentBackedScrollView final : public ScrollView {
public:
    explicit ContentBackedScrollView(const std::shared_ptr<Panel>& content) : m_content(content) {}

    // Falls back to the ordinary scroll background when the content is gone or has no background
    // of its own.
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override {
        if (auto content = m_content.lock(); content && content->Background()) return *content->Background();
        return ScrollView::ResolveBackground(colors);
    }

private:
    // The scroll view already owns its content through SetContent; this pointer only looks at it.
    std::weak_ptr<Panel> m_content;
};

} // namespace

// Wraps the three shapes the frame knows how to size: a bare page host, a component, and the
// padding grid from BuildSlot. Each is switched to automatic size so that its content decides its
// height inside the scroll view.
std::shared_ptr<UiElement> PatternFrameV2::Scrolled(std::shared_ptr<UiElement> element, const PatternRegion& region) {
    std::shared_ptr<Panel> background;
    if (auto host = std::dynamic_pointer_cast<PageHost>(element)) {
        host->SetAutoSize(true);
    } else if (auto component = std::dynamic_pointer_cast<ComponentInstance>(element)) {
        component->SetAutoSize(true);
        // Null when the content is not a Panel, and then a plain ScrollView is used below.
        background = std::dynamic_pointer_cast<Panel>(component->Content());
    } else if (auto grid = std::dynamic_pointer_cast<Grid>(element);
               grid && grid->Children().size() == 1 && std::dynamic_pointer_cast<PageHost>(grid->Children()[0])) {
        // Host and padding grid both need it, as the grid's size depends on the host inside.
        std::dynamic_pointer_cast<PageHost>(grid->Children()[0])->SetAutoSize(true);
        grid->SetAutoSize(true);
    } else {
        // The element is returned unwrapped, so the region still appears, only without scrolling.
        m_problems.push_back("region '" + region.Name + "' says scroll, but a " + std::string(NameOf(region.Kind)) +
                             " region's content sizes itself and the frame cannot make it \u2014 the mount has to");
        return element;
    }
    auto scroll = background ? std::make_shared<ContentBackedScrollView>(background) : std::make_shared<ScrollView>();
    scroll->SetScrollSpeed(40);
    // A slot's page is stretched to the visible height when it is shorter. A component is not, and
    // the background class above covers the space below it.
    scroll->SetFillViewport(region.Kind == PatternRegionKind::Slot);
    scroll->SetContent(element);
    return scroll;
}

std::shared_ptr<PageHost> PatternFrameV2::Slot(std::string_view name) const {
    auto found = m_slots.find(std::string(name));
    return found == m_slots.end() ? nullptr : found->second;
}

// Null also for a component region that failed to build.
std::shared_ptr<ComponentInstance> PatternFrameV2::ComponentAt(std::string_view name) const {
    auto found = m_components.find(std::string(name));
    return found == m_components.end() ? nullptr : found->second;
}

// Inserts a one-pixel row under the region's last row and puts a separator across it. It returns
// null, with the grid untouched, when the region is unknown or its last row lies outside the
// document's rows.
std::shared_ptr<Separator> PatternFrameV2::RuleBelow(std::string_view regionName) {
    const auto* region = m_document.Region(regionName);
    if (!region) return nullptr;
    const int32_t last = region->Row + region->RowSpanOrOne() - 1;
    if (last < 0 || last >= static_cast<int32_t>(m_rowMap.size())) return nullptr;
    // Goes through the map because earlier rules have moved the rows. With three rows and a rule
    // already below row 0 the map is 0, 2, 3, so a rule below row 1 goes to live row 3.
    const int32_t at = m_rowMap[last] + 1;
    auto& rows = m_root->Rows();
    rows.insert(rows.begin() + std::min<int32_t>(at, static_cast<int32_t>(rows.size())),
                GridLength{1, GridUnitType::Pixel, 0, Largest});
    // Children at or after the new row move down by one. Children that begin above it and reach
    // past it grow by one, so they still cover the same rows; one that ends right at it stays as
    // it is. This runs before the separator is added, or the separator would be moved too.
    for (const auto& child : m_root->Children()) {
        if (child->GridRow() >= at) child->SetGridRow(child->GridRow() + 1);
        else if (child->GridRow() + child->GridRowSpan() > at) child->SetGridRowSpan(child->GridRowSpan() + 1);
    }
    // Keeps document rows pointing at their live rows, for the next rule and for ApplyCollapse.
    for (auto& mapped : m_rowMap)
        if (mapped >= at) ++mapped;
    auto rule = std::make_shared<Separator>();
    rule->SetOrientation(Orientation::Horizontal);
    rule->SetThickness(1);
    rule->SetIsHitTestVisible(false);
    m_root->Add(rule, at, 0, 1, std::max<int32_t>(1, static_cast<int32_t>(m_root->Columns().size())));
    // Remembered so that ApplyBreakpoint can fit the span to the columns that remain.
    m_rules.push_back(rule);
    return rule;
}

// Replaces two neighbouring regions by one pane holding both. They must share row and row span,
// and the right one must begin where the left one ends, for example columns 0 and 1 with a left
// span of 1. A frame takes one split. All checks come before the first change, so a null return
// leaves the grid as it was.
std::shared_ptr<SplitPane> PatternFrameV2::Split(std::string_view leftName, std::string_view rightName) {
    if (m_split) return nullptr;
    const auto* left = m_document.Region(leftName);
    const auto* right = m_document.Region(rightName);
    if (!left || !right) return nullptr;
    auto leftElement = m_regions.find(left->Name);
    auto rightElement = m_regions.find(right->Name);
    if (leftElement == m_regions.end() || rightElement == m_regions.end()) return nullptr;
    if (left->Row != right->Row || left->RowSpanOrOne() != right->RowSpanOrOne()) return nullptr;
    if (left->Column + left->ColumnSpanOrOne() != right->Column) return nullptr;

    auto first = leftElement->second;
    auto second = rightElement->second;
    // Both leave the grid before the pane takes them, so neither is a child of two parents.
    m_root->Children().Remove(first);
    m_root->Children().Remove(second);
    auto pane = std::make_shared<SplitPane>();
    pane->SetOrientation(Orientation::Horizontal);
    pane->SetFirst(first);
    pane->SetSecond(second);
    // The row comes from the live element, not from the document, because a rule may have moved
    // it. The span reaches from the left region's first column to the right region's last: columns
    // 0 and 1 with a right span of 2 give 1 + 2 - 0 = 3.
    m_root->Add(pane, first->GridRow(), left->Column, first->GridRowSpan(),
                right->Column + right->ColumnSpanOrOne() - left->Column);
    m_split = pane;
    m_splitLeft = left->Name;
    m_splitRight = right->Name;
    return pane;
}

// A region is folded only if all its columns are fixed ones that were dropped; one star column or
// one kept column is enough to hold it. With columns 200, *, 300 and keep 1, a region in column 2
// has one fixed column before it and folds, while a region in column 0 has none and stays.
bool PatternFrameV2::IsFolded(const PatternRegion& region, int32_t keep) const {
    const int32_t count = static_cast<int32_t>(m_columns.size());
    if (region.Column < 0 || region.Column >= count) return false;
    for (int32_t c = region.Column; c < region.Column + region.ColumnSpanOrOne() && c < count; ++c) {
        if (PatternRules::IsStar(m_columns[c])) return false;
        int32_t fixedBefore = 0;
        for (int32_t k = 0; k < c; ++k)
            if (!PatternRules::IsStar(m_columns[k])) ++fixedBefore;
        if (fixedBefore < keep) return false;
    }
    return true;
}

void PatternFrameV2::ApplyBreakpoint(std::string_view breakpoint) {
    if (breakpoint.empty()) throw vt::ArgumentException("The breakpoint is missing.", "breakpoint");
    m_applied = std::string(breakpoint);
    // Computed from the document and not from the live grid, so going from phone back to desktop
    // brings dropped columns back and undoes zero widths left by an earlier collapse.
    auto kept = PatternRules::ColumnsAt(m_document, breakpoint);
    const int32_t keptCount = static_cast<int32_t>(kept.size());
    // Counts the fixed columns that really stayed, which can be fewer than the breakpoint allows.
    // It has to be counted before the list is moved into the grid.
    int32_t keep = 0;
    for (const auto& column : kept)
        if (!PatternRules::IsStar(column)) ++keep;
    m_root->SetColumns(std::move(kept));

    // Lists the document column behind each live position and must select by the same rule as
    // ColumnsAt, or positions would no longer match the grid's columns. Columns 200, *, 300 with
    // keep 1 give 0, 1.
    m_shownColumns.clear();
    int32_t fixedShown = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(m_columns.size()); ++i) {
        if (PatternRules::IsStar(m_columns[i])) {
            m_shownColumns.push_back(i);
        } else if (fixedShown < keep) {
            m_shownColumns.push_back(i);
            ++fixedShown;
        }
    }

    m_folded.clear();
    for (const auto& region : m_document.Regions) {
        auto placed = m_regions.find(region.Name);
        if (placed == m_regions.end()) continue;
        const bool folded = IsFolded(region, keep);
        placed->second->SetIsVisible(!folded);
        if (folded) {
            m_folded.push_back(region.Name);
        } else {
            // Limits the span to the columns left from the region's position on: with two columns
            // kept, a region at column 1 with span 2 gets 1. It starts from the document's span
            // each time, so a wider breakpoint restores it.
            const int32_t room = std::max(1, keptCount - placed->second->GridColumn());
            placed->second->SetGridColumnSpan(std::min(region.ColumnSpanOrOne(), room));
        }
    }
    m_foldedSet = std::set<std::string>(m_folded.begin(), m_folded.end());
    for (const auto& rule : m_rules)
        rule->SetGridColumnSpan(std::max(1, keptCount));

    // Translates the pane's document columns, from lo up to but not including hi, into live
    // positions. For columns 200, *, 300 and a pane over 1 and 2, keep 0 shows only column 1, so
    // the pane goes to position 0 with span 1.
    if (m_split) {
        const auto* left = m_document.Region(m_splitLeft);
        const auto* right = m_document.Region(m_splitRight);
        const int32_t lo = left->Column;
        const int32_t hi = right->Column + right->ColumnSpanOrOne();
        int32_t first = -1;
        int32_t count = 0;
        for (int32_t position = 0; position < static_cast<int32_t>(m_shownColumns.size()); ++position) {
            if (m_shownColumns[position] < lo || m_shownColumns[position] >= hi) continue;
            if (first < 0) first = position;
            ++count;
        }
        // With none of its columns shown, the pane still gets a valid place; its two regions are
        // hidden separately in ApplyCollapse.
        m_split->SetGridColumn(first < 0 ? 0 : first);
        m_split->SetGridColumnSpan(std::max(1, count));
    }
    // Must come last: the new columns have replaced the zero widths, and the split regions need
    // their visibility worked out from the new m_foldedSet.
    ApplyCollapse();
}

// Judges the regions as they are at this moment, so call it after slots are filled and components
// written to. Only a region whose Min is explicitly 0 may collapse; an unset Min does not count. A
// slot is unfilled without content, a component when its write count still equals the one taken in
// Build.
void PatternFrameV2::CollapseUnfilled() {
    m_collapsed.clear();
    for (const auto& region : m_document.Regions) {
        if (!region.Min || *region.Min != 0) continue;
        switch (region.Kind) {
        case PatternRegionKind::Slot: {
            auto host = m_slots.find(region.Name);
            if (host == m_slots.end() || !host->second->Content()) m_collapsed.insert(region.Name);
            break;
        }
        case PatternRegionKind::Component: {
            auto component = m_components.find(region.Name);
            auto recorded = m_writeCounts.find(region.Name);
            if (component != m_components.end() && recorded != m_writeCounts.end() &&
                component->second->Writes() == recorded->second)
                m_collapsed.insert(region.Name);
            break;
        }
        // The frame keeps no content or write count for a mount, so it has nothing to judge it by.
        case PatternRegionKind::Code: break;
        }
    }
    ApplyCollapse();
}

// The set matters only for the two regions of a split, where ApplyCollapse reads it. A call that
// changes nothing returns before that work.
void PatternFrameV2::FoldWhenNarrow(const std::string& regionName, bool fold) {
    const bool had = m_foldWhenNarrow.contains(regionName);
    if (fold == had) return;
    if (fold) m_foldWhenNarrow.insert(regionName);
    else m_foldWhenNarrow.erase(regionName);
    ApplyCollapse();
}

void PatternFrameV2::ApplyCollapse() {
    // Before the first ApplyBreakpoint no width is known, and the frame counts as not narrow.
    const bool narrow = !m_applied.empty() && m_applied != "desktop";
    for (const auto& region : m_document.Regions) {
        const bool collapsed = m_collapsed.contains(region.Name);
        const bool narrowFold = narrow && m_foldWhenNarrow.contains(region.Name);
        // Overrides the visibility that ApplyBreakpoint gave the two split regions. Three reasons
        // can hide one: folded by the breakpoint, collapsed as unfilled, or set to fold when
        // narrow.
        if (m_split && (region.Name == m_splitLeft || region.Name == m_splitRight))
            if (auto placed = m_regions.find(region.Name); placed != m_regions.end())
                placed->second->SetIsVisible(!m_foldedSet.contains(region.Name) && !collapsed && !narrowFold);
        if (!collapsed) continue;
        // Decides which way the region gives up its space. If all its columns are fixed, the width
        // goes. If it touches a star column, the row goes instead and the star column keeps its
        // width.
        bool allFixed = true;
        for (int32_t c = region.Column; c < region.Column + region.ColumnSpanOrOne(); ++c)
            if (c < 0 || c >= static_cast<int32_t>(m_columns.size()) || PatternRules::IsStar(m_columns[c]))
                allFixed = false;
        if (allFixed) {
            // The document column has to be translated to its live position. If the breakpoint has
            // dropped it, as column 2 when only 0 and 1 are shown, there is nothing left to set to
            // zero.
            auto shown = std::find(m_shownColumns.begin(), m_shownColumns.end(), region.Column);
            const auto position = shown - m_shownColumns.begin();
            if (shown != m_shownColumns.end() && position < static_cast<std::ptrdiff_t>(m_root->Columns().size()))
                m_root->Columns()[position] = ZeroPixels();
        } else if (region.Row >= 0 && region.Row < static_cast<int32_t>(m_rowMap.size())) {
            // Translated through the map, since rules inserted above push the region's row down.
            const int32_t row = m_rowMap[region.Row];
            if (row < static_cast<int32_t>(m_root->Rows().size())) m_root->Rows()[row] = ZeroPixels();
        }
    }
}

} // namespace Vantrel::Markup
