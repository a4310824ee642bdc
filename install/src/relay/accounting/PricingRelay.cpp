/*
 * Keeps charge codes and the dated rates of tariffs. Figures that depend on other records, such as
 * owner names and tariff counts, are worked out again on reading, so stored copies of them are not
 * relied on. Saves check their input step by step and return the first refusal in the outcome,
 * before anything is put. A tariff's versions form a timeline: a new one must start after all the
 * others and closes whatever would overlap it, and ending a tariff closes its open version.
 */
#include "Install/Serving/Accounting/Application/ChargeCodeCommandsHandler.h"
#include "Install/Serving/Accounting/Application/ChargeCodeQueriesHandler.h"
#include "Install/Serving/Accounting/Application/RateCommandsHandler.h"
#include "Install/Serving/Accounting/Application/RateQueriesHandler.h"
#include "relay/Amounts.h"
#include "relay/accounting/Context.h"
#include "relay/accounting/Serve.h"

#include "Accounting/Application/Pricing/Pricing.h"

#include "vt/culture.h"
#include "vt/number_styles.h"

#include <algorithm>

namespace Vantrel::Install::Relay::Accounting {

namespace {

using namespace App::Pricing;
using App::Ledger::Account;
using App::Ledger::AccountKind;

// The tariffs with their owners' names as the book knows them now.
std::vector<Tariff> Tariffs(const Session& session) {
    // Looked up once for the whole list rather than once per tariff.
    const auto names = OrganisationNames(session);
    auto tariffs = Readable<Tariff>(session, StoreKind<App::Pricing::Tariff>);
    for (auto& tariff : tariffs) {
        // Tariffs are stored together with the name they had at the time. Clearing it first means
        // an owner no longer in the book shows no name instead of an old one.
        tariff.OrganizationName.reset();
        if (tariff.OrganizationId)
            if (const auto name = names.find(*tariff.OrganizationId); name != names.end())
                tariff.OrganizationName = name->second;
    }
    return tariffs;
}

int32_t TariffCount(const std::vector<Tariff>& tariffs, std::string_view code) {
    return static_cast<int32_t>(
        std::ranges::count_if(tariffs, [&](const Tariff& t) { return t.Code == code; }));
}

class ChargeCodeQueriesPort final : public App::ChargeCodeQueriesHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<vt::ReadOnlyList<ChargeCode>> RosterAsync(std::string query) override {
        return m_store.Read([&](Session& session) {
            const auto tariffs = Tariffs(session);
            std::vector<ChargeCode> rows;
            for (auto& code : Readable<ChargeCode>(session, StoreKind<App::Pricing::ChargeCode>)) {
                // Replaces the count stored with the code, which goes out of date as soon as a
                // tariff is added or changes its code.
                code.TariffCount = TariffCount(tariffs, code.Code);
                if (Matches(query, {code.Code, code.Name})) rows.push_back(std::move(code));
            }
            return vt::ReadOnlyList<ChargeCode>(std::move(rows));
        });
    }

    // Offers accounts of the wanted kind that are not archived and sit under a parent, so the
    // top-level accounts of the chart are not offered.
    RelayAnswer<vt::ReadOnlyList<Account>> AccountChoicesAsync(AccountKind kind) override {
        return m_store.Read([&](Session& session) {
            std::vector<Account> choices;
            for (auto& account : Readable<Account>(session, StoreKind<App::Ledger::Account>))
                if (account.Kind == kind && !account.IsArchived && account.ParentCode)
                    choices.push_back(std::move(account));
            return vt::ReadOnlyList<Account>(std::move(choices));
        });
    }
};

class ChargeCodeCommandsPort final : public App::ChargeCodeCommandsHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<ChargeCodeOutcome> SaveAsync(ChargeCode code) override {
        return m_store.Write([&](Session& session) {
            // Trimmed in place, so the checks, the clash test and the stored record all see the
            // same text.
            code.Code = vt::text::Trim(code.Code);
            code.Name = vt::text::Trim(code.Name);
            if (code.Code.empty()) return ChargeCodeOutcome{.Refusal = "A charge code needs its code."};
            if (code.Name.empty()) return ChargeCodeOutcome{.Refusal = "A charge code needs a name."};
            if (auto refusal = AccountRefusal(session, code.IncomeAccount, AccountKind::Income, "an income"))
                return ChargeCodeOutcome{.Refusal = std::move(refusal)};
            if (auto refusal =
                    AccountRefusal(session, code.ExpenseAccount, AccountKind::Expense, "an expense"))
                return ChargeCodeOutcome{.Refusal = std::move(refusal)};
            // Trimmed before the loop below, which uses the id to recognise the record being
            // saved.
            code.Id = vt::text::Trim(code.Id);
            // A code may be saved again under its own id, but FRT and frt on two ids clash.
            // Retired codes are compared as well, so retiring one does not free its code.
            for (const auto& other : List<ChargeCode>(session, StoreKind<App::Pricing::ChargeCode>))
                if (other.Id != code.Id && vt::text::EqualsIgnoreCase(other.Code, code.Code))
                    return ChargeCodeOutcome{.Refusal = "Charge code " + other.Code + " is already in use."};
            // Drawn after the last check, so a refused charge code does not ask for a number.
            if (code.Id.empty()) code.Id = NextNumber(session, "cc-", 100);
            code.TariffCount = TariffCount(Tariffs(session), code.Code);
            Put(session, StoreKind<App::Pricing::ChargeCode>, code.Id, code);
            return ChargeCodeOutcome{.Saved = code};
        });
    }

