#include "Administration/Presentation/ShellLines.h"

#include "Administration/Presentation/PlaceholderPages.h"

#include "vt/uri.h"

#include <algorithm>
#include <map>

namespace Vantrel::Administration {

using Application::AdministrationEdition;
using Application::PlatformReach;
using Application::SessionMode;

namespace {

constexpr const char* Product = "Vantrel Administration";
constexpr const char* Dot = " \u00b7 ";

// The separator goes in only once some text exists, so an empty first part leaves no leading dot.
// An empty part further on would show as two dots in a row, so callers replace missing values with
// words before joining.
std::string Join(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : Dot) + part;
    return text;
}

// Keys must equal the rail labels in AdministrationShell::RailFor exactly. Overview, Environments
// and Security have no entry here, so TextFor returns none for them.
const std::map<std::string, std::string>& Texts() {
    static const std::map<std::string, std::string> texts = {
        {"Agents",
         "The agents the hub runs, and who may use them. The platform API has no endpoint for this yet. Tool "
         "grants stay Chat's policy (agent-tool-policy); what Administration owns here is not decided."},
        {"Model endpoints",
         "The model endpoints agents call, and their keys. The platform API has no endpoint for this yet."},
        {"Jobs",
         "Scheduled and running work across modules. The platform API has no endpoint for this yet. Data "
         "Factory's runs are that module's own; which jobs surface here is not decided."},
        {"Storage",
         "Each environment's databases, <environment>_<product>_<module>, and their size. The platform API "
         "has no endpoint for this yet."},
        {"Activity",
         "Who changed what, and when. The platform API has no endpoint for this yet. The platform keeps no "
         "audit trail to read."},
        {"Tenants",
         "The customers this factory serves: Entra-verified identity, key state, adoption. The platform API "
         "has no endpoint for this yet. /workspaces is factory-only and is not the tenant list."},
        {"Teams", "Teams, their roles and their environments, from /security/teams. Waiting on its list and "
                  "record form; "
                  "the platform already serves the data."},
        {"Business units",
         "The business-unit tree teams belong to, from /security/business-units. Waiting on its list "
         "and record form; the platform already serves the data."},
        {"Users", "People as Entra resolves them, read-only, with Invite. The platform API has no endpoint "
                  "for this yet. "
                  "There is no user list and no invite endpoint."},
        {"Assignments",
         "Which team holds which role in which environment, from /security/assignments. Waiting on its "
         "list and record form; the platform already serves the data."},
        {"API keys",
         "Service keys for the entity API, and channel keys: minted, rotated and revoked, each shown once. "
         "Waiting on its list and dialogs (AB#3221); /channel-keys serves channel keys, and service keys "
         "have no endpoint yet."},
        {"Settings", "Platform URL, edition and refresh, contributed to the host's one Settings surface "
                     "(AdministrationSettings). Waiting on the host to mount that surface behind this row."}};
    return texts;
}

} // namespace

std::string ShellLines::Title(const State& state) {
    // No state means that nothing has been read yet, so the title stays at the product name and
    // makes no claim about the edition.
    if (!state) return Product;
    if (state->Mode == SessionMode::NoEdition)
        return std::string(Product) + " \u00b7 no edition \u00b7 " + NoEditionReason(state->Reach);
    // Every value other than Factory reads as the customer edition, which is why the case without
    // an edition has to return first.
    const std::string which = state->Edition == AdministrationEdition::Factory
                                  ? "factory install"
                                  : "your install \u00b7 customer edition";
    if (!state->Organisation) return std::string(Product) + Dot + which;
    const auto& name = state->Organisation->Name;
    // A missing name and an empty one are treated alike and replaced by words, so the title keeps
    // its three parts. A name of Example on a factory install gives "Vantrel Administration ·
    // Example · factory install".
    return Join({Product, name && !name->empty() ? *name : std::string("organisation name not read"), which});
}

// Explains the title's "organisation name not read" and so uses the same test on the name. Once a
// name is present there is nothing to explain and no tooltip; without a reason from the platform a
// general sentence takes its place.
std::optional<std::string> ShellLines::TitleTooltip(const State& state) {
    if (!state || !state->Edition || !state->Organisation) return std::nullopt;
    const auto& organisation = *state->Organisation;
    if (organisation.Name && !organisation.Name->empty()) return std::nullopt;
    return organisation.Reason.value_or("The platform did not say why the organisation name was not read.");
}

