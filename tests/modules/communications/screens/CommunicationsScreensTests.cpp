// The communications screens against an install held in memory: navigation and stubs, the message
// log's export (fetched before anything is written, then written beside the chosen file and moved
// over it), resend notices, channel switches, and the pages drawn in both themes.

#include "CommunicationsFakes.h"

#include "Communications/Presentation/CommunicationsHostedModule.h"
#include "Communications/Presentation/CommunicationsShell.h"
#include "Markup/Entity/GridRows.h"
#include "Settings/SettingsSchema.h"
#include "Toolkit/Controls/StubPage.h"

#include "TestSupport/GoldenImage.h"

#include "Gfx/Surface.h"
#include "Markup/Entity/MainViewFrame.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "FakeTimeProvider.h"
#include "TempDirectory.h"

#include "TestSupport/TestControls.h"
#include "vt/io.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Vantrel::Communications {
namespace {

using Application::Channels::Channel;
using Application::Messages::Attempt;
using Application::Messages::Message;
using Application::Messages::MessageState;
using Application::Messages::ResendOutcome;
using communications_tests::MemoryMessageStore;
using communications_tests::MessageAt;
using communications_tests::Utc;

// One object is both the store and the commands, so a switch made through the commands is there in
// the next roster read, as it would be at a real install.
class FakeChannels final : public Application::IChannelStore, public Application::IChannelCommands {
public:
    std::vector<Channel> Held;
    // Every request is noted before the channel is looked up, so an id that is not held is
    // recorded too, ahead of the KeyNotFoundException.
    std::vector<std::pair<std::string, bool>> Switched;
    // What the roster's read fails with, when it fails.
    std::exception_ptr Failure;
    vt::Task<vt::ReadOnlyList<Channel>> ListAsync(vt::CancellationToken) override {
        // Only the read can be made to fail. Switching ignores Failure, which lets a test have the
        // switch succeed and the read after it fail.
        if (Failure) std::rethrow_exception(Failure);
        co_return vt::ReadOnlyList<Channel>(std::vector<Channel>(Held));
    }
    vt::Task<Channel> SetEnabledAsync(std::string id, bool enabled, vt::CancellationToken) override {
        Switched.emplace_back(id, enabled);
        for (auto& channel : Held)
            if (channel.Id == id) {
                channel.Enabled = enabled;
                co_return channel;
            }
        throw vt::KeyNotFoundException();
    }
};

// Answers each resend with Outcome, whatever id it is asked for, so a test sets Outcome before
// raising the request. Dispatching is not part of these screens' tests and throws.
class FakeDispatch final : public Application::IMessageCommands {
public:
    ResendOutcome Outcome;
    vt::Task<Message> DispatchAsync(Application::Hosting::OutgoingMessage, vt::CancellationToken) override {
        throw vt::NotSupportedException();
    }
    vt::Task<ResendOutcome> ResendAsync(std::string, vt::CancellationToken) override { co_return Outcome; }
};

// Stands in for the file dialogs without showing one. SaveFile notes the suggested name and
// returns Answer, so an unset Answer acts as a dialog that was dismissed.
class FakeDialogs final : public IFileDialogService {
public:
    std::optional<std::string> Answer;
    std::vector<std::string> Suggested;
    std::optional<std::string> OpenFile(const std::string&, const std::optional<std::string>&,
                                        const std::optional<std::string>&) override {
        return std::nullopt;
    }
    std::optional<std::string> SaveFile(const std::string&, const std::string& suggested,
                                        const std::optional<std::string>&) override {
        Suggested.push_back(suggested);
        return Answer;
    }
    std::optional<std::string> PickFolder(const std::string&, const std::optional<std::string>&) override {
        return std::nullopt;
    }
};

// The rate of 12.345 has more decimals than the page shows, so every channel built here also
// exercises the rounding to 12.3.
Channel Mail(std::string id, std::string name, bool enabled,
             std::optional<std::string> paused = std::nullopt) {
    return Channel{.Id = std::move(id),
                   .Name = std::move(name),
                   .Transport = "smtp",
                   .Enabled = enabled,
                   .PausedReason = std::move(paused),
                   .AcceptedPerMinute = 12.345};
}

// The whole module put together over fakes, with its shell set as the root of a scene. The fakes
// are shared pointers held both here and by the module, so a test can change what the install
// holds or how it fails after the module is built. The fakes and the clock are declared before the
// constructor body uses them, and default initialisers fill them in first.
struct Composed {
    std::shared_ptr<MemoryMessageStore> Store = std::make_shared<MemoryMessageStore>();
    std::shared_ptr<FakeChannels> Channels = std::make_shared<FakeChannels>();
    std::shared_ptr<FakeDispatch> Dispatch = std::make_shared<FakeDispatch>();
    std::shared_ptr<FakeDialogs> Dialogs = std::make_shared<FakeDialogs>();
    // The clock stands at 15:00 UTC on the day of the three messages below, all of which lie a few
    // hours back at most.
    std::shared_ptr<vt::testing::FakeTimeProvider> Clock =
        std::make_shared<vt::testing::FakeTimeProvider>(Utc(2026, 12, 18, 15));
    std::shared_ptr<CommunicationsHostedModule> Module;
    std::shared_ptr<UiScene> Scene = std::make_shared<UiScene>();

