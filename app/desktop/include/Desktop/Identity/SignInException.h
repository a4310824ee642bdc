#pragma once

// Failures of the identity service exchange: refused codes and grants, unreachable endpoints, answers
// that do not belong to the sign-in in progress. Their messages never hold a token.

#include "vt/exception.h"

namespace Vantrel::Identity {

VT_EXCEPTION(SignInException, vt::Exception, "Vantrel.Identity.SignInException")
// The identity service wants the user in the browser again (an expired or revoked refresh token, new
// consent, a policy asking for a fresh sign-in).
VT_EXCEPTION(SignInInteractionRequiredException, SignInException,
             "Vantrel.Identity.SignInInteractionRequiredException")
// The identity service refused the refresh token itself: the grant was revoked or has run out.
VT_EXCEPTION(SignInWithdrawnException, SignInInteractionRequiredException,
             "Vantrel.Identity.SignInWithdrawnException")
// The browser would be needed again, but the one sign-in the session opens by itself has been spent:
// the next one waits for the user to ask for it.
VT_EXCEPTION(SignInAwaitsUserException, SignInException, "Vantrel.Identity.SignInAwaitsUserException")

// The identity service answered a renewal with tokens this program does not use (an id token that
// fails its checks, a reply without an access token): the service may have spent the refresh token
// that was sent, so none of the session's tokens is sent again and the session signs out, saying why.
VT_EXCEPTION(SignInEndedException, SignInException, "Vantrel.Identity.SignInEndedException")
// The identity service answered a renewal, or a sign-in made for the signed-in account, for another
// person: its tokens are not used, and the session signs out.
VT_EXCEPTION(SignInAccountChangedException, SignInEndedException,
             "Vantrel.Identity.SignInAccountChangedException")

} // namespace Vantrel::Identity
