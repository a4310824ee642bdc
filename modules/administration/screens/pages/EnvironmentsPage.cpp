/*
 * Shows the environments the platform lists in a grid, with a side blade for the selected one.
 * RefreshAsync asks the service, moves to the dispatcher's frame and hands the answer to Apply,
 * which fills the rows, the header count and the blade in that order. ShowSelection draws the
 * blade for both a fresh answer and a later change of selection. A failed answer leaves the grid
 * empty and puts its reason in the empty message, the blade and a notice.
 */
#include "Administration/Presentation/EnvironmentsPage.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <fmt/format.h>

namespace Vantrel::Administration {

using Application::AdminEnvironment;
using Application::EnvironmentsService;
using Application::PlatformReach;

namespace {

constexpr const char* Dash = "\u2014";

std::string Created(const AdminEnvironment& environment) {
    return vt::ToString(environment.CreatedAt, "dd MMM yyyy");
}

} // namespace

EnvironmentsPage::EnvironmentsPage(std::shared_ptr<EnvironmentsService> service,
                                   std::shared_ptr<Markup::ControlRegistry> controls,
                                   std::shared_ptr<FrameDispatcher> dispatcher)
    : ServiceGridPage(std::move(service), std::move(controls), std::move(dispatcher), false) {
    // State, Data and Apps use this reader, which ignores the record, so their cells show a dash
    // whatever the environment holds.
    const auto dash = [](const AdminEnvironment&) { return std::string(Dash); };
    m_grid->Columns() = {
        Column("name", "Environment", GridLength::Pixel(110), std::nullopt,
               [](const AdminEnvironment& e) { return e.Name; }),
        Column("type", "Type", GridLength::Pixel(80), std::nullopt,
               [](const AdminEnvironment& e) { return EnvironmentsService::Label(e.Type); }),
        Column("state", "State", GridLength::Pixel(90), std::nullopt, dash),
        Column("data", "Data", GridLength::Star(1.3f), std::nullopt, dash),
        Column("apps", "Apps", GridLength::Star(1), std::nullopt, dash),
        Column("created", "Created", GridLength::Pixel(100), std::nullopt, Created)};
    BuildFrame(m_grid, std::make_shared<Panel>());
    m_frame->ShowHeader("Environments", "");
    m_frame->HidePrimary();
    // A selection change brings no answer, hence the null: the blade is then drawn from the grid's
    // selected item alone.
    Keep(SelectionChanged.Subscribe([this] { ShowSelection(nullptr); }));
    ShowSelection(nullptr);
}

vt::Task<> EnvironmentsPage::RefreshAsync(vt::CancellationToken cancellation) {
    // The coroutine keeps its own reference to the service across the wait. The switch to the
    // dispatcher's frame must stay ahead of Apply, which changes elements of the page.
    auto service = m_service;
    auto answer = co_await service->ListAsync(cancellation);
    co_await FrameSwitchAwaitable(Dispatcher());
    Apply(answer);
}

void EnvironmentsPage::Apply(const Answer& answer) {
    std::optional<std::string> emptyMessage;
    // An empty list and a failed read both leave no rows, so the message tells them apart: a
    // Refused answer without detail reads "Not allowed · No answer.", an answered empty one "No
    // environments yet".
    if (answer.IsAnswered())
        emptyMessage = std::string("No environments yet");
    else
        emptyMessage = Title(answer.Reach) + " \u00b7 " + answer.Detail.value_or("No answer.");
    ShowRows(answer.IsAnswered() ? answer.Value : vt::ReadOnlyList<AdminEnvironment>::Empty(),
             std::move(emptyMessage), std::nullopt);
    // RowCount is read after ShowRows so that it counts the new rows. A failed read gets a blank
    // count, since "0 environments" would claim an answer that never came.
    m_frame->ShowHeader("Environments", answer.IsAnswered()
                                            ? Plural(RowCount())
                                            : std::string());
    m_frame->HidePrimary();
    ShowSelection(&answer);
    Layout();
}

// The pointer may be null. A failed answer wins over any selection, then comes the selected
// record, then the hint to select one; each path sets both blade and sections, so nothing of the
// former state lingers.
void EnvironmentsPage::ShowSelection(const Answer* answer) {
    if (answer && !answer->IsAnswered()) {
        m_frame->ShowBlade("No environments read", std::string(), answer->Detail.value_or(""));
        m_frame->ShowSections(std::vector<std::pair<std::string, std::string>>{});
        m_frame->ShowNotice(Title(answer->Reach), answer->Detail,
                            answer->Reach == PlatformReach::Refused ||
                                    answer->Reach == PlatformReach::SignedOut
                                ? InfoBarSeverity::Warning
                                : InfoBarSeverity::Error);
        return;
    }
    // Takes down the notice an earlier failed answer may have left.
    m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
    if (const auto* environment = Markup::RecordOf<AdminEnvironment>(m_grid->SelectedItem())) {
        const auto type = EnvironmentsService::Label(environment->Type);
        m_frame->ShowBlade(environment->Name, type, Url(*environment));
        m_frame->ShowSections(std::vector<std::pair<std::string, std::string>>{
            {"Type", type},
            {environment->UrlIsDefault ? "URL \u00b7 Azure default" : "URL", Url(*environment)},
            {"Created", Created(*environment)}});
        return;
    }
    m_frame->ShowBlade("Nothing selected", std::string(),
                       std::string("Select an environment to see its type and URL."));
    m_frame->ShowSections(std::vector<std::pair<std::string, std::string>>{});
}

std::string EnvironmentsPage::Url(const AdminEnvironment& environment) {
    // The recorded URL comes first, then the reason there is none, then a fixed sentence, so the
    // blade's URL line is not left blank for lack of a value.
    if (environment.Url) return *environment.Url;
    if (environment.UrlReason) return *environment.UrlReason;
    return "No URL recorded";
}

std::string EnvironmentsPage::Title(PlatformReach reach) {
    switch (reach) {
    case PlatformReach::Unreachable:
        return "Can't reach the platform";
    case PlatformReach::Refused:
        return "Not allowed";
    case PlatformReach::SignedOut:
        return "Not signed in";
    case PlatformReach::NotServed:
        return "Not served";
    // Takes every reach without a case above, Failed among them.
    default:
        return "The platform refused";
    }
}

std::string EnvironmentsPage::Plural(int64_t count) {
    return Markup::CountOf(count, "environment", "environments");
}

} // namespace Vantrel::Administration
