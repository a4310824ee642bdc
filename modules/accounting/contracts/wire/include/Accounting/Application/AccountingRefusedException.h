#pragma once

// The accounting module's refusal: the install refused an accounting operation, and the message is
// the sentence it sent. An invalid-operation error, so handlers of those catch it too.

#include "vt/exception.h"

namespace Vantrel::Accounting::Application {

VT_EXCEPTION(AccountingRefusedException, vt::InvalidOperationException,
             "Vantrel.Accounting.Application.AccountingRefusedException")

} // namespace Vantrel::Accounting::Application
