#pragma once

// The roads the monkey walks between its random input, so that the program's writes are taken and not
// only its screens: a booking, an order, a quote or another record opened from its list (or a new one),
// its fields and its lines changed with values of the right form (container lines and charge lines
// added, changed and removed, an invoice draft's lines), saved and now and then moved to another status;
// an order raised from a booking; a bill approved, a pay run committed and a payment recorded against an
// invoice. Every choice comes from the seed, each road takes a bounded number of gestures, and each wait
// for the program to settle is bounded in time.
//
// A refusal is a fine end of a road: the program said why. What is not is a fault: a save, a move or a
// payment that does not settle in time, a refused or failed save after which the form no longer holds
// what was typed, a stored booking or invoice draft that does not hold what its save sent (or a booking
// two of whose lines share an id), a save or a payment that ends without a word, or a road the program
// breaks off by throwing. What the roads leave in the store is then read by the store's check.
//
// On about a third of the roads the store's calls fail now and then (the monkey's flaky transport,
// whose failures follow from the seed and the road); the others go through whole. A summary counts how
// each kind of road ended, with a few of the sentences the program said; CARROWEN_MONKEY_TRACE prints
// every road as it goes.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace Vantrel {
class UiElement;
}

namespace Vantrel::Markup {
class CollectionTab;
class ListPage;
class RecordEditorPage;
} // namespace Vantrel::Markup

namespace Vantrel::Desktop {
class ZiverurApp;
}

namespace monkey_roads {

class Roads {
public:
    // What the monkey's window lends the roads.
    struct Hands {
        // Delivers one gesture as the window does: a handler's failure is reported, never thrown.
        std::function<void(const std::function<void()>&)> Deliver;
        // One frame: the dispatcher drained, the scene drawn; false when it did not draw.
        std::function<bool()> Frame;
        // Whether the store's calls fail now and then (the monkey's flaky transport); a road's own
        // reading back of what it stored goes through whole.
        std::function<void(bool)> Failing;
        // Which road is walked now (from 0): the calls that fail on it follow from the seed and the road.
        std::function<void(int64_t)> Epoch;
    };

    // How long a road waits for the program to settle after a gesture that writes.
    static constexpr std::chrono::milliseconds SettleLimit{10000};

    // `only` names the one road to walk ("booking", "pay run", ...); empty walks them all.
    Roads(std::shared_ptr<Vantrel::Desktop::ZiverurApp> app, Hands hands, uint32_t seed,
          std::string only = {});

    // Walks one road the seed chooses; a program without the modules a road needs walks nothing.
    void WalkOne();

    const std::vector<std::string>& Faults() const { return m_faults; }
    // How many roads of each kind ended how, one road a line.
    std::string Summary() const;
    int32_t Walked() const { return m_walked; }

private:
    struct FormState;

    int32_t Pick(int32_t n);
    bool Chance(int32_t percent) { return Pick(100) < percent; }

    void Booking();
    void Order();
    void RaisedOrder();
    void Quote();
    void OtherRecord();
    // A record of the ziverur list with that label (or a new one) opened, changed, now and then moved
    // (movePercent of the stored ones), saved, and left.
    void Edit(const std::string& road, const std::string& label, bool create, int32_t movePercent);
    void Invoice();
    void Payment();
    void Approval();
    void PayRun();

    // Shows the module's rail destination with that label and answers its page, or null when it is not
    // there. Dialogs and popups left open by the clicks before are closed first, and an accounting
    // editor left open is left (Cancel).
    std::shared_ptr<Vantrel::UiElement> Show(const std::string& module, const std::string& label);
    // The page of that destination as its type; none (noted for the road) when it is not shown.
    template <class Page>
    std::shared_ptr<Page> Listed(const std::string& road, const std::string& moduleKey,
                                 const std::string& label);
    // Opens a listed record (a random row) or a new one from a list page and answers the editor the
    // module's shell shows once it has loaded; null when none opened.
    std::shared_ptr<Vantrel::Markup::RecordEditorPage>
    OpenFromList(const std::string& road, Vantrel::Markup::ListPage& list, bool create);
    // The editor the ziverur shell shows, once its load settled.
    std::shared_ptr<Vantrel::Markup::RecordEditorPage> ZiverurEditor(const std::string& road);
    // Changes a few of the form's fields and lines, with values of their own form.
    void ChangeForm(Vantrel::Markup::RecordEditorPage& page);
    // A value of the right form for a header field of that key; none for a field the roads leave alone.
    std::optional<std::string> FieldText(const std::string& key);
    void ChangeLines(Vantrel::Markup::CollectionTab& tab, int32_t changes);
    void FillCell(Vantrel::Markup::CollectionTab& tab, int32_t row, size_t column);
    // Presses Save and judges the outcome: stored (then `stored` checks the record, when given), refused
    // with a sentence and the form as typed, or a fault. Answers whether it was stored.
    bool Save(const std::string& road, const std::shared_ptr<Vantrel::Markup::RecordEditorPage>& page,
              const std::function<void()>& stored = {});
    // Moves the record to one of the statuses its contract names.
    void Move(const std::string& road, const std::shared_ptr<Vantrel::Markup::RecordEditorPage>& page);
    // Cancel: the editor leaves, whatever it holds.
    void Leave(const std::shared_ptr<Vantrel::Markup::RecordEditorPage>& page);

    // Drains the dispatcher (drawing now and then) until the program's work is idle and `done` holds;
    // false after the limit. A dialog that opens meanwhile (a confirmation the road's gesture asked for)
    // is answered, by the seed, unless `answer` is false.
    bool Settle(const std::function<bool()>& done = {}, std::chrono::milliseconds limit = SettleLimit,
                bool answer = true);
    // The latest notice the host showed, for the outcomes the accounting pages tell that way.
    std::string Notice() const;

    // One road's end; the sentence the program said, when it said one, is kept as a sample (a few of each).
    void Note(const std::string& road, const std::string& outcome, const std::string& said = {});
    // With CARROWEN_MONKEY_TRACE set, every road's gestures and ends are printed as they happen.
    void Trace(const std::string& what) const;
    void Fault(const std::string& road, const std::string& what);

    std::shared_ptr<Vantrel::Desktop::ZiverurApp> m_app;
    Hands m_hands;
    std::mt19937 m_random;
    std::vector<std::string> m_faults;
    std::map<std::string, std::map<std::string, int32_t>> m_outcomes;
    std::map<std::string, std::set<std::string>> m_said;
    // Container numbers the roads have seen on stored lines, offered again now and then: a number on a
    // second booking is a road of its own.
    std::vector<std::string> m_seenNumbers;
    int32_t m_walked = 0;
    // Whether the store's calls fail now and then on the road walked now.
    bool m_flaky = false;
    // A dialog the road fills and presses itself (the payment dialog), which Settle does not answer.
    std::shared_ptr<Vantrel::UiElement> m_ownDialog;
    // Whether Settle declined a question since the road last cleared it.
    bool m_declined = false;
    std::string m_only;
    bool m_trace = false;
};

// A well-formed ISO 6346 container number (owner code, "U", six digits and the check digit).
std::string ContainerNumber(std::mt19937& random);

} // namespace monkey_roads
