// Every record editor the module opens says in its footer what could not be loaded when a read of its
// load fails or comes back unreadable, keeps Save shut and sends no save; opening it throws nothing.

#include "ScreenFixture.h"

#include "Markup/Entity/RecordEditorPage.h"
#include "Ziverur/Application/BookingRow.h"
#include "Ziverur/Application/ContainerRow.h"
#include "Ziverur/Application/EquipmentUnit.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/OrderRow.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/QuoteRow.h"
#include "Ziverur/Application/Rates.h"
#include "Ziverur/Application/ShippingLineEditing.h"
#include "Ziverur/Application/Tariffs.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/YardBoard.h"
#include "Ziverur/Application/ZiverurClientRegistration.h"
#include "Ziverur/Application/ZiverurDriver.h"
#include "Ziverur/Application/ZoneListing.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/ZiverurModuleRegistration.h"

#include "vt/services.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::Markup::EditorRequest;
using Vantrel::Markup::RecordEditorPage;
namespace Relay = Vantrel::Application::Relay;

// A transport that gives every call the same reply, so that whichever read an editor makes first is
// the one that fails.
class OneReplyTransport final : public Relay::IRelayTransport {
public:
    explicit OneReplyTransport(Relay::RelayReply reply) : m_reply(std::move(reply)) {}
    // Records the call, then hands back a task that is already finished, so a client waiting on it
    // goes straight on. The cancellation token is ignored, so no call ends as cancelled.
    vt::Task<Relay::RelayReply> SendAsync(Relay::RelayCall call, vt::CancellationToken) override {
        // Port and method are joined with a dot because OpenOver looks for the text "Commands." in
        // these entries: a port whose name ends in "Commands" leaves exactly that at the join.
        Methods.push_back(call.Port + "." + call.Method);
        return vt::Task<Relay::RelayReply>::FromResult(m_reply);
    }
    // Only ever grows, in call order. OpenOver relies on that when it takes the size before the
    // save and reads what was added after it.
    std::vector<std::string> Methods;

private:
    Relay::RelayReply m_reply;
};

struct EditorCase {
    // Sent as the first field of the EditorRequest, so it has to be a noun the module knows;
    // otherwise no RecordEditorPage comes back and OpenOver reports it.
    std::string Noun;
    // The exact start of the footer, with its colon and trailing space. The first test appends the
    // refusal's message directly to it.
    std::string Lead;
    // The record the list would hand over, as its row.
    std::function<Vantrel::ViewItem()> Record;
};

// Row can't be deduced from a lambda, so callers name it. The fill function is captured by value,
// which keeps the returned function valid after this call ends, and a new row is built each time
// it runs. Without a fill the row keeps its default values.
template <class Row> std::function<Vantrel::ViewItem()> RowOf(std::function<void(Row&)> fill = {}) {
    return [fill] {
        Row row{};
        if (fill) fill(row);
        return Vantrel::MakeViewItem(row);
    };
}

// Each row sets a single field and leaves the rest at their defaults. That is enough here, since
// no read ever returns a real record to compare it with.
std::vector<EditorCase> EveryEditor() {
    return {
        {"order", "The order could not be loaded: ", RowOf<OrderRow>([](OrderRow& r) { r.Order.Ref = "O-50001"; })},
        {"booking", "The booking could not be loaded: ",
         RowOf<BookingRow>([](BookingRow& r) { r.Booking.Ref = "B-10000"; })},
        {"quote", "The quote could not be loaded: ", RowOf<QuoteRow>([](QuoteRow& r) { r.Quote.Ref = "Q-4001"; })},
        {"rate", "The rate could not be loaded: ", RowOf<RateRow>([](RateRow& r) { r.Rate.Id = "R-1"; })},
        {"tariff", "The tariff could not be loaded: ", RowOf<TariffRow>([](TariffRow& r) { r.Tariff.Id = "T-1"; })},
        {"lane", "The lane could not be loaded: ", RowOf<LaneRow>([](LaneRow& r) { r.Lane.Code = "LGB-IE"; })},
        {"zone", "The zone could not be loaded: ", RowOf<ZoneRow>([](ZoneRow& r) { r.Zone.Id = "Z-1"; })},
        {"container", "The container could not be loaded: ",
         RowOf<ContainerRow>([](ContainerRow& r) { r.Container.Num = "MSKU1234567"; })},
        {"driver", "The driver could not be loaded: ", RowOf<DriverRow>([](DriverRow& r) { r.Driver.First = "Marcus"; })},
        {"unit", "The equipment unit could not be loaded: ",
         RowOf<EquipmentRow>([](EquipmentRow& r) { r.Unit.Num = "CH-1001"; })},
        {"terminal", "The terminal could not be loaded: ",
         RowOf<TerminalRow>([](TerminalRow& r) { r.Terminal.Id = "T-LBCT"; })},
        {"yard", "The yard could not be loaded: ", RowOf<YardRow>([](YardRow& r) { r.Yard.Id = "Y-1"; })},
        {"shipping line", "The shipping line could not be loaded: ",
         RowOf<ShippingLineRow>([](ShippingLineRow& r) { r.Line.OrganizationId = "org-msc"; })},
        {"port", "The port could not be loaded: ", RowOf<Place>([](Place& p) { p.Locode = "USLGB"; })},
    };
}

