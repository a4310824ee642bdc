#pragma once

// An accounting roster: a list page over rows of one record type, in columns of its own beside a
// blade. It keeps the rows it shows last and answers the selected one, for which it runs the blade's
// actions; after each showing the header and an empty blade say the count again and the blade follows
// the selection; its reads show what they answer, the latest of overlapping ones alone where the page
// keeps tickets; and while the install cannot be reached the list shows no rows and says why. A page
// keeps in its own file only its columns, its words, its foot, its blade and its actions' rules.

#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Presentation/AccountingText.h"
#include "Accounting/Presentation/RosterColumn.h"
#include "Markup/Entity/BladeListPage.h"
#include "Markup/Entity/ReadAfterAction.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/collections.h"
#include "vt/exception.h"
#include "vt/task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Accounting::Presentation {

// The read that follows an action that was done (done says what it did, "Invoice INV-1304 was sent"):
// a failure of it is told to the host as a warning that says so and that the page could not be read
// again, never as the action failing.
inline vt::Task<> ReadAgainTold(std::shared_ptr<Application::Hosting::IAccountingHostServices> host,
                                std::string done, vt::Task<> read, std::string what = "list") {
    return Markup::ReadAgainAfter(
        std::move(read), std::move(done), std::move(what),
        [host = std::move(host)](const std::string& sentence) { host->Notify(sentence, 2); },
        &AccountingText::Failure);
}

template <class Row> class RosterPage : public Markup::BladeListPage {
public:
    // Shows the rows: the page's own grid, sentences and foot, then Recounted.
    virtual void Show(vt::ReadOnlyList<Row> rows) = 0;
    // No rows, and the reason as the list's sentence, when the install could not be reached.
    void ShowUnreachable(const std::string& reason) {
        Show(vt::ReadOnlyList<Row>::Empty());
        m_grid->SetEmptyMessage(reason);
    }

    const std::vector<Row>& Rows() const { return m_rows; }
    // The selected row; none without a selection.
    const Row* Selected() const { return RowOf<Row>(m_grid->SelectedItem()); }
    // A blade action by name, for the selected row; nothing without a selection. The action sees a
    // copy of the row, which stays whole while the action shows other rows.
    void Invoke(const std::string& action) {
        const auto* selected = Selected();
        if (!selected) return;
        const Row row = *selected;
        Act(action, row);
    }

protected:
    using Markup::BladeListPage::BladeListPage;

    // Frames the grid, its foot and the strip beside a blade whose actions wrap and go to Invoke; the
    // header and its primary action are the page's to draw next.
    void FrameRoster() {
        SetWrapsActions(true);
        BuildFrame();
        m_frame->ActionInvoked.Add([this](const std::string& name) { Invoke(name); });
    }

    // The page's own blade actions, each asking its rule first.
    virtual void Act(const std::string& action, const Row& row) = 0;
    // The blade of the selected row, or the empty blade. A page that reads a row's detail before it
    // shows it binds its blade when that read answers, and leaves this as it is.
    virtual void BindDetail() {}
    // After the rows are shown: the header under the title and an empty blade say the count, and the
    // blade follows the selection.
    void Recounted(const std::string& title) {
        m_frame->ShowHeader(title, m_countText);
        RecountEmptyBlade();
        BindDetail();
        Layout();
    }

    // Shows the rows the read answers, on the page's frame thread, the page kept alive meanwhile. Each
    // read takes a ticket as it starts, so an older answer arriving after a later read began is dropped.
    vt::Task<> ShowWhenRead(vt::Task<vt::ReadOnlyList<Row>> read) {
        const auto ticket = StartRead();
        return ShowRead(std::static_pointer_cast<RosterPage>(shared_from_this()), std::move(read), ticket);
    }

    // Shows the rows shown less those gone answers true for (rows an action removed, when the list
    // could not be read after it); nothing changes when none is gone.
    template <class Gone> void ShowWithout(const Gone& gone) {
        std::vector<Row> kept;
        for (const auto& row : m_rows)
            if (!gone(row)) kept.push_back(row);
        if (kept.size() == m_rows.size()) return;
        Show(vt::ReadOnlyList<Row>(std::move(kept)));
    }

    std::vector<Row> m_rows;

private:
    static vt::Task<> ShowRead(std::shared_ptr<RosterPage> self, vt::Task<vt::ReadOnlyList<Row>> read,
                               uint64_t ticket) {
        auto rows = co_await read;
        co_await FrameSwitchAwaitable(self->Dispatcher());
        if (!self->IsLatestRead(ticket)) co_return;
        self->Show(std::move(rows));
    }
};

// A roster that reads through its queries port, writes through its commands port and tells the host
// what came of it. A missing commands port fails with ArgumentNullException ("commands").
template <class Row, class Queries, class Commands> class BookRosterPage : public RosterPage<Row> {
protected:
    BookRosterPage(std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<Queries> queries,
                   std::shared_ptr<Commands> commands,
                   std::shared_ptr<Application::Hosting::IAccountingHostServices> host, std::string countText)
        : RosterPage<Row>(std::move(controls), nullptr, std::move(countText)), m_queries(std::move(queries)),
          m_commands(std::move(commands)), m_host(std::move(host)) {
        vt::ArgumentException::ThrowIfNull(m_commands, "commands");
    }

    // What a command came to, told to the host: its refusal as a warning, else what it did.
    void Tell(const std::optional<std::string>& refusal, std::string done) const {
        if (refusal)
            m_host->Notify(*refusal, 2);
        else
            m_host->Notify(std::move(done), 1);
    }

    // ReadAgainTold through the page's host.
    vt::Task<> ReadAgainAfter(std::string done, vt::Task<> read, std::string what = "list") const {
        return ReadAgainTold(m_host, std::move(done), std::move(read), std::move(what));
    }

    // ReadAgainAfter for an action that removed rows (a delete): when the read fails, the rows gone
    // answers true for leave the list, which the install no longer holds and would refuse when acted on
    // again; the others stay as they were shown.
    vt::Task<> ReadAgainWithout(std::string done, vt::Task<> read, std::function<bool(const Row&)> gone) {
        auto self = std::static_pointer_cast<BookRosterPage>(this->shared_from_this());
        auto failed = std::make_shared<bool>(false);
        std::function<void(const std::string&)> tell = [host = m_host, failed](const std::string& sentence) {
            *failed = true;
            host->Notify(sentence, 2);
        };
        auto reading = Markup::ReadAgainAfter(std::move(read), std::move(done), "list", std::move(tell),
                                              &AccountingText::Failure);
        co_await reading;
        if (!*failed) co_return;
        co_await FrameSwitchAwaitable(self->Dispatcher());
        self->ShowWithout(gone);
    }

    std::shared_ptr<Queries> m_queries;
    std::shared_ptr<Commands> m_commands;
    std::shared_ptr<Application::Hosting::IAccountingHostServices> m_host;
};

} // namespace Vantrel::Accounting::Presentation