std::string ShellLines::Status(const State& state) {
    if (!state) return "Reading the platform\u2026";
    // Without an edition the full address is shown with the cause beside it. The later branch
    // shortens the address to its host.
    if (state->Mode == SessionMode::NoEdition)
        return state->Address ? *state->Address + Dot + NoEditionStatus(state->Reach)
                              : std::string("no platform bound");
    std::vector<std::string> parts;
    // An absent address and one that does not parse as an absolute URI both end as "no platform
    // bound", so Host is not read from an empty result.
    auto uri = state->Address ? vt::Uri::TryCreate(*state->Address, vt::UriKind::Absolute) : std::nullopt;
    parts.push_back(uri ? uri->Host() : std::string("no platform bound"));
    parts.push_back(state->Edition == AdministrationEdition::Factory ? "factory edition"
                                                                     : "customer edition");
    // Signed out is tested before the account, so an account still held in the state is not shown
    // as if it were signed in. With neither case the line ends after the edition, for example "no
    // platform bound · customer edition".
    if (state->Reach == PlatformReach::SignedOut)
        parts.push_back("not signed in");
    else if (state->Account)
        parts.push_back(*state->Account +
                        (state->Mode == SessionMode::Locked ? " (no Tenant Admin role)" : " (Tenant Admin)"));
    return Join(parts);
}

namespace {

// Why there is no edition, as the title line says it and as the status bar does.
struct NoEditionWords {
    const char* Reason;
    const char* Status;
};

NoEditionWords NoEdition(PlatformReach reach) {
    switch (reach) {
    case PlatformReach::Refused:
        return {"platform refused this account", "refused this account"};
    case PlatformReach::SignedOut:
        return {"sign-in needed", "needs a signed-in account"};
    case PlatformReach::Failed:
        return {"platform named no edition", "named no edition"};
    // Takes in every reach not named above, so a value added to the enum later would read as
    // unreachable until it gets its own case.
    default:
        return {"platform unreachable", "not answering"};
    }
}

} // namespace

std::string ShellLines::NoEditionReason(PlatformReach reach) {
    return NoEdition(reach).Reason;
}

std::string ShellLines::NoEditionStatus(PlatformReach reach) {
    return NoEdition(reach).Status;
}

// Two sources named A and B give "hub sources: A · B"; an empty list says so in words, so the
// label is not left with a bare prefix.
std::string ShellLines::HubSources(const std::vector<std::string>& bound) {
    return "hub sources: " + (bound.empty() ? std::string("none bound") : Join(bound));
}

// Only membership counts for StubFor, so the order need not follow the rail. Settings is left out
// on purpose of its page type: it gets a plain StubPage, which is what
// AdministrationHostedModule::ShowHostSettings casts to.
const std::vector<std::string>& AdministrationStubs::ListDestinations() {
    static const std::vector<std::string> list = {
        "Environments", "Agents", "Model endpoints", "Jobs",  "Storage",     "Activity",
        "Tenants",      "Teams",  "Business units",  "Users", "Assignments", "API keys"};
    return list;
}

std::optional<std::string> AdministrationStubs::TextFor(const std::string& destination) {
    const auto& texts = Texts();
    auto found = texts.find(destination);
    if (found == texts.end()) return std::nullopt;
    return found->second;
}

std::shared_ptr<UiElement>
AdministrationStubs::StubFor(const std::string& destination,
                             const std::shared_ptr<Markup::ControlRegistry>& controls) {
    // A destination without a text still gets a page, just with an empty sentence. Environments is
    // such a case: it is in the list but not in Texts, so asking for its stub gives a list page
    // without an explanation.
    auto text = TextFor(destination).value_or("");
    const auto& list = ListDestinations();
    if (std::find(list.begin(), list.end(), destination) != list.end())
        return std::make_shared<AdministrationListPage>(destination, std::move(text), controls);
    return std::make_shared<StubPage>(destination, std::move(text));
}

} // namespace Vantrel::Administration