    // Sets the flag and keeps the record, so it can still be read by its id. Retiring it twice
    // changes nothing more.
    void RetireAsync(std::string id) override {
        m_store.Write([&](Session& session) {
            auto code = Get<ChargeCode>(session, StoreKind<App::Pricing::ChargeCode>, id);
            if (!code) Missing("No charge code " + id + " is in the book.");
            code->IsRetired = true;
            Put(session, StoreKind<App::Pricing::ChargeCode>, id, *code);
        });
    }

private:
    // Returns the refusal text, or nothing if the account can be used. The caller supplies the
    // article in what, giving "Account 4000 is not an income account of the chart." An unknown
    // code and a wrong kind share that text.
    static std::optional<std::string> AccountRefusal(const Session& session, std::string_view code,
                                                     AccountKind kind, std::string_view what) {
        const auto account = Get<Account>(session, StoreKind<App::Ledger::Account>, code);
        if (!account || account->Kind != kind)
            return "Account " + std::string(code) + " is not " + std::string(what) + " account of the chart.";
        if (account->IsArchived) return "Account " + std::string(code) + " is archived.";
        return std::nullopt;
    }
};

class RateQueriesPort final : public App::RateQueriesHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<vt::ReadOnlyList<Tariff>> RosterAsync(std::string query) override {
        return m_store.Read([&](Session& session) {
            std::vector<Tariff> rows;
            // The search runs on the owner's current name because Tariffs has just filled it in; a
            // tariff without an owner is searched by code and name alone.
            for (auto& tariff : Tariffs(session))
                if (Matches(query, {tariff.Code, tariff.Name, tariff.OrganizationName.value_or("")}))
                    rows.push_back(std::move(tariff));
            return vt::ReadOnlyList<Tariff>(std::move(rows));
        });
    }
};

class RateCommandsPort final : public App::RateCommandsHandler, BookContext {
public:
    using BookContext::BookContext;

