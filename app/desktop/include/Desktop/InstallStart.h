#pragma once

// The logic behind the start screen: whether the start screen is needed at all, and the walk from
// having no install to being ready to open the app (finding the user's companies or taking an
// install's address, discovery, sign-in, the app role, the environment). It owns no controls; the
// start screen draws whatever step it is in and calls its operations.

#include "Desktop/CompanyDirectory.h"
#include "Desktop/InstallConnection.h"
#include "Desktop/ZiverurAppOptions.h"
#include "Desktop/InstallSignIn.h"

#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/event.h"
#include "vt/http_client.h"
#include "vt/sync_context.h"
#include "vt/task.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

VT_DEFINE_ENUM(InstallStep, int32_t, "Vantrel.Ziverur.InstallStep",
               // Offer the work-account sign-in that lists the user's companies.
               (FindCompanies,
                // Pick one of the known or found companies, or enter an install's address.
                ChooseInstall,
                // Work is running; the message says what.
                Busy,
                // An install is chosen and its sign-in is needed.
                SignInRequired,
                // The signed-in account may not use this app; the message says why.
                Refused,
                // The install has several environments and none is chosen.
                ChooseEnvironment,
                // Everything is settled; the app is being composed.
                Opening,
                // Composing the app failed; the message is the failure's.
                Failed))

// The interactive side of an install session that the flow needs besides IInstallSession: whether it
// is signed in, the sentence of its last failure and the sign-in in the browser. The flow reads it
// from a MsalInstallSession's sign-in session; any other session may implement it alongside
// IInstallSession (one that does not is never signed in and has no interactive sign-in).
class IInteractiveSignIn {
public:
    virtual ~IInteractiveSignIn() = default;
    virtual bool IsSignedIn() const = 0;
    virtual std::optional<std::string> FailureMessage() const = 0;
    virtual vt::Task<> SignInAsync() = 0;
    // Ends the interactive sign-in in progress as cancelled; nothing when there is none.
    virtual void CancelSignIn() {}
    // Calls back with the sign-in's address when the browser could not be opened for it.
    virtual vt::Subscription WatchBrowserFailure(std::function<void(std::string)>) { return {}; }
};

class InstallStart final : public std::enable_shared_from_this<InstallStart> {
public:
    using SessionFunction = std::function<std::shared_ptr<IInstallSession>(const InstallConnection&)>;
    using FinderFunction = std::function<std::shared_ptr<IInstallSession>()>;

    static constexpr std::string_view SigningIn = "Signing in…";
    static constexpr std::string_view FinishInBrowser = "Finish signing in in your browser.";
    static constexpr std::string_view FindingCompanies = "Finding your companies…";
    static constexpr std::string_view Connecting = "Connecting…";
    static constexpr std::string_view FindingEnvironments = "Finding your environments…";
    static constexpr std::string_view SignInExpired = "Your sign-in expired. Sign in again.";
    static constexpr std::string_view NoCompany =
        "Your organization has no Carrowen company registered yet. An admin needs to complete the company "
        "profile on your Carrowen portal.";
    static constexpr std::string_view EnvironmentVariable = "VANTREL_ENVIRONMENT";
    static constexpr std::string_view BrowserDidNotOpen =
        "Your browser didn't open. Copy this address into a browser to finish signing in.";

    // 0: compose the app at once; 1: show the start screen; 2: show it with a saved install (callers
    // treat 1 and 2 alike). An empty namesDataApi throws ArgumentNullException ("namesDataApi").
    static int32_t Gate(const ZiverurAppOptions& options, bool connect,
                        const std::function<bool()>& namesDataApi);
    // True when the profile's "host.dataApiUrl" is set.
    static bool ProfileNamesDataApi(const ZiverurAppOptions& options);
    // "VANTREL_ENVIRONMENT" when non-empty, else the profile's "host.environment"; none unless the
    // value is a valid environment name.
    static std::optional<std::string> ChosenEnvironment(const ZiverurAppOptions& options);
    // The session function start-up passes: a new sign-in session per install, configured for it.
    static SessionFunction MsalSessions(const ZiverurAppOptions& options);
    // The finder factory start-up passes when the profile reaches remote services.
    static FinderFunction MsalFinder(const ZiverurAppOptions& options);

    // A null http or an empty sessionFor throws ArgumentNullException. context posts to the frame
    // thread (none: step changes apply at once); finder makes the company finder's session (none:
    // companies are never looked up).
    InstallStart(bool adminApp, const ZiverurAppOptions& options, std::shared_ptr<vt::http::HttpClient> http,
                 SessionFunction sessionFor, std::shared_ptr<vt::SynchronizationContext> context = {},
                 FinderFunction finder = {});

