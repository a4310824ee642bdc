/*
 * Describes the mounts a pattern can name and turns host tokens such as {form.title} into values
 * or plain text. A token goes through ResolveValue to the host and comes back as a HostValue
 * variant; Resolve flattens that to a string, with Caption doing the work for crumbs, commands and
 * a status. SampleHostValues answers tokens from fixed tables, and NoMounts answers a mount
 * request with a dashed placeholder that shows the description found in PatternMounts. The
 * contract list, the name list, the sample tables and both singletons are function-local statics,
 * built on first use and then shared.
 */
#include "Markup/HostValues.h"

#include <map>

#include "Toolkit/Core/GlyphFallback.h"
#include "Gfx/Canvas.h"
#include "Toolkit/Core/Theme.h"

namespace Vantrel::Markup {

namespace {

// Takes the pairs by value so that their strings can be moved, not copied, into the parameters.
// The order of the pairs is kept.
std::vector<MountParameter> Parameters(std::vector<std::pair<std::string, std::string>> pairs) {
    std::vector<MountParameter> parameters;
    for (auto& [name, type] : pairs)
        parameters.push_back({std::move(name), std::move(type)});
    return parameters;
}

// The separator goes in front of each item but the first, so an empty list gives an empty string
// and a single item gives its bare label.
template <class T, class F> std::string JoinLabels(const std::vector<T>& items, std::string_view separator, F label) {
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) joined += separator;
        joined += label(items[i]);
    }
    return joined;
}

} // namespace

// Built on the first call and returned by reference, which stays valid afterwards. Names and
// TryGet both read this list, so an entry added here reaches both. TryGet returns the first match,
// so a second entry with the same name would not be found by it.
const std::vector<MountContract>& PatternMounts::All() {
    static const std::vector<MountContract> all = {
        Mount("form.header", "the record band drawn by PatternFrame",
              {{"crumbs", "Breadcrumb"}, {"title", "string"}, {"subtitle", "string"}, {"dirty", "string"},
               {"state", "string"}, {"commandBar", "CommandBar"}, {"statusBadge", "Status"}},
              {{"compact", "bool"}}, {"crumbClicked", "commandInvoked", "statusChangeRequested"}),
        Mount("form.tabs", "the record's tab strip \u2014 always drawn, one labelled tab when there is one body",
              {{"tabs", "string[]"}, {"activeTab", "string"}}, {}, {"tabChanged"}),
        Mount("form.footer", "save hint \u00b7 the entity\u2019s footer commands \u00b7 Cancel \u00b7 Save",
              {{"hint", "string"}, {"commandBar", "CommandBar"}, {"canSave", "bool"}}, {{"busy", "bool"}},
              {"save", "cancel", "commandInvoked"}),
        Mount("view.header", "title \u00b7 counts \u00b7 the entity\u2019s header commands \u00b7 the primary action",
              {{"title", "string"}, {"counts", "string"}, {"commandBar", "CommandBar"}, {"primaryAction", "string"}},
              {}, {"primary", "commandInvoked"}),
        Mount("view.filters", "segments + search \u2014 the filter band",
              {{"segments", "string[]"}, {"selected", "string"}, {"query", "string"}}, {{"query", "string"}},
              {"filterChanged", "searchChanged"}),
        Mount("view.foot", "FootStrip: counts \u00b7 ticks \u00b7 the bulk bar", {{"counts", "string"}, {"ticks", "number"}},
              {}, {"bulkDelete", "clearTicks"}),
        Mount("entity.commands.header", "the entity\u2019s header command documents", {{"commandBar", "CommandBar"}}, {},
              {"commandInvoked"}),
        Mount("entity.commands.footer", "the entity\u2019s footer command documents", {{"commandBar", "CommandBar"}}, {},
              {"commandInvoked"}),
        Mount("dialog.title", "the dialog\u2019s title", {{"title", "string"}}, {}, {}),
        Mount("dialog.actions", "Cancel \u00b7 the dialog\u2019s action", {{"actionLabel", "string"}, {"canCommit", "bool"}},
              {}, {"commit", "cancel"}),
    };
    return all;
}

