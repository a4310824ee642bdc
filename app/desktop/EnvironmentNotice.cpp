/*
 * Turns the failures of loading an environment into one title and explanation for the user. For
 * searches each failure for a relay fault code, and NoticeFor maps the code to wording. The first
 * code with wording wins; if there is none, no notice is given.
 */
#include "Desktop/EnvironmentNotice.h"

#include "Application/Relay/RelayException.h"

#include "vt/exception.h"

namespace Vantrel::Desktop {

namespace {

using Application::Relay::RelayException;

// Wrapping never nests this deep in practice; the bound keeps a pathological chain from recursing
// without end.
constexpr int MaxDepth = 64;

// The first relay failure met walking the failure and its inner failures; at an aggregate, the first
// found in its wrapped failures, in order.
// Gives the fault code of that relay failure.
std::optional<std::string> FindRelayCode(const std::exception_ptr& failure, int depth) {
    // A null failure marks the end of a chain. The outermost failure has depth 0, so with a bound
    // of 64 up to 65 levels are examined.
    if (!failure || depth > MaxDepth) return std::nullopt;
    try {
        // An exception_ptr cannot be inspected directly, so it is rethrown to let the handlers
        // sort it by type. The aggregate handler must stand before the one for vt::Exception,
        // which follows a single inner failure where the aggregate's tries each in turn.
        std::rethrow_exception(failure);
    } catch (const RelayException& relay) {
        return relay.Fault().Code;
    } catch (const vt::AggregateException& aggregate) {
        for (const auto& inner : aggregate.InnerExceptions())
            if (auto found = FindRelayCode(inner, depth + 1)) return found;
        return std::nullopt;
    } catch (const vt::Exception& other) {
        return FindRelayCode(other.InnerException(), depth + 1);
    } catch (...) {
        return std::nullopt;
    }
}

// A code without wording gives nullopt, which lets the caller try its next failure. Code
// "unavailable" with the label "The install" gives the title "The install isn't ready".
std::optional<EnvironmentNotice> NoticeFor(const std::string& code, const std::string& e,
                                           const std::string& l) {
    if (code == "unknown_environment")
        return EnvironmentNotice{"No environment '" + e + "'",
                                 l + " has no environment named '" + e +
                                     "', so nothing here can load or save. Ask your administrator to add it, "
                                     "or choose another environment."};
    if (code == "contract_mismatch" || code == "unknown_method")
        return EnvironmentNotice{"This app and the install don't match",
                                 l + " runs a different version than this app, so some screens can't load. "
                                     "The install needs updating."};
    if (code == "forbidden" || code == "not_permitted" || code == "unauthorized")
        return EnvironmentNotice{
            "No access to '" + e + "'",
            "You're signed in, but " + l +
                " doesn't let you use this environment. Ask your administrator for access."};
    if (code == "unavailable")
        return EnvironmentNotice{l + " isn't ready", "It answered but couldn't check the '" + e +
                                                         "' environment. Try again in a moment."};
    if (code == "unreachable")
        return EnvironmentNotice{"Can't reach " + l, "The '" + e +
                                                         "' environment isn't answering, so nothing here can "
                                                         "load or save. Check your connection."};
    return std::nullopt;
}

} // namespace

std::optional<EnvironmentNotice> EnvironmentNotice::For(std::optional<std::string> environment,
                                                        std::optional<std::string> installName,
                                                        vt::ReadOnlyList<std::exception_ptr> failures) {
    // The environment's name is required because the notices quote it; a missing install name
    // merely falls back to a general label.
    if (!environment || environment->empty())
        throw vt::ArgumentException("The environment's name is missing.", "environment");
    if (failures.IsNull()) throw vt::ArgumentNullException("failures");
    const std::string label =
        installName && !installName->empty() ? *installName : std::string("The install");
    // Order matters. Given a failure with no relay fault, then one with an unlisted code, then
    // "forbidden" and "unreachable", the "forbidden" notice is returned and the last is not looked
    // at.
    for (const auto& failure : failures) {
        auto code = FindRelayCode(failure, 0);
        if (!code) continue;
        if (auto notice = NoticeFor(*code, *environment, label)) return notice;
    }
    return std::nullopt;
}

} // namespace Vantrel::Desktop