    // Appends a version to the tariff's timeline, starting today when no date is given. An unknown
    // tariff goes through Missing; unusable input comes back as a refusal in the outcome.
    RelayAnswer<RateOutcome> SaveNewVersionAsync(std::string tariffId, std::optional<vt::DateOnly> from,
                                                 std::string rateText, std::string unit) override {
        const auto starts = from.value_or(Today());
        return m_store.Write([&](Session& session) {
            auto tariff = Require(session, tariffId);
            // Rates are written with a point for decimals whatever the user's language.
            const auto text = vt::text::Trim(rateText);
            // The leading sign is let through so that -5 reaches the check for negative rates and
            // gets its message, instead of being called not a rate.
            const auto rate = vt::Decimal::TryParse(
                text, vt::NumberStyles::AllowLeadingSign | vt::NumberStyles::AllowDecimalPoint,
                vt::CultureInfo::InvariantCulture());
            if (!rate)
                return RateOutcome{.Refusal =
                                       "'" + text + "' is not a rate; write it as a number such as 125.00."};
            // Read as it was typed: more places than a decimal holds would be kept as their rounding.
            if (auto refusal = Relay::TextPlacesRefusal("The new version", "rate", text, Relay::RatePlaces))
                return RateOutcome{.Refusal = std::move(*refusal)};
            // Zero passes, so a tariff can be free of charge.
            if (*rate < vt::Decimal())
                return RateOutcome{.Refusal = std::string("A rate cannot be negative.")};
            if (auto refusal = AmountRefusal("The rate", *rate)) return RateOutcome{.Refusal = std::move(*refusal)};
            if (auto refusal = Relay::PlacesRefusal("The new version", "rate", *rate, Relay::RatePlaces))
                return RateOutcome{.Refusal = std::move(*refusal)};
            const auto per = vt::text::Trim(unit);
            if (per.empty())
                return RateOutcome{.Refusal = std::string("A rate needs the unit it is charged per.")};
            // The tariff holds a read-only list, so the changes are made on a copy that replaces
            // it at the end.
            std::vector<TariffVersion> versions(tariff.Versions.begin(), tariff.Versions.end());
            // With versions from 1 January and 1 March, a new one from 1 February or 1 March is
            // refused. Past this loop every version starts before the new one, so appending keeps
            // the order, and closing one the day before cannot put its end ahead of its start.
            for (const auto& version : versions)
                if (version.EffectiveFrom >= starts)
                    return RateOutcome{.Refusal = "A version already starts on " +
                                                  DayText(version.EffectiveFrom) +
                                                  "; a new version starts after the latest one."};
            // The version before the new one ends the day before it starts.
            for (auto& version : versions)
                if (!version.EffectiveTo || *version.EffectiveTo >= starts)
                    version.EffectiveTo = starts.AddDays(-1);
            // For a start on 1 June the open version now ends on 31 May, and so does one that was
            // to end on 30 June. One that ended on 30 April keeps its end, which leaves May
            // without a rate.
            versions.push_back(TariffVersion{.EffectiveFrom = starts, .Rate = Cents(*rate), .Unit = per});
            tariff.Versions = vt::ReadOnlyList<TariffVersion>(std::move(versions));
            Put(session, StoreKind<App::Pricing::Tariff>, tariff.Id, tariff);
            return RateOutcome{.Saved = tariff};
        });
    }

    // Closes the version that has no end date, today when no date is given. The date is the last
    // day it applies, in line with new versions closing the old one the day before they start.
    RelayAnswer<RateOutcome> EndDateAsync(std::string tariffId, std::optional<vt::DateOnly> on) override {
        const auto ends = on.value_or(Today());
        return m_store.Write([&](Session& session) {
            auto tariff = Require(session, tariffId);
            std::vector<TariffVersion> versions(tariff.Versions.begin(), tariff.Versions.end());
            const auto open =
                std::ranges::find_if(versions, [](const TariffVersion& v) { return !v.EffectiveTo; });
            // A tariff already ended has no open version, so ending it again is refused and its
            // date stays as it is.
            if (open == versions.end())
                return RateOutcome{.Refusal = std::string("The tariff has no open version to end.")};
            // Ending on the starting day itself is allowed and leaves a version of one day.
            if (ends < open->EffectiveFrom)
                return RateOutcome{.Refusal = "Its version starts on " + DayText(open->EffectiveFrom) +
                                              "; it cannot end before it starts."};
            // open is an iterator into versions, so the end date must be set before the vector is
            // moved into the tariff.
            open->EffectiveTo = ends;
            tariff.Versions = vt::ReadOnlyList<TariffVersion>(std::move(versions));
            Put(session, StoreKind<App::Pricing::Tariff>, tariff.Id, tariff);
            return RateOutcome{.Saved = tariff};
        });
    }

private:
    // Refreshes the owner's name as Tariffs does, so what the rate commands store and return
    // carries the name the book has now. Missing must not return, because the tariff is
    // dereferenced next.
    static Tariff Require(const Session& session, std::string_view id) {
        auto tariff = Get<Tariff>(session, StoreKind<App::Pricing::Tariff>, id);
        if (!tariff) Missing("No tariff " + std::string(id) + " is in the book.");
        const auto names = OrganisationNames(session);
        tariff->OrganizationName.reset();
        if (tariff->OrganizationId)
            if (const auto name = names.find(*tariff->OrganizationId); name != names.end())
                tariff->OrganizationName = name->second;
        return std::move(*tariff);
    }
};

} // namespace

// Has to be called for the pricing ports to answer; until then nothing here registers them with
// the dispatch.
void ServePricingPorts(AccountingRelay& relay, RelayDispatch& dispatch) {
    App::ServeChargeCodeQueries(dispatch, std::make_shared<ChargeCodeQueriesPort>(relay));
    App::ServeChargeCodeCommands(dispatch, std::make_shared<ChargeCodeCommandsPort>(relay));
    App::ServeRateQueries(dispatch, std::make_shared<RateQueriesPort>(relay));
    App::ServeRateCommands(dispatch, std::make_shared<RateCommandsPort>(relay));
}

} // namespace Vantrel::Install::Relay::Accounting
