#pragma once

// A record editor page over its own record and ports: what every such page would otherwise hold and
// write out again. It keeps the record the page opened with (none for a new one) and the ports it reads
// and writes through, each found by its interface; it makes the page with Create (whatever the page's
// constructor takes) so that the page is wired once a shared pointer owns it; it runs the page's load,
// guarded when the page names the lead of a failed load; and it hands the page's tasks the page itself,
// so that the page lives while they run.
//
// A page derives from RecordEditorOf<Page, Base, Record, Service, Others...>, where Base is
// RecordEditorPage or a kit of its own on it. A page made from its queries, its record, its other ports
// and the contracts, in that order, takes the kit's constructor as its own (using RecordEditorOf::
// RecordEditorOf) and says its shape with a static SpecOf(record); what it sets up of its own then goes
// in Wired. A page made from more than that passes its shape, record and ports on from a constructor
// of its own. Either answers LoadRecordAsync.

#include "Markup/Entity/RecordEditorPage.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/cancellation.h"
#include "vt/exception.h"
#include "vt/json_bind.h"
#include "vt/task.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace Vantrel::Markup {

template <class Page, class Base, class Held, class Service, class... Others> class RecordEditorOf : public Base {
public:
    // A page over its queries, its record (none for a new one), its other ports and the contracts.
    RecordEditorOf(std::shared_ptr<Service> service, std::optional<Held> record, std::shared_ptr<Others>... others,
                   const CarriedContracts& contracts)
        : Base(contracts, Page::SpecOf(record)), m_record(std::move(record)),
          m_ports(std::move(service), std::move(others)...) {}

    // Makes the page over what its constructor takes, wired once the shared pointer owns it.
    template <class... Args> static std::shared_ptr<Page> Create(Args&&... args) {
        return Base::template Make<Page>(std::forward<Args>(args)...);
    }

    // Reads what the form needs and fills it. With a load lead a failure shows in the footer with Save
    // shut (GuardLoadAsync); without one it only fails the task.
    vt::Task<> LoadAsync(vt::CancellationToken token = {}) {
        auto load = LoadRecordAsync(std::move(token));
        if (!m_loadLead) return load;
        return this->GuardLoadAsync(std::move(load), *m_loadLead);
    }

    // The record as the page holds it: the one it opened with, as the page's moves left it; none for a
    // new one.
    const std::optional<Held>& Record() const { return m_record; }

protected:
    // A page that is made from more than its ports and record says its shape itself.
    RecordEditorOf(const CarriedContracts& contracts, RecordEditorPage::Spec spec, std::optional<Held>&& record,
                   std::shared_ptr<Service> service, std::shared_ptr<Others>... others)
        : Base(contracts, std::move(spec)), m_record(std::move(record)),
          m_ports(std::move(service), std::move(others)...) {}

    // The page's reads and fills, run by LoadAsync.
    virtual vt::Task<> LoadRecordAsync(vt::CancellationToken token) = 0;
    // The sentence a failed load leads with ("The order could not be loaded: "); none leaves the
    // failure to whoever tracks the load.
    void GuardLoad(std::string lead) { m_loadLead = std::move(lead); }

    // The port of that interface the page was made with; it may be null where the page goes without it.
    template <class P> const std::shared_ptr<P>& Port() const { return std::get<std::shared_ptr<P>>(m_ports); }
    // A port the page cannot work without: a null one is an ArgumentNullException naming the
    // constructor's argument, with the sentence when given.
    template <class P> void Require(const char* name, const char* sentence = nullptr) const {
        if (Port<P>()) return;
        if (sentence) throw vt::ArgumentNullException(name, sentence);
        throw vt::ArgumentNullException(name);
    }

    // A save sent, answered on the frame: stored when the answer's `saved` member holds the record,
    // refused with the answer's sentence otherwise (SaveAnswered).
    template <class Answer, class Saved>
    vt::Task<> SaveAnsweredAsync(vt::Task<Answer> send, std::optional<Saved> Answer::*saved) {
        auto self = Self();
        Answer answer = co_await send;
        co_await FrameSwitchAwaitable(this->Frame());
        this->SaveAnswered((answer.*saved).has_value(), answer.Refusal);
    }

    // The same for a page that tells its own late save from another's. When an earlier save went
    // unanswered in time and this one is refused (most often as stale: that save was stored after all,
    // after the page read the record), `landed(earlier)` reads the stored record back and gives it when it
    // holds what that earlier save sent. Then the refusal is not said: the record is taken up as stored,
    // and the editor closes as after a save when this save sent the same, or says that the earlier save
    // arrived and keeps the later input otherwise. `landed` gives none when the record holds something
    // else (someone else's change): the refusal stands.
    template <class Answer, class Saved, class Sent, class Landed>
    vt::Task<> SaveAnsweredAsync(vt::Task<Answer> send, std::optional<Saved> Answer::*saved, Sent sent,
                                 Landed landed) {
        auto self = Self();
        std::optional<Sent> earlier;
        if (this->SaveInDoubt())
            if (const auto* doubted = std::any_cast<Sent>(&m_sent)) earlier = *doubted;
        m_sent = sent;
        Answer answer = co_await send;
        co_await FrameSwitchAwaitable(this->Frame());
        if (!(answer.*saved).has_value() && earlier) {
            std::optional<Held> stored = co_await landed(*earlier);
            co_await FrameSwitchAwaitable(this->Frame());
            if (stored) {
                m_record = std::move(stored);
                // Compared as written: the records' lists are equal only as the same list.
                const vt::json::SerializerOptions as{};
                this->SaveLanded(vt::json::Serialize(sent, as) == vt::json::Serialize(*earlier, as));
                co_return;
            }
        }
        this->SaveAnswered((answer.*saved).has_value(), answer.Refusal);
    }

    // A status move of the stored record to the status a label named: `send(record, status)` sends it and
    // the answer comes back on the frame. An answer whose `moved` member holds no record stored nothing:
    // its refusal shows (MoveStored) and none comes back, as for a new record or a label that named no
    // status. Otherwise the move is a change and the answer comes back.
    template <class Status, class Answer, class Moved, class Send>
    vt::Task<std::optional<Answer>> MovedAsync(std::optional<Status> status, std::optional<Moved> Answer::*moved,
                                              Send send) {
        auto self = Self();
        if (!m_record || !status) co_return std::nullopt;
        const Held record = *m_record;
        Answer answer = co_await send(record, *status);
        co_await FrameSwitchAwaitable(this->Frame());
        if (!this->MoveStored(answer.Refusal, (answer.*moved).has_value())) co_return std::nullopt;
        co_return answer;
    }

    // The page as its own type, for a task that keeps it alive while it runs, or a handler that must not.
    std::shared_ptr<Page> Self() { return std::static_pointer_cast<Page>(this->shared_from_this()); }
    std::weak_ptr<Page> Weak() { return Self(); }

    std::optional<Held> m_record;

private:
    std::tuple<std::shared_ptr<Service>, std::shared_ptr<Others>...> m_ports;
    std::optional<std::string> m_loadLead;
    // What the last save sent, of whatever type the page sends.
    std::any m_sent;
};

} // namespace Vantrel::Markup
