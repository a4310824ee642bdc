#include "Chat/Data/ModelEndpoint.h"

#include "Chat/Data/Storage/ProviderAccount.h"

namespace Vantrel::Chat {

std::string ToString(const ModelEndpoint& endpoint) {
    // Whether there is a key is worth showing; what it is never is.
    return "ModelEndpoint { BaseUrl = " + Vantrel::Chat::Storage::RedactUserInfo(endpoint.BaseUrl) +
           ", ApiKey = " + (endpoint.ApiKey ? "***" : "") +
           ", CertificatePin = " + endpoint.CertificatePin.value_or("") + " }";
}

} // namespace Vantrel::Chat
