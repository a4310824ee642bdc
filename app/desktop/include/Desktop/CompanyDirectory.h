#pragma once

// The company registry's list of the companies a work account's organisation has registered, each
// with the host of its install.

#include "vt/cancellation.h"
#include "vt/exception.h"
#include "vt/http_client.h"
#include "vt/record.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

struct Company {
    std::string Name;
    // The install's host as discovery takes it.
    std::string Host;
};
VT_RECORD(Company, "Vantrel.Ziverur.Company", (Name, Host), ())

VT_EXCEPTION(DirectoryUnavailableException, vt::Exception, "Vantrel.Ziverur.DirectoryUnavailableException")

class CompanyDirectory final {
public:
    CompanyDirectory() = delete;

    // GETs the list with the finder's token: entries without a host dropped, entries without a name
    // named by their host, sorted by name without regard to case. Fails with
    // DirectoryUnavailableException; a missing or empty token throws ArgumentException ("token").
    static vt::Task<std::vector<Company>> ListAsync(std::shared_ptr<vt::http::HttpClient> http,
                                                    std::optional<std::string> token,
                                                    std::optional<std::string> address,
                                                    vt::CancellationToken cancellation = {});
};

} // namespace Vantrel::Desktop