struct Outcome {
    std::string Footer;
    // Starts as true so that the empty Outcome returned when no editor page opened fails the
    // callers' EXPECT_FALSE, instead of passing as a disabled Save.
    bool SaveEnabled = true;
    bool SaveSent = false;
};

// Opens the editor of `noun` over every port of the module, all answered with `reply`, runs its load
// and then asks it to save.
Outcome OpenOver(const EditorCase& editor, const Relay::RelayReply& reply) {
    // Kept as a named shared pointer because the client sends through it while this function still
    // reads its Methods afterwards.
    auto transport = std::make_shared<OneReplyTransport>(reply);
    auto client = std::make_shared<Relay::RelayClient>(transport, "test");
    vt::ServiceCollection services;
    ZiverurClientRegistration::AddZiverurClient(services, client);
    ZiverurModuleRegistration::AddZiverurModule(services);
    auto provider = services.BuildServiceProvider();
    // The editors' callback holds this vector by reference, so it is declared before them and
    // destroyed after them. It collects the tasks they start, which are waited for below.
    std::vector<vt::Task<>> tracked;
    ZiverurRecordEditors editors(*provider->GetRequiredService<ZiverurUseCases>(), ContractSource(), nullptr,
                                 [&](vt::Task<> task) { tracked.push_back(std::move(task)); });
    std::shared_ptr<Vantrel::Markup::IRecordEditor> opened;
    // If Open throws, the pointer stays null and the next line leaves with a default Outcome,
    // whose empty footer fails the callers too.
    EXPECT_NO_THROW(opened = editors.Open(EditorRequest{editor.Noun, editor.Record(), "REF", std::nullopt}));
    if (!opened) return {};
    auto page = std::dynamic_pointer_cast<RecordEditorPage>(opened->Element());
    EXPECT_TRUE(page) << editor.Noun << " opened the stand-in, not its editor";
    if (!page) return {};
    // The loads have to end before the footer is read. GetResult rethrows a load's failure, so
    // each task has its own try, and one failed load does not stop the wait for the others.
    for (auto& task : tracked)
        try {
            task.GetResult();
        } catch (...) {
            // The failure is the tracker's to keep; what matters here is what the page says.
        }
    // Footer and Save state are copied before SaveAsync runs, so they describe the page as the
    // load left it and not what the save attempt may change. A page without a refusal gives an
    // empty footer, which matches no lead.
    Outcome outcome{page->Refusal().value_or(""), page->Form()->Frame()->SaveEnabled(), false};
    // Marks where the load's calls end. With three calls made so far, the loop below starts at
    // index 3 and judges only what the save sent.
    const size_t before = transport->Methods.size();
    try {
        // Calls the save directly, without going through the button, so a disabled button alone is
        // not enough to pass: the save itself must hold back and must also not throw.
        page->SaveAsync().GetResult();
    } catch (...) {
        ADD_FAILURE() << editor.Noun << ": the save after a failed load threw";
    }
    // Further reads during the save are accepted; only a call to a port whose name ends in
    // "Commands" counts as a save that was sent.
    for (size_t i = before; i < transport->Methods.size(); ++i)
        if (transport->Methods[i].find("Commands.") != std::string::npos) outcome.SaveSent = true;
    return outcome;
}

TEST(EditorLoadFailures, EveryEditorSaysWhatCouldNotBeLoadedWhenAReadIsRefusedAndSavesNothing) {
    const auto refused =
        Relay::RelayReply::Failed({.Code = "failed", .Message = "The store could not be read just now."});
    for (const auto& editor : EveryEditor()) {
        SCOPED_TRACE(editor.Noun);
        const auto outcome = OpenOver(editor, refused);
        // Full equality, so the refusal's message must follow the lead unchanged, with nothing
        // added after it.
        EXPECT_EQ(outcome.Footer, editor.Lead + "The store could not be read just now.");
        EXPECT_FALSE(outcome.SaveEnabled);
        EXPECT_FALSE(outcome.SaveSent);
    }
}

TEST(EditorLoadFailures, EveryEditorSaysWhatCouldNotBeLoadedWhenAnAnswerCannotBeRead) {
    // An answer of the wrong shape for every read: a damaged record.
    const Relay::RelayReply damaged{.Value = vt::json::Parse(R"("not what was asked for")")};
    for (const auto& editor : EveryEditor()) {
        SCOPED_TRACE(editor.Noun);
        const auto outcome = OpenOver(editor, damaged);
        // Only the start is fixed, because the rest is the wording of the read fault, which may
        // differ between record types. The size check then rules out a footer that stops after the
        // lead.
        EXPECT_TRUE(outcome.Footer.starts_with(editor.Lead)) << outcome.Footer;
        EXPECT_GT(outcome.Footer.size(), editor.Lead.size()) << "the fault is named after the lead";
        EXPECT_FALSE(outcome.SaveEnabled);
        EXPECT_FALSE(outcome.SaveSent);
    }
}

} // namespace
} // namespace ziverur_tests
