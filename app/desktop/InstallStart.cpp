/*
 * Drives the start of the app from choosing an install to opening it. Gate first decides from the
 * options and saved files which way to start; the flow then picks or finds an install, signs in,
 * checks the role in the token, settles the environment and raises Ready. Operations run their
 * bodies through Guard, which turns an exception into a step with a message, and Show publishes
 * steps on the given context if there is one. Connection, session, finder, lists and browser state
 * are shared under m_mutex; step and message are set without it.
 */
#include "Desktop/InstallStart.h"

#include "Desktop/HostSettingKeys.h"
#include "Desktop/InstallConnectionStore.h"
#include "Desktop/InstallEnvironments.h"
#include "Desktop/ProcessVariables.h"
#include "Desktop/ProductSettings.h"
#include "Desktop/ProfileHostSettings.h"
#include "Desktop/Identity/MsalSignInSession.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <set>

namespace Vantrel::Desktop {

namespace {

// The interactive side of an install session that signs in through the identity library.
class MsalInteractive final : public IInteractiveSignIn {
public:
    explicit MsalInteractive(std::shared_ptr<Identity::MsalSignInSession> session)
        : m_session(std::move(session)) {}
    bool IsSignedIn() const override { return m_session->State() == Identity::SignInState::SignedIn; }
    std::optional<std::string> FailureMessage() const override { return m_session->Message(); }
    vt::Task<> SignInAsync() override { return m_session->SignInAsync(); }
    void CancelSignIn() override { m_session->CancelSignIn(); }
    vt::Subscription WatchBrowserFailure(std::function<void(std::string)> handler) override {
        return m_session->BrowserFailed.Subscribe(
            [handler = std::move(handler)](const std::string& address) { handler(address); });
    }

private:
    std::shared_ptr<Identity::MsalSignInSession> m_session;
};

// Gives the interactive side of a session, or null when it has none. The adapter for a library
// session holds no state of its own, so making a new one per call is harmless; other sessions may
// implement the interface themselves.
std::shared_ptr<IInteractiveSignIn> InteractiveOf(const std::shared_ptr<IInstallSession>& session) {
    if (!session) return nullptr;
    if (auto msal = std::dynamic_pointer_cast<MsalInstallSession>(session))
        return std::make_shared<MsalInteractive>(msal->SignInSession());
    return std::dynamic_pointer_cast<IInteractiveSignIn>(session);
}

// A session without an interactive side counts as not signed in, so the flow stops at a sign-in
// step for it.
bool IsSignedIn(const std::shared_ptr<IInstallSession>& session) {
    auto interactive = InteractiveOf(session);
    return interactive && interactive->IsSignedIn();
}

std::optional<std::string> FailureOf(const std::shared_ptr<IInstallSession>& session) {
    auto interactive = InteractiveOf(session);
    return interactive ? interactive->FailureMessage() : std::nullopt;
}

std::string Text(std::string_view text) {
    return std::string(text);
}

} // namespace

// ---- The gate --------------------------------------------------------------------------------------

int32_t InstallStart::Gate(const ZiverurAppOptions& options, bool connect,
                           const std::function<bool()>& namesDataApi) {
    // The checks run in order and the first that applies decides. A request to connect comes
    // before the rest, a saved connection gives 2, and namesDataApi is called last, when neither
    // the options nor the saved file has settled the answer.
    vt::ArgumentException::ThrowIfNull(namesDataApi, "namesDataApi");
    if (connect) return 1;
    // An isolated profile without remote access is settled here, before the saved connection is
    // looked at.
    if (options.Isolated && !options.AllowRemote) return 0;
    try {
        if (InstallConnectionStore::Read(options)) return 2;
    } catch (const std::exception&) {
        // A damaged or unreadable "install.json" is a reason to show the start screen, whose first
        // step reads the file again and says what is wrong with it.
        return 1;
    }
    if (namesDataApi()) return 0;
    return 1;
}

bool InstallStart::ProfileNamesDataApi(const ZiverurAppOptions& options) {
    auto value = ProfileHostSettings::For(options)->Get(HostSettingKeys::DataApiUrl);
    return value && !value->empty();
}

// The process variable goes before the profile's stored setting, which is read only when the
// variable is missing or empty. A variable that is set but not valid gives none. The result is
// trimmed, like the names in the environment list.
std::optional<std::string> InstallStart::ChosenEnvironment(const ZiverurAppOptions& options) {
    auto value = ProcessVariables::Default()->Get(EnvironmentVariable);
    if (!value || value->empty())
        value = ProfileHostSettings::For(options)->Get(HostSettingKeys::Environment);
    if (!value || !HostSettingKeys::IsValidEnvironment(*value)) return std::nullopt;
    return vt::text::Trim(*value);
}

InstallStart::SessionFunction InstallStart::MsalSessions(const ZiverurAppOptions& options) {
    // The options are captured by copy, because the returned function may be called after the
    // caller's object is gone.
    return [options](const InstallConnection& connection) -> std::shared_ptr<IInstallSession> {
        return std::make_shared<MsalInstallSession>(
            std::make_shared<Identity::MsalSignInSession>(InstallSignIn::Options(connection, options)));
    };
}

InstallStart::FinderFunction InstallStart::MsalFinder(const ZiverurAppOptions& options) {
    // Builds a new session per call; Finder keeps the first one, so the flow uses a single finder.
    return [options]() -> std::shared_ptr<IInstallSession> {
        return std::make_shared<MsalInstallSession>(
            std::make_shared<Identity::MsalSignInSession>(InstallSignIn::FindOptions(options)));
    };
}

// ---- State -----------------------------------------------------------------------------------------

InstallStart::InstallStart(bool adminApp, const ZiverurAppOptions& options,
                           std::shared_ptr<vt::http::HttpClient> http, SessionFunction sessionFor,
                           std::shared_ptr<vt::SynchronizationContext> context, FinderFunction finder)
    : m_adminApp(adminApp), m_options(options), m_http(std::move(http)), m_sessionFor(std::move(sessionFor)),
      m_context(std::move(context)), m_finderFactory(std::move(finder)) {
    vt::ArgumentException::ThrowIfNull(m_http, "http");
    vt::ArgumentException::ThrowIfNull(m_sessionFor, "sessionFor");
}

// Returns a copy of the pointer taken under the lock, so the caller's connection stays valid when
// another operation replaces it. Session works the same way.
std::shared_ptr<const InstallConnection> InstallStart::Connection() const {
    std::scoped_lock lock(m_mutex);
    return m_connection;
}

std::shared_ptr<IInstallSession> InstallStart::Session() const {
    std::scoped_lock lock(m_mutex);
    return m_session;
}

vt::ReadOnlyList<std::string> InstallStart::Environments() const {
    std::scoped_lock lock(m_mutex);
    return m_environments;
}

vt::ReadOnlyList<Company> InstallStart::Found() const {
    std::scoped_lock lock(m_mutex);
    return m_found;
}

// Null means the flow was built without a finder, and the user is then asked for an address
// instead.
std::shared_ptr<IInstallSession> InstallStart::Finder() {
    if (!m_finderFactory) return nullptr;
    // The factory runs under the lock, so two callers at once still share one finder. If it
    // returns null, the next call asks it again.
    std::scoped_lock lock(m_mutex);
    if (!m_finder) m_finder = m_finderFactory();
    return m_finder;
}

// Saved installs come first, then the found companies whose host is not among them. With h1 saved
// and h1 and h2 found, the result is h1 under its saved name, then h2.
vt::ReadOnlyList<Company> InstallStart::Companies() const {
    std::vector<Company> companies;
    std::set<std::string> savedHosts;
    for (const auto& saved : InstallConnectionStore::Known(m_options)) {
        companies.push_back({saved.Name, saved.Host});
        savedHosts.insert(saved.Host);
    }
    for (const auto& company : Found())
        if (!savedHosts.contains(company.Host)) companies.push_back(company);
    return companies;
}

// ---- Publishing --------------------------------------------------------------------------------------

void InstallStart::Show(InstallStep step, std::optional<std::string> message) {
    // With a context the step is applied later, and Show returns before that. Data a step's
    // handlers read, such as the found companies or environments, must therefore be stored before
    // Show is called.
    if (m_context) {
        // The queued change holds the flow weakly: the flow holds its context, and a change still
        // queued when the flow is dropped must not keep the two alive together.
        m_context->Post([weak = weak_from_this(), step, message = std::move(message)] {
            if (auto self = weak.lock()) self->Apply(step, message);
        });
        return;
    }
    Apply(step, std::move(message));
}

// Step and message are both set before Changed goes out, so its handlers see them together. Ready
// follows Changed, and only for Opening, once the screen has had the chance to show that step.
void InstallStart::Apply(InstallStep step, std::optional<std::string> message) {
    m_step = step;
    m_message = std::move(message);
    Changed.Raise();
    if (step == InstallStep::Opening) Ready.Raise();
}

// Sets the step directly and not through the context as Show does, so handlers of Changed run on
// the calling thread before this returns. A null failure gives the Failed step without a message.
void InstallStart::CouldNotOpen(std::exception_ptr failure) {
    m_step = InstallStep::Failed;
    m_message = failure ? std::optional<std::string>(vt::MessageOf(failure)) : std::nullopt;
    Changed.Raise();
}

// Runs one operation and shows the fallback step with the exception's text if it throws, so
// callers need not handle the operation's own failures. Taking self and work by value keeps the
// flow and the captured arguments alive until the operation ends.
vt::Task<> InstallStart::Guard(std::shared_ptr<InstallStart> self, InstallStep fallback, Work work) {
    std::optional<std::string> failure;
    try {
        // The work may resume on another thread after this, which is why results are published
        // with Show and shared fields are taken under the lock.
        co_await work(self).ConfigureAwait(false);
    } catch (...) {
        failure = vt::MessageOf(std::current_exception());
    }
    // Published outside the handler: a handler of Changed may itself fail, and that must not be
    // mistaken for the operation's own failure.
    if (failure) self->Show(fallback, std::move(failure));
}

// ---- Operations ----------------------------------------------------------------------------------------

vt::Task<> InstallStart::BeginAsync() {
    // shared_from_this requires that the flow is owned by a shared_ptr; the same holds for the
    // other operations started this way.
    return Guard(shared_from_this(), InstallStep::ChooseInstall,
                 [](auto self) { return BeginCoreAsync(self); });
}

vt::Task<> InstallStart::FindAsync() {
    return Guard(shared_from_this(), InstallStep::FindCompanies,
                 [](auto self) { return FindCoreAsync(self); });
}

vt::Task<> InstallStart::EnterAddressAsync() {
    // Shows the address entry without a message, which also clears one left by an earlier failure.
    return Guard(shared_from_this(), InstallStep::ChooseInstall, [](auto self) {
        self->Show(InstallStep::ChooseInstall);
        return vt::Task<>::CompletedTask();
    });
}

vt::Task<> InstallStart::ConnectAsync(std::optional<std::string> address) {
    // The address is captured by copy, since the caller's string may be gone before the operation
    // reads it.
    return Guard(shared_from_this(), InstallStep::ChooseInstall,
                 [address](auto self) { return ConnectCoreAsync(self, address); });
}

// A saved host is used from its stored record, without discovery; another host goes through
// ConnectAsync, which asks the install for its details. The list is read here just to make that
// choice, and UseKnownCoreAsync reads it again.
vt::Task<> InstallStart::PickAsync(std::string host) {
    bool saved = false;
    try {
        auto known = InstallConnectionStore::Known(m_options);
        saved = std::ranges::any_of(known, [&](const InstallConnection& c) { return c.Host == host; });
    } catch (...) {
        // A list that cannot be read holds no install; the address is then discovered afresh.
    }
    return saved ? UseKnownAsync(std::move(host)) : ConnectAsync(std::move(host));
}

vt::Task<> InstallStart::UseKnownAsync(std::string host) {
    return Guard(shared_from_this(), InstallStep::ChooseInstall,
                 [host](auto self) { return UseKnownCoreAsync(self, host); });
}

vt::Task<> InstallStart::SignInAsync() {
    return Guard(shared_from_this(), InstallStep::SignInRequired,
                 [](auto self) { return SignInCoreAsync(self); });
}

vt::Task<> InstallStart::SignOutAsync() {
    return Guard(shared_from_this(), InstallStep::SignInRequired,
                 [](auto self) { return SignOutCoreAsync(self); });
}

vt::Task<> InstallStart::ChangeInstallAsync() {
    return Guard(shared_from_this(), InstallStep::ChooseInstall, [](auto self) {
        // The stored connection is forgotten before the fields are cleared. If that throws,
        // connection and session remain as they were, and Guard shows the choice with the error.
        InstallConnectionStore::Forget(self->m_options);
        {
            std::scoped_lock lock(self->m_mutex);
            self->m_connection = nullptr;
            self->m_session = nullptr;
        }
        return ChooseAsync(self);
    });
}

vt::Task<> InstallStart::RetryAsync() {
    // Starts again at the role check with a newly fetched token, so a role granted since the
    // refusal can be noticed if the token carries it. Without a session there is nothing to retry
    // and the step stays.
    return Guard(shared_from_this(), InstallStep::Failed, [](auto self) {
        auto session = self->Session();
        return session ? CheckRoleAsync(self, session) : vt::Task<>::CompletedTask();
    });
}

vt::Task<> InstallStart::ChooseEnvironmentAsync(std::string name) {
    return Guard(shared_from_this(), InstallStep::ChooseEnvironment, [name](auto self) {
        // Only a name from the offered list may be stored, because Choose writes it to the profile
        // as it is. The exception for another name becomes the message on the same step, through
        // Guard.
        const auto offered = self->Environments();
        if (std::ranges::find(offered, name) == offered.end())
            throw vt::ArgumentException(name + " isn't one of this company's environments.", "environment");
        self->Choose(name);
        return vt::Task<>::CompletedTask();
    });
}

// ---- Operation bodies ------------------------------------------------------------------------------------

vt::Task<> InstallStart::BeginCoreAsync(std::shared_ptr<InstallStart> self) {
    // A saved connection leads straight to its sign-in. If the file is damaged, Read throws and
    // Guard shows the choice of install with the reason.
    if (auto saved = InstallConnectionStore::Read(self->m_options)) {
        co_await UseAsync(self, std::move(*saved)).ConfigureAwait(false);
        co_return;
    }
    co_await ChooseAsync(self).ConfigureAwait(false);
}

vt::Task<> InstallStart::ChooseAsync(std::shared_ptr<InstallStart> self) {
    {
        // Results of an earlier search are dropped first, so Companies offers just the saved
        // installs until a new list has arrived.
        std::scoped_lock lock(self->m_mutex);
        self->m_found = nullptr;
    }
    auto finder = self->Finder();
    if (!finder) {
        self->Show(InstallStep::ChooseInstall);
        co_return;
    }
    self->Show(InstallStep::Busy, Text(SigningIn));
    co_await finder->InitializeAsync().ConfigureAwait(false);
    // Asked after InitializeAsync has finished, so that a sign-in it has restored leads directly
    // to the list and the user is not asked again.
    if (!IsSignedIn(finder)) {
        self->Show(InstallStep::FindCompanies);
        co_return;
    }
    co_await ListAsync(self, finder).ConfigureAwait(false);
}

vt::Task<> InstallStart::FindCoreAsync(std::shared_ptr<InstallStart> self) {
    auto finder = self->Finder();
    if (!finder) co_return;
    // InteractiveAsync returns normally whether or not the user signed in, so the state has to be
    // checked afterwards. A cancelled or failed sign-in returns to the search step with the
    // session's message, if it has one.
    co_await InteractiveAsync(self, finder).ConfigureAwait(false);
    if (!IsSignedIn(finder)) {
        self->Show(InstallStep::FindCompanies, FailureOf(finder));
        co_return;
    }
    co_await ListAsync(self, finder).ConfigureAwait(false);
}

vt::Task<> InstallStart::ListAsync(std::shared_ptr<InstallStart> self,
                                   std::shared_ptr<IInstallSession> finder) {
    auto token = co_await finder->SilentTokenAsync().ConfigureAwait(false);
    // A finder can count as signed in and still have no usable token; that is shown as an expired
    // sign-in, and the directory is not asked.
    if (!token || token->empty()) {
        self->Show(InstallStep::FindCompanies, Text(SignInExpired));
        co_return;
    }
    self->Show(InstallStep::Busy, Text(FindingCompanies));
    auto companies =
        co_await CompanyDirectory::ListAsync(self->m_http, token, ProductSettings::RegistryAddress())
            .ConfigureAwait(false);
    // Taken now, because the list is moved into m_found below and may not be asked afterwards.
    const bool any = !companies.empty();
    {
        std::scoped_lock lock(self->m_mutex);
        self->m_found = vt::ReadOnlyList<Company>(std::move(companies));
    }
    self->Show(InstallStep::ChooseInstall, any ? std::nullopt : std::optional<std::string>(Text(NoCompany)));
}

// Discovery comes first and writing second, so an address that does not answer as an install
// leaves the saved files alone and its error is shown beside the address entry. A missing address
// is passed on as empty text.
vt::Task<> InstallStart::ConnectCoreAsync(std::shared_ptr<InstallStart> self,
                                          std::optional<std::string> address) {
    self->Show(InstallStep::Busy, Text(Connecting));
    std::optional<InstallConnection> connection;
    std::optional<std::string> failure;
    try {
        connection = co_await InstallConnection::DiscoverAsync(self->m_http, address.value_or(std::string()))
                         .ConfigureAwait(false);
    } catch (...) {
        failure = vt::MessageOf(std::current_exception());
    }
    if (!connection) {
        self->Show(InstallStep::ChooseInstall, std::move(failure));
        co_return;
    }
    // Saved before signing in, so the next start begins with this install even if the sign-in is
    // left unfinished.
    InstallConnectionStore::Write(self->m_options, *connection);
    co_await UseAsync(self, std::move(*connection)).ConfigureAwait(false);
}

vt::Task<> InstallStart::UseKnownCoreAsync(std::shared_ptr<InstallStart> self, std::string host) {
    auto known = InstallConnectionStore::Known(self->m_options);
    auto match = std::ranges::find_if(known, [&](const InstallConnection& c) { return c.Host == host; });
    // The list is shared with other instances, so a host that was there when the user picked it
    // may be gone by now.
    if (match == known.end()) {
        self->Show(InstallStep::ChooseInstall,
                   host + " isn't one of this computer's installs any more. Enter its address.");
        co_return;
    }
    InstallConnection connection = *match;
    // Writing the record again makes it the current connection, which BeginCoreAsync reads at the
    // next start.
    InstallConnectionStore::Write(self->m_options, connection);
    co_await UseAsync(self, std::move(connection)).ConfigureAwait(false);
}

// Takes up a connection: publishes it, makes its session, restores an earlier sign-in and goes on
// to the role check, or stops at the sign-in step. The lock is held for the two assignments alone,
// not while the session is made or awaited.
vt::Task<> InstallStart::UseAsync(std::shared_ptr<InstallStart> self, InstallConnection connection) {
    auto chosen = std::make_shared<const InstallConnection>(std::move(connection));
    {
        std::scoped_lock lock(self->m_mutex);
        self->m_connection = chosen;
    }
    auto session = self->m_sessionFor(*chosen);
    if (!session)
        throw vt::InvalidOperationException("No sign-in session could be made for " + chosen->Host + ".");
    {
        // Stored before a step is shown, because SignInAsync and SignOutAsync, started from the
        // screen, take the session from here.
        std::scoped_lock lock(self->m_mutex);
        self->m_session = session;
    }
    self->Show(InstallStep::Busy, "Signing in to " + chosen->Name + "…");
    co_await session->InitializeAsync().ConfigureAwait(false);
    if (!IsSignedIn(session)) {
        // A grant withdrawn since the last run is said; a plain first sign-in says nothing.
        self->Show(InstallStep::SignInRequired, FailureOf(session));
        co_return;
    }
    co_await CheckRoleAsync(self, session).ConfigureAwait(false);
}

// Runs one browser sign-in and returns when it ends, leaving the caller to ask how it went. A
// session without an interactive side shows the browser message and returns at once; IsSignedIn is
// false for it, so the caller goes back to its sign-in step.
vt::Task<> InstallStart::InteractiveAsync(std::shared_ptr<InstallStart> self,
                                          std::shared_ptr<IInstallSession> session) {
    auto interactive = InteractiveOf(session);
    if (!interactive) {
        self->Show(InstallStep::Busy, Text(FinishInBrowser));
        co_return;
    }
    // The handler holds the flow weakly, so a notification that arrives late neither keeps the
    // flow alive nor touches a destroyed one.
    std::weak_ptr<InstallStart> weak = self;
    // Subscribed before the sign-in starts, or an early browser failure would go unnoticed. The
    // subscription is a local and ends with this coroutine.
    auto watch = interactive->WatchBrowserFailure([weak](std::string address) {
        auto flow = weak.lock();
        if (!flow) return;
        {
            // The address is stored before the step is shown, so a handler that reads
            // SignInAddress on that step finds it. The lock is released before Show, whose
            // handlers may take it again.
            std::scoped_lock lock(flow->m_mutex);
            flow->m_signInAddress = std::move(address);
        }
        flow->Show(InstallStep::Busy, Text(BrowserDidNotOpen));
    });
    {
        std::scoped_lock lock(self->m_mutex);
        // From here on IsWaitingForBrowser is true and CancelSignIn has something to cancel. An
        // address left by an earlier attempt is cleared at the same time.
        self->m_interactive = interactive;
        self->m_signInAddress.reset();
    }
    // Whatever way the sign-in ends, nothing waits for the browser any more.
    struct Done {
        // A plain pointer is enough, as self in the coroutine's frame outlives this object. The
        // destructor runs on an exception too, and before the awaiting caller goes on, so the next
        // step is shown with no browser wait left.
        InstallStart* Flow;
        ~Done() {
            std::scoped_lock lock(Flow->m_mutex);
            Flow->m_interactive.reset();
            Flow->m_signInAddress.reset();
        }
    } done{self.get()};
    self->Show(InstallStep::Busy, Text(FinishInBrowser));
    co_await interactive->SignInAsync().ConfigureAwait(false);
}

bool InstallStart::IsWaitingForBrowser() const {
    std::scoped_lock lock(m_mutex);
    return static_cast<bool>(m_interactive);
}

std::optional<std::string> InstallStart::SignInAddress() const {
    std::scoped_lock lock(m_mutex);
    return m_signInAddress;
}

void InstallStart::CancelSignIn() {
    // The pointer is copied under the lock and called outside it, because cancelling can set off
    // handlers that take the same lock. With no sign-in under way this does nothing.
    std::shared_ptr<IInteractiveSignIn> interactive;
    {
        std::scoped_lock lock(m_mutex);
        interactive = m_interactive;
    }
    if (interactive) interactive->CancelSignIn();
}

vt::Task<> InstallStart::SignInCoreAsync(std::shared_ptr<InstallStart> self) {
    auto session = self->Session();
    if (!session) co_return;
    co_await InteractiveAsync(self, session).ConfigureAwait(false);
    // A cancelled sign-in ends here as well, and the session's message, if it has one, says why.
    if (!IsSignedIn(session)) {
        self->Show(InstallStep::SignInRequired, FailureOf(session));
        co_return;
    }
    co_await CheckRoleAsync(self, session).ConfigureAwait(false);
}

// Fetches a token without asking the user, and lets the account through only if its roles fit this
// app. Sign-in, retry and taking up an install all pass through here. A token with a malformed
// payload throws, and the step then shown is the fallback of the operation that led here, such as
// Failed for a retry.
vt::Task<> InstallStart::CheckRoleAsync(std::shared_ptr<InstallStart> self,
                                        std::shared_ptr<IInstallSession> session) {
    auto token = co_await session->SilentTokenAsync().ConfigureAwait(false);
    if (!token || token->empty()) {
        self->Show(InstallStep::SignInRequired, Text(SignInExpired));
        co_return;
    }
    auto refusal = InstallRoles::Refusal(InstallRoles::FromAccessToken(*token), self->m_adminApp);
    if (refusal) {
        // The session is kept on a refusal, so RetryAsync can check again and SignOutAsync can
        // change the account.
        self->Show(InstallStep::Refused, std::move(refusal));
        co_return;
    }
    co_await EnvironmentAsync(self, std::move(*token)).ConfigureAwait(false);
}

// Opens the app once the environment is settled. With none listed it opens without storing one,
// with one listed it stores that and opens, and with two or more it asks the user. An environment
// already chosen skips the request.
vt::Task<> InstallStart::EnvironmentAsync(std::shared_ptr<InstallStart> self, std::string token) {
    auto connection = self->Connection();
    // The administration app settles its environment as the desktop does: its modules' relay works in
    // one, and a new user's first start has none stored yet.
    if (!connection || ChosenEnvironment(self->m_options)) {
        self->Show(InstallStep::Opening);
        co_return;
    }
    self->Show(InstallStep::Busy, Text(FindingEnvironments));
    std::optional<std::vector<std::string>> names;
    try {
        names = co_await InstallEnvironments::ListAsync(self->m_http, connection, std::move(token))
                    .ConfigureAwait(false);
    } catch (...) {
        // A list that cannot be read counts as none: the app opens without an environment stored.
        names.reset();
    }
    if (!names || names->empty()) {
        self->Show(InstallStep::Opening);
        co_return;
    }
    if (names->size() == 1) {
        self->Choose(names->front());
        co_return;
    }
    {
        // Stored before ChooseEnvironment is shown, since both the screen and the check in
        // ChooseEnvironmentAsync read this list.
        std::scoped_lock lock(self->m_mutex);
        self->m_environments = vt::ReadOnlyList<std::string>(std::move(*names));
    }
    self->Show(InstallStep::ChooseEnvironment);
}

void InstallStart::Choose(const std::string& name) {
    // Written before Opening is shown, so what starts on Ready can read the setting. If the write
    // throws, the app is not opened and the offered list stays in place for another try.
    ProfileHostSettings::For(m_options)->Set(HostSettingKeys::Environment, name);
    {
        std::scoped_lock lock(m_mutex);
        m_environments = vt::ReadOnlyList<std::string>::Empty();
    }
    Show(InstallStep::Opening);
}

vt::Task<> InstallStart::SignOutCoreAsync(std::shared_ptr<InstallStart> self) {
    // The step is shown after the sign-out has finished. Connection and session stay in place, so
    // SignInAsync can sign in to the same install again; leaving it is the work of
    // ChangeInstallAsync.
    if (auto session = self->Session()) co_await session->SignOutAsync().ConfigureAwait(false);
    self->Show(InstallStep::SignInRequired);
}

} // namespace Vantrel::Desktop