const std::vector<std::string>& PatternMounts::Names() {
    // The lambda runs once and pulls in All(), whose own static is then ready whichever of the two
    // is asked first.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const auto& contract : All())
            list.push_back(contract.Name);
        return list;
    }();
    return names;
}

// The match is exact, including case. The caller gets its own copy of the contract, and nullopt
// for an absent name as well as for an unknown one.
std::optional<MountContract> PatternMounts::TryGet(std::optional<std::string_view> name) {
    if (!name) return std::nullopt;
    for (const auto& contract : All())
        if (contract.Name == *name) return contract;
    return std::nullopt;
}

MountContract PatternMounts::Mount(std::string name, std::string description,
                                   std::vector<std::pair<std::string, std::string>> inputs,
                                   std::vector<std::pair<std::string, std::string>> outputs,
                                   std::vector<std::string> events) {
    return {std::move(name), std::move(description), Parameters(std::move(inputs)), Parameters(std::move(outputs)),
            std::move(events)};
}

// Only the length and the two end characters are tested. "{form.title}" is a token, "{}" is too
// short, and "Order {form.title}" is literal text, so a token inside a sentence is not replaced.
bool HostValues::IsToken(std::string_view text) {
    return text.size() > 2 && text.front() == '{' && text.back() == '}';
}

// A literal comes back as a string without the host being asked. Absent text, and a token with no
// host to ask, both give monostate. The host receives the token with its braces on, which is how
// SampleHostValues keys its tables.
HostValue HostValues::ResolveValue(std::optional<std::string_view> text, const IHostValues* host) {
    if (!text) return std::monostate{};
    if (!IsToken(*text)) return std::string(*text);
    if (!host) return std::monostate{};
    return host->Resolve(*text);
}

std::string HostValues::Resolve(std::optional<std::string_view> text, const IHostValues* host) {
    if (!text) return {};
    if (!IsToken(*text)) return std::string(*text);
    const HostValue value = ResolveValue(text, host);
    // Caption has no answer for a plain string, so that alternative must be taken out first. An
    // unresolved token ends as empty text, not as the raw token on screen.
    if (const auto* plain = std::get_if<std::string>(&value)) return *plain;
    return Caption(value).value_or(std::string());
}

std::optional<std::string> HostValues::Caption(const HostValue& value) {
    if (const auto* crumbs = std::get_if<std::vector<HostCrumb>>(&value))
        return JoinLabels(*crumbs, " \u203a ", [](const HostCrumb& c) { return c.Label; });
    if (const auto* commands = std::get_if<std::vector<HostCommand>>(&value))
        return JoinLabels(*commands, " \u00b7 ", [](const HostCommand& c) { return c.Label; });
    // A status without a label is shown by its current value, such as "open".
    if (const auto* status = std::get_if<HostStatus>(&value)) return status->Label.value_or(status->Current);
    return std::nullopt;
}

const SampleHostValues& SampleHostValues::Instance() {
    static const SampleHostValues instance;
    return instance;
}