    explicit Composed(bool withDialogs = true) {
        Store->Reports = vt::ReadOnlyList<Application::Reporting::ModuleReport>::Empty();
        Store->Messages = vt::ReadOnlyList<Message>(
            {MessageAt("m1", Utc(2026, 12, 18, 14, 5), MessageState::Delivered),
             MessageAt("m2", Utc(2026, 12, 18, 13, 40), MessageState::Bounced, "accounting", "mail"),
             MessageAt("m3", Utc(2026, 12, 18, 12, 10), MessageState::Failed, "monitor", "sms")});
        // One channel for each condition: sending, switched on but paused, and switched off. That
        // is why three are configured and just one counts as sending. They are held out of name
        // order on purpose to the roster's sorting, which puts Fax first.
        Channels->Held = {Mail("mail", "Mail", true),
                          Mail("sms", "Text messages", true, "Provider refused the key"),
                          Mail("fax", "Fax", false)};
        // Channels is passed twice, once as the store and once as the commands. Without dialogs
        // the module gets a null service, the case of a host that cannot ask for a file.
        Module = std::make_shared<CommunicationsHostedModule>(
            std::make_shared<Application::Dashboard::OverviewService>(Store, Clock), Store, Channels,
            Channels, std::make_shared<Application::Messages::MessageLogService>(Store), Dispatch,
            std::make_shared<Application::Reporting::ReportingService>(Store, Clock),
            Vantrel::Testing::TestControls(), std::nullopt, withDialogs ? Dialogs : nullptr, nullptr, nullptr,
            nullptr, nullptr, Clock);
        auto shell = Module->Shell();
        // The bounds match the surface drawn on in Frame, so the shell fills it exactly.
        shell->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        Scene->SetRoot(shell);
    }
    const CommunicationsApp& App() const { return Module->App(); }
    // Waits for the work the pages have started. A fault left in that work is thrown from here, so
    // tests call it both to let results arrive and to see whether an action failed.
    void Idle() const { App().Pending->WhenIdleAsync().GetResult(); }
    // Draws one frame into a surface that is then dropped. What matters is the effect of drawing:
    // a page that has been shown starts its read then.
    void Frame() const {
        auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
        Scene->Render(surface->GetCanvas(), 0);
    }
};

TEST(CommunicationsModuleTests, TheRailShowsEveryDestinationAndTheStubsSayWhy) {
    Composed composed;
    auto& shell = *composed.App().Shell;
    EXPECT_EQ(shell.CurrentPage(), composed.App().Overview);
    // These three destinations must each lead to a StubPage titled like its row, so the cast fails
    // if a row leads to some other kind of page.
    for (const auto* stub : {"Compose", "Directory", "Settings"}) {
        ASSERT_TRUE(shell.SelectDestination(stub));
        auto page = std::dynamic_pointer_cast<Vantrel::StubPage>(shell.CurrentPage());
        ASSERT_TRUE(page) << stub;
        EXPECT_EQ(page->Title()->Text(), stub);
    }
    shell.SelectDestination("Overview");
    // The overview does not change pages itself. It raises events, and the shell follows them to
    // the matching destination.
    composed.App().Overview->ComposeRequested.Raise();
    EXPECT_EQ(shell.SelectedDestination(), "Compose");
    composed.App().Overview->NavigateRequested.Raise("Channels");
    EXPECT_EQ(shell.CurrentPage(), composed.App().Channels);
    EXPECT_EQ(composed.App().Overview->Period()->SelectedIndex(), 1);
}

// Alone, the Settings row says that no Settings surface holds the module's settings; a host that has one
// makes it name the section and offer to open it there.
TEST(CommunicationsModuleTests, TheSettingsRowPointsToTheHostsSettingsOnceTheHostHasThem) {
    Composed composed;
    // The page is fetched before the host offers its settings, and the same object is checked
    // afterwards, so the change has to reach the page already made.
    auto page = std::dynamic_pointer_cast<Vantrel::StubPage>(composed.App().Pages.at("Settings"));
    ASSERT_TRUE(page);
    EXPECT_NE(page->Text()->Text().find("has not mounted one"), std::string::npos);
    // With nowhere to send the user there is no action on the page; it appears together with the
    // host's callback.
    EXPECT_FALSE(page->Action());
    int opened = 0;
    composed.Module->ShowHostSettings([&] { ++opened; });
    EXPECT_EQ(composed.Module->SettingsSection(), "Sending");
    EXPECT_EQ(page->Text()->Text(), CommunicationsHostedModule::SettingsElsewhereText);
    ASSERT_TRUE(page->Action());
    EXPECT_EQ(page->Action()->Text(), "Open Settings");
    page->Action()->Clicked.Raise();
    EXPECT_EQ(opened, 1);
}

TEST(CommunicationsModuleTests, AnExportFetchesFirstAndReplacesTheFileOnlyWhenItIsWritten) {
    vt::testing::TempDirectory temp;
    const auto path = (temp / "messages.csv").string();
    // Known old contents make an early write visible: if the file were opened or emptied before
    // the fetch succeeded, "kept" would be gone.
    vt::File::WriteAllText(path, "kept");
    Composed composed;
    composed.Module->LoadAsync().GetResult();
    auto& log = *composed.App().MessageLog;
    composed.Dialogs->Answer = path;

    // The install cannot be reached: the file that was there stays as it was, and nothing is claimed.
    composed.Store->Failure =
        std::make_exception_ptr(vt::HttpRequestException("The install did not answer."));
    log.Act("export");
    // A failed fetch comes out as a fault of the pending work, while a failed write, further down,
    // becomes a notice on the page.
    EXPECT_THROW(composed.Idle(), vt::HttpRequestException);
    EXPECT_EQ(vt::File::ReadAllText(path), "kept");
    EXPECT_EQ(log.LastNotice(), "");
    // The name was suggested although the export failed. Its time of day is the clock's local
    // time, so the expected text is worked out the same way and not written as a fixed hour.
    EXPECT_EQ(composed.Dialogs->Suggested.back(),
              "messages-20261218-" + vt::ToString(composed.Clock->GetLocalNow().DateTime(), "HHmm") + ".csv");

    composed.Store->Failure = nullptr;
    // A single message brings out the singular wording. ExportedText is then called directly for
    // the other forms: 1,200 with its separator, zero in the plural, and the folder dropped from
    // the path.
    composed.Store->Messages = vt::ReadOnlyList<Message>({MessageAt("m1", Utc(2026, 12, 18, 14, 5))});
    log.Act("export");
    composed.Idle();
    EXPECT_EQ(log.LastNotice(), "Exported 1 message to messages.csv");
    EXPECT_NE(vt::File::ReadAllText(path).find("ops@acme.test"), std::string::npos);
    EXPECT_EQ(CommunicationsHostedModule::ExportedText(1200, "/a/b/c.csv"),
              "Exported 1,200 messages to c.csv");
    EXPECT_EQ(CommunicationsHostedModule::ExportedText(0, "c.csv"), "Exported 0 messages to c.csv");

    // A place the program may not write is said in the page, not thrown.
    if (::geteuid() != 0) {
        // Skipped for root, whom the permission bits would not stop from writing.
        const auto locked = temp / "locked";
        vt::Directory::CreateDirectory(locked.string());
        ::chmod(locked.string().c_str(), 0500);
        // Mode 0500 lets the folder be read and entered but nothing created in it, so the export
        // fails at the writing step after the fetch has gone well.
        composed.Dialogs->Answer = (locked / "out.csv").string();
        log.Act("export");
        composed.Idle();
        // Checks the start of the notice alone, because the rest is the reason given by the
        // system. The mode is put back afterwards so the folder can be removed.
        EXPECT_EQ(log.LastNotice().rfind("Nothing was exported: ", 0), 0u) << log.LastNotice();
        ::chmod(locked.string().c_str(), 0700);
    }

    // Without a dialog service the request ends in a notice, and Idle must return without a fault.
    Composed without(false);
    without.App().MessageLog->Act("export");
    without.Idle();
    EXPECT_EQ(without.App().MessageLog->LastNotice(),
              "Export needs a host that can ask where to save a file.");
}

TEST(CommunicationsModuleTests, AResendSaysWhatBecameOfIt) {
    struct Case {
        ResendOutcome Outcome;
        std::string Notice;
        std::string Toast;
    };
    // The three ways a resend can end: refused, queued on a paused channel, and queued. The first
    // two stay in the notice bar, as the user has something to learn or do; the last is a passing
    // toast.
    const std::vector<Case> cases = {
        {{.Message = MessageAt("m9", Utc(2026, 12, 18, 14)),
          .Refusal = "Only a failed message can be resent."},
         "Only a failed message can be resent.",
         ""},
        {{.Message = MessageAt("m9", Utc(2026, 12, 18, 14)), .PausedChannel = "sms"},
         "Queued \u2014 channel sms is paused; turn it on to send",
         ""},
        {{.Message = MessageAt("m9", Utc(2026, 12, 18, 14))}, "", "Back on the queue"},
    };
    for (const auto& c : cases) {
        // Each case gets a new module, so a notice or toast from one case cannot satisfy the next.
        Composed composed;
        composed.Module->LoadAsync().GetResult();
        composed.Dispatch->Outcome = c.Outcome;
        composed.App().MessageLog->ResendRequested.Raise(MessageAt("m3", Utc(2026, 12, 18, 12)));
        composed.Idle();
        const auto notice = composed.App().MessageLog->Frame()->NoticeBar()->Message();
        // The bar's text is compared only where a notice is expected. For the plain success the
        // toast is what is checked.
        EXPECT_EQ(c.Notice.empty() ? std::string() : notice, c.Notice);
        EXPECT_EQ(composed.App().MessageLog->LastToast(), c.Toast);
    }
}

TEST(CommunicationsModuleTests, ChannelsFilterByStateAndASwitchShowsTheNewRoster) {
    Composed composed;
    composed.Module->LoadAsync().GetResult();
    auto& page = *composed.App().Channels;
    // The roster is ordered by name.
    EXPECT_EQ(page.VisibleChannels().front().Name, "Fax");
    EXPECT_EQ(page.Frame()->CountsText()->Text(), "3 configured");
    // "Text messages" is switched on but has a pause reason, so it is configured without counting
    // as sending.
    EXPECT_EQ(page.Foot()->Text(), "1 sending");
    // The count names the total as soon as a filter hides rows. Index 0 brings all three back,
    // which the selection below relies on.
    page.Filter()->SetSelectedIndex(2);
    EXPECT_EQ(page.Frame()->CountsText()->Text(), "1 of 3 configured");
    page.Filter()->SetSelectedIndex(3);
    EXPECT_EQ(page.VisibleChannels().size(), 1u);
    page.Filter()->SetSelectedIndex(0);

    // The first item is Fax, since the page sorts by name, though the fake holds it last.
    page.List()->SetSelectedItem(page.List()->Items()[0]);
    page.Act("enable");
    composed.Idle();
    ASSERT_EQ(composed.Channels->Switched.size(), 1u);
    // The page must ask for the opposite of the present state: Fax was off, so the request carries
    // true.
    EXPECT_EQ(composed.Channels->Switched[0], std::make_pair(std::string("fax"), true));
    EXPECT_EQ(page.Foot()->Text(), "2 sending");
    // The selection survives the new roster.
    ASSERT_TRUE(page.Selected());
    // The roster was replaced by the read after the switch, so the selection has to be found again
    // by id and not by the old item.
    EXPECT_EQ(page.Selected()->Id, "fax");
    // Configure says where a channel is configured rather than doing nothing.
    page.Act("configure");
    EXPECT_TRUE(page.Frame()->NoticeBar()->IsOpen());
    EXPECT_EQ(page.Frame()->NoticeBar()->Message(), Presentation::Channels::ChannelsPage::ConfigureAtInstall("Fax"));
    // Rates have one decimal and a thousands separator: 1234.56 gives "1,234.6/min".
    EXPECT_EQ(Presentation::Channels::ChannelsPage::RateText(1234.56), "1,234.6/min");
    EXPECT_EQ(Presentation::Channels::ChannelsPage::RateText(12.345), "12.3/min");
}

// A list page shown again (its rail row chosen after another's) reads again under its filter, keeping
// its selection: what changed meanwhile, here or elsewhere, is there once it is shown, and it reads
// once a showing, not once a frame.
TEST(CommunicationsModuleTests, EveryListPageReadsAgainWhenItIsShownAgain) {
    Composed composed;
    composed.Module->LoadAsync().GetResult();
    const auto& app = composed.App();
    auto shell = std::dynamic_pointer_cast<CommunicationsShell>(composed.Module->Shell());
    ASSERT_TRUE(shell);
    const std::vector<std::shared_ptr<Markup::GridListPage>> lists = {app.MessageLog, app.Channels, app.Reporting};
    for (const auto& list : lists) {
        // The first showing and its read are finished here, so the check below sees the read of
        // the second showing and not a late one from this round.
        shell->ShowPage(list);
        composed.Frame();
        composed.Idle();
        shell->ShowPage(app.Overview);
        composed.Frame();
        // StartRead hands out a mark for the newest read. If the page starts another, this mark is
        // no longer the latest, which is how the test notices a read without counting calls to the
        // store.
        const auto before = list->StartRead();
        shell->ShowPage(list);
        composed.Frame();
        composed.Idle();
        EXPECT_FALSE(list->IsLatestRead(before)) << list->Frame()->CountsText()->Text();
        // A new mark is taken once the page has settled. Two further frames with the page still
        // showing must leave it the latest; a page that read on every frame would overtake it.
        const auto after = list->StartRead();
        composed.Frame();
        composed.Frame();
        composed.Idle();
        EXPECT_TRUE(list->IsLatestRead(after));
    }

    // A channel switched on elsewhere is on once the channels are shown again; the selection stays.
    auto& channels = *app.Channels;
    shell->ShowPage(app.Channels);
    composed.Frame();
    channels.List()->SetSelectedItem(channels.List()->Items()[0]);
    shell->ShowPage(app.Overview);
    composed.Frame();
    // Changes the fake directly, past the page and its commands, as another user would. Index 2 is
    // Fax in the order held, the same channel that stands first in the sorted list.
    composed.Channels->Held[2].Enabled = true;
    shell->ShowPage(app.Channels);
    composed.Frame();
    composed.Idle();
    EXPECT_EQ(channels.Foot()->Text(), "2 sending");
    ASSERT_TRUE(channels.Selected());
    EXPECT_EQ(channels.Selected()->Id, "fax");

    // A message sent meanwhile is listed, under the filter kept, with the selected message still selected.
    auto& log = *app.MessageLog;
    shell->ShowPage(app.MessageLog);
    composed.Frame();
    composed.Idle();
    log.GridView()->SetSelectedItem(log.GridView()->Items()[1]);
    composed.Idle();
    // The id is kept, not the position: the message inserted later goes in front, so the same
    // index could then hold a different message.
    const auto selected = Markup::RecordOf<Message>(log.GridView()->SelectedItem())->Id;
    shell->ShowPage(app.Overview);
    composed.Frame();
    std::vector<Message> more(composed.Store->Messages.begin(), composed.Store->Messages.end());
    more.insert(more.begin(), MessageAt("m4", Utc(2026, 12, 18, 14, 50), MessageState::Delivered));
    composed.Store->Messages = vt::ReadOnlyList<Message>(std::move(more));
    shell->ShowPage(app.MessageLog);
    composed.Frame();
    composed.Idle();
    EXPECT_EQ(log.Rows().size(), 4u);
    // RecordOf yields a pointer, and the id is read through it on the next line, so a lost
    // selection must stop the test here.
    ASSERT_TRUE(Markup::RecordOf<Message>(log.GridView()->SelectedItem()));
    EXPECT_EQ(Markup::RecordOf<Message>(log.GridView()->SelectedItem())->Id, selected);
}

// A switch or a resend the install did is said as done when the page cannot be read after it, the rows
// kept; the work ends without a fault.
TEST(CommunicationsModuleTests, AnActionDoneIsSaidAsDoneWhenThePageCannotBeReadAfterIt) {
    const auto unreachable = std::make_exception_ptr(vt::InvalidOperationException("The install could not be reached."));
    {
        Composed composed;
        composed.Module->LoadAsync().GetResult();
        auto& page = *composed.App().Channels;
        page.List()->SetSelectedItem(page.List()->Items()[0]);
        // Set after the first load, so the page already has rows to keep. The switch itself still
        // works, and just the read that follows it fails.
        composed.Channels->Failure = unreachable;
        page.Act("enable");
        // Unlike a failed export, this must not end as a fault: the switch did happen, and a plain
        // error would suggest it had not.
        EXPECT_NO_THROW(composed.Idle());
        EXPECT_EQ(composed.Channels->Switched.size(), 1u);
        // The notice has both halves, first what was done and then why the list is old, with the
        // exception's own message at the end.
        EXPECT_EQ(composed.Module->ReadAgainNotice(),
                  "Fax was switched on; the list could not be read again: The install could not be reached.");
        EXPECT_EQ(page.VisibleChannels().size(), 3u);
    }
    {
        Composed composed;
        composed.Module->LoadAsync().GetResult();
        composed.Dispatch->Outcome = {.Message = MessageAt("m9", Utc(2026, 12, 18, 14))};
        // The log is read from the store and the resend goes to the dispatch fake, so failing the
        // store leaves the resend working.
        composed.Store->Failure = unreachable;
        composed.App().MessageLog->ResendRequested.Raise(MessageAt("m3", Utc(2026, 12, 18, 12)));
        EXPECT_NO_THROW(composed.Idle());
        EXPECT_EQ(composed.Module->ReadAgainNotice(), "The message was put back on the queue; the log could not be "
                                                      "read again: The install could not be reached.");
        EXPECT_EQ(composed.App().MessageLog->Rows().size(), 3u);
    }
}

// The install's sending settings; it refuses more than ten attempts field by field.
class FakeSettings final : public Application::ISettingsStore, public Application::ISettingsCommands {
public:
    Application::Messages::CommunicationsSettings Held;
    // Counts every save asked for, refused ones included.
    int32_t Saves = 0;
    vt::Task<Application::Messages::CommunicationsSettings> GetAsync(vt::CancellationToken) override {
        co_return Held;
    }
    vt::Task<Application::Messages::SettingsSaveResult>
    SaveAsync(Application::Messages::CommunicationsSettings edited, vt::CancellationToken) override {
        ++Saves;
        // A refusal is an ordinary result, not an exception: it lists the errors by field and
        // returns the settings still held, so the caller has the values to go back to. Saved is
        // left at its default.
        if (edited.MaxAttempts > 10)
            co_return Application::Messages::SettingsSaveResult{
                .Errors = vt::ReadOnlyList<Application::Channels::FieldError>(
                    {{.Field = "maxAttempts", .Message = "Attempts must be between 1 and 10."}}),
                .Settings = Held};
        Held = edited;
        co_return Application::Messages::SettingsSaveResult{.Saved = true, .Settings = Held};
    }
};

TEST(CommunicationsModuleTests, ASettingsEditTheInstallRefusesIsSaidAndTheStoreShowsTheInstallAgain) {
    // Lends its fakes and clock to a second module, built below with a settings store that
    // Composed does not pass.
    Composed base;
    auto settings = std::make_shared<FakeSettings>();
    auto schema = std::make_shared<Settings::SettingsSchema>();
    // The schema must have the module's settings before the host's store is made over it and the
    // key is read or set.
    CommunicationsSettingsContributor().Contribute(*schema);
    auto host = std::make_shared<Settings::SettingsStore>(schema);
    // The settings fake goes in twice, as store and as commands, followed by the host's store,
    // which the module keeps in step with the install.
    auto module = std::make_shared<CommunicationsHostedModule>(
        std::make_shared<Application::Dashboard::OverviewService>(base.Store, base.Clock), base.Store,
        base.Channels, base.Channels, std::make_shared<Application::Messages::MessageLogService>(base.Store),
        base.Dispatch, std::make_shared<Application::Reporting::ReportingService>(base.Store, base.Clock),
        Vantrel::Testing::TestControls(), std::nullopt, nullptr, settings, settings, host, nullptr,
        base.Clock);
    module->LoadAsync().GetResult();
    const auto key = Application::CommunicationsSettingsBinding::MaxAttempts;
    // Shows that loading brought the install's value across: 3 is the default held by the fake.
    EXPECT_EQ(host->GetInt(key), 3);

    // 12 is above the fake's limit of ten, so the save is refused and the host's store, which
    // already shows 12, has to go back to 3.
    host->Set(key, vt::Object(int32_t{12}));
    module->App().Pending->WhenIdleAsync().GetResult();
    // One save and no more: putting 3 back into the host's store is itself a change there, and it
    // must not be sent to the install as a new edit.
    EXPECT_EQ(settings->Saves, 1);
    EXPECT_EQ(module->SettingsNotice(),
              "The install kept its sending settings: Attempts must be between 1 and 10.");
    EXPECT_EQ(host->GetInt(key), 3);

    // A valid edit after the refusal must still get through, so the earlier restore has not left
    // the link between the two stores cut.
    host->Set(key, vt::Object(int32_t{5}));
    module->App().Pending->WhenIdleAsync().GetResult();
    EXPECT_EQ(settings->Held.MaxAttempts, 5);
}

// ---- golden images in both themes --------------------------------------------------------------------

TEST(CommunicationsGoldenTests, ThePagesInBothThemes) {
    for (bool dark : {true, false}) {
        const std::string theme = dark ? "dark" : "light";
        // A new module for each theme, so that selections made while drawing one do not appear in
        // the images of the other.
        Composed composed;
        // Set before LoadAsync so the first read already has these figures. The "monitor" row has
        // accepted nothing and so has no bounce rate, which puts the empty case into the images
        // too.
        composed.Store->Reports = vt::ReadOnlyList<Application::Reporting::ModuleReport>(
            {{.Module = "ziverur",
              .Accepted = 1240,
              .Delivered = 1180,
              .Bounced = 41,
              .Failed = 19,
              .MedianLatency = vt::TimeSpan::FromMilliseconds(1250)},
             {.Module = "accounting",
              .Accepted = 310,
              .Delivered = 301,
              .Bounced = 6,
              .Failed = 3,
              .MedianLatency = vt::TimeSpan::FromMilliseconds(840)},
             {.Module = "monitor", .Accepted = 0}});
        composed.Scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        composed.Module->LoadAsync().GetResult();
        // Goes to a page, waits for its work and compares the picture with the stored one, whose
        // name joins page and theme, as in "communications/overview-dark". The scene is rendered
        // four times on one surface and compared after the last, so changes begun by the first
        // frames have some frames to settle.
        const auto draws = [&](const std::string& destination, const std::string& name) {
            composed.App().Shell->SelectDestination(destination);
            composed.Idle();
            auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
            for (int i = 0; i < 4; ++i)
                composed.Scene->Render(surface->GetCanvas(), 0.5f);
            return Gfx::Testing::MatchesGolden(*surface, "communications/" + name + "-" + theme);
        };
        EXPECT_TRUE(draws("Overview", "overview")) << theme;
        auto& log = *composed.App().MessageLog;
        // Selects a row before the page is shown; the wait after it lets any work started by the
        // selection finish before the image is taken.
        log.List()->SetSelectedItem(log.List()->Items()[1]);
        composed.Idle();
        EXPECT_TRUE(draws("Message log", "message-log")) << theme;
        auto& channels = *composed.App().Channels;
        // By name the third channel is "Text messages", the paused one, so the image has the pause
        // reason's channel selected.
        channels.List()->SetSelectedItem(channels.List()->Items()[2]);
        EXPECT_TRUE(draws("Channels", "channels")) << theme;
        EXPECT_TRUE(draws("Reporting", "reporting")) << theme;
    }
}

} // namespace
} // namespace Vantrel::Communications
