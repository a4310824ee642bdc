#pragma once

// The product's own addresses and registrations, which a deployment (a private cloud, a loopback
// stand-in for tests) may point elsewhere: each is read from an environment variable when that is set
// and not blank, else the product's default.

#include <string>
#include <string_view>

namespace Vantrel::Desktop {

class ProductSettings final {
public:
    ProductSettings() = delete;

    static constexpr std::string_view SignInInstanceVariable = "CARROWEN_SIGNIN_INSTANCE";
    static constexpr std::string_view RegistryVariable = "CARROWEN_REGISTRY_URL";
    static constexpr std::string_view FinderClientIdVariable = "CARROWEN_FINDER_CLIENT_ID";
    static constexpr std::string_view ExampleHostVariable = "CARROWEN_EXAMPLE_HOST";

    static constexpr std::string_view DefaultSignInInstance = "https://login.microsoftonline.com/";
    static constexpr std::string_view DefaultRegistry = "https://registry.carrowen.app/api/installs";
    static constexpr std::string_view DefaultFinderClientId = "5b0c9a51-7e0d-4f6e-9c1a-2f7c3c6a8d42";
    static constexpr std::string_view DefaultExampleHost = "yourcompany.carrowen.app";

    // The identity service's login endpoint, to which a tenant id or "organizations" is appended;
    // always ends with "/".
    static std::string SignInInstance();
    // The company registry's "/api/installs" endpoint.
    static std::string RegistryAddress();
    // The company finder's public client registration.
    static std::string FinderClientId();
    // The install host the address sentences and the start screen's placeholder give as an example.
    static std::string ExampleHost();
};

} // namespace Vantrel::Desktop