// The structured table is searched first, so a token found in both tables, such as
// {entity.status}, comes back as a HostStatus and not as the text "Open". The transparent
// std::less<> comparator lets find take the string_view without building a string.
HostValue SampleHostValues::Resolve(std::string_view token) const {
    static const std::map<std::string, HostValue, std::less<>> structured = {
        {"{form.breadcrumb}",
         std::vector<HostCrumb>{{"Entities", {}}, {"Order", {}}, {"Forms", {}}, {"order-main", {}}}},
        {"{entity.commands.header}",
         std::vector<HostCommand>{{"sendReminders", "Send reminders", "Mail", true}, {"export", "Export", "Upload", true}}},
        {"{entity.commands.footer}", std::vector<HostCommand>{{"createInvoice", "Create invoice", "Document", true},
                                                              {"duplicate", "Duplicate", "Copy", true}}},
        {"{entity.status}", HostStatus{"open", "Open", {{"closed", "Close"}, {"cancelled", "Cancel"}}}},
    };
    static const std::map<std::string, std::string, std::less<>> texts = {
        {"{form.breadcrumb}", "Entities \u203a Order \u203a Forms \u203a order-main"},
        {"{form.title}", "order-main"},
        {"{form.subtitle}", "forms/order-main.form.json"},
        {"{form.dirty}", "no changes"},
        {"{form.state}", "Customized"},
        {"{form.saveHint}", "Saves to orders \u00b7 nothing posts"},
        {"{form.tabs}", "Order \u00b7 Lines \u00b7 Shipping"},
        {"{form.activeTab}", "Order"},
        {"{form.record}", "Order #10248"},
        {"{entity.displayName}", "Order"},
        {"{entity.plural}", "Orders"},
        {"{entity.commands.header}", "Send reminders \u00b7 Export"},
        {"{entity.commands.footer}", "Create invoice \u00b7 Duplicate"},
        {"{entity.status}", "Open"},
        {"{entity.statusTransitions}", "Close \u00b7 Cancel"},
        {"{view.title}", "Order \u00b7 Forms"},
        {"{view.counts}", "3 forms \u00b7 1 generated"},
        {"{view.selection}", "order-main"},
        {"{view.list}", "Order \u00b7 Customer \u00b7 Product \u00b7 Invoice"},
        {"{view.filters}", "All \u00b7 Generated \u00b7 Customized \u00b7 Unlisted"},
        {"{view.search}", "Search forms"},
        {"{view.footStrip}", "3 of 3 shown"},
        {"{view.ticks}", "2"},
        {"{dialog.title}", "Edit property"},
        {"{dialog.action}", "Save"},
        {"{owned.cancel}", "Cancel"},
        {"{owned.save}", "Save"},
        {"{owned.edit}", "Edit"},
        {"{owned.delete}", "Delete"},
    };
    if (auto found = structured.find(token); found != structured.end()) return found->second;
    if (auto found = texts.find(token); found != texts.end()) return found->second;
    return std::monostate{};
}

void MountPlaceholder::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& b = Bounds();
    // One dash array is shared by the strokes of all placeholders, which saves an allocation on
    // every draw.
    static const auto dash = std::make_shared<const std::vector<float>>(std::vector<float>{4, 4});
    auto stroke = Gfx::Paint::MakeStroke(theme.Colors.Border, 1);
    stroke.Dash = dash;
    // The half-unit inset keeps the 1-wide stroke inside the bounds: with Left at 0 the line is
    // centred on 0.5 and covers 0 to 1.
    canvas.DrawRoundRect(Gfx::Rect::FromLTRB(b.Left + 0.5f, b.Top + 0.5f, b.Right - 0.5f, b.Bottom - 0.5f), 6, 6,
                         stroke);
    if (m_text.empty()) return;
    const auto font = theme.Typography.Font(11.5f);
    GlyphFallback::Draw(canvas, m_text, b.Left + 10, b.Top + b.Height() / 2 + 4, Gfx::TextAlign::Left, font,
                        Gfx::Paint(theme.Colors.TextMuted, true));
}

// PatternFrameV2::Build falls back to this provider when it is given none.
NoMounts& NoMounts::Instance() {
    static NoMounts instance;
    return instance;
}

// The inputs and the raise callback are left unnamed and unused, so a placeholder reports no
// events. It returns an element for any name, including the empty one that Build passes for a code
// region without a mount, so such a region still shows on the frame.
std::shared_ptr<UiElement> NoMounts::Mount(const std::string& name,
                                           const std::vector<std::pair<std::string, std::string>>&, Raise) {
    auto placeholder = std::make_shared<MountPlaceholder>();
    if (const auto contract = PatternMounts::TryGet(name))
        placeholder->SetText(name + " \u00b7 " + contract->Description);
    else
        placeholder->SetText(name + " \u2014 not a published mount");
    return placeholder;
}

} // namespace Vantrel::Markup