    InstallStep Step() const { return m_step; }
    const std::optional<std::string>& Message() const { return m_message; }
    // The chosen install, or null.
    std::shared_ptr<const InstallConnection> Connection() const;
    // The install session of Connection, or null.
    std::shared_ptr<IInstallSession> Session() const;
    // The environments offered in ChooseEnvironment; empty otherwise.
    vt::ReadOnlyList<std::string> Environments() const;
    // The companies of the last company-directory read, or null.
    vt::ReadOnlyList<Company> Found() const;
    bool IsAdminApp() const { return m_adminApp; }
    const ZiverurAppOptions& Options() const { return m_options; }
    // The company finder's session, made on first use; null without a finder factory.
    std::shared_ptr<IInstallSession> Finder();
    bool HasFinder() const { return static_cast<bool>(m_finderFactory); }
    // The saved installs (in the saved list's order), then the found companies whose host no saved
    // install has. Read afresh from the files every time.
    vt::ReadOnlyList<Company> Companies() const;

    // After every step change, on the frame thread.
    vt::Event<> Changed;
    // After a change to Opening.
    vt::Event<> Ready;

    // The operations the start screen starts; none of them fails.
    vt::Task<> BeginAsync();
    vt::Task<> FindAsync();
    vt::Task<> EnterAddressAsync();
    vt::Task<> ConnectAsync(std::optional<std::string> address);
    vt::Task<> PickAsync(std::string host);
    vt::Task<> UseKnownAsync(std::string host);
    vt::Task<> SignInAsync();
    vt::Task<> SignOutAsync();
    vt::Task<> ChangeInstallAsync();
    vt::Task<> RetryAsync();
    vt::Task<> ChooseEnvironmentAsync(std::string name);

    // Whether an interactive sign-in (the install's or the company finder's) waits for the browser.
    bool IsWaitingForBrowser() const;
    // The address of that sign-in when the browser could not be opened for it; none otherwise.
    std::optional<std::string> SignInAddress() const;
    // Ends the interactive sign-in that waits for the browser; the step then goes back as for a
    // cancelled sign-in.
    void CancelSignIn();

    // Composing the app failed: Failed with the failure's sentence, at once on the calling thread.
    void CouldNotOpen(std::exception_ptr failure);

private:
    using Work = std::function<vt::Task<>(std::shared_ptr<InstallStart>)>;

    static vt::Task<> Guard(std::shared_ptr<InstallStart> self, InstallStep fallback, Work work);
    void Show(InstallStep step, std::optional<std::string> message = std::nullopt);
    void Apply(InstallStep step, std::optional<std::string> message);

    static vt::Task<> BeginCoreAsync(std::shared_ptr<InstallStart> self);
    static vt::Task<> ChooseAsync(std::shared_ptr<InstallStart> self);
    static vt::Task<> FindCoreAsync(std::shared_ptr<InstallStart> self);
    static vt::Task<> ListAsync(std::shared_ptr<InstallStart> self, std::shared_ptr<IInstallSession> finder);
    static vt::Task<> ConnectCoreAsync(std::shared_ptr<InstallStart> self,
                                       std::optional<std::string> address);
    static vt::Task<> UseKnownCoreAsync(std::shared_ptr<InstallStart> self, std::string host);
    static vt::Task<> UseAsync(std::shared_ptr<InstallStart> self, InstallConnection connection);
    static vt::Task<> SignInCoreAsync(std::shared_ptr<InstallStart> self);
    static vt::Task<> CheckRoleAsync(std::shared_ptr<InstallStart> self,
                                     std::shared_ptr<IInstallSession> session);
    static vt::Task<> EnvironmentAsync(std::shared_ptr<InstallStart> self, std::string token);
    static vt::Task<> SignOutCoreAsync(std::shared_ptr<InstallStart> self);
    void Choose(const std::string& name);
    // The session's interactive sign-in, followed for the start screen (waiting, the address).
    static vt::Task<> InteractiveAsync(std::shared_ptr<InstallStart> self,
                                       std::shared_ptr<IInstallSession> session);

    const bool m_adminApp;
    const ZiverurAppOptions m_options;
    std::shared_ptr<vt::http::HttpClient> m_http;
    SessionFunction m_sessionFor;
    std::shared_ptr<vt::SynchronizationContext> m_context;
    FinderFunction m_finderFactory;
    std::shared_ptr<IInstallSession> m_finder;

    // Step and Message change on the frame thread only. The rest is written by operations on pool
    // threads and read by the screen on the frame thread, hence the lock.
    mutable std::mutex m_mutex;
    InstallStep m_step = InstallStep::Busy;
    std::optional<std::string> m_message;
    std::shared_ptr<const InstallConnection> m_connection;
    std::shared_ptr<IInstallSession> m_session;
    vt::ReadOnlyList<std::string> m_environments = vt::ReadOnlyList<std::string>::Empty();
    vt::ReadOnlyList<Company> m_found;
    std::shared_ptr<IInteractiveSignIn> m_interactive;
    std::optional<std::string> m_signInAddress;
};

} // namespace Vantrel::Desktop
