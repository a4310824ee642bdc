#pragma once

// The local install: its discovery document and environment list, an OpenID Connect identity service
// (discovery, an authorize page with one "Sign in as <user>" button, token and refresh), the relay
// endpoint that answers the ziverur ports and the tile store, all on 127.0.0.1 only. Its data folder
// holds the store and the token key.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Carrowen::Install {

struct InstallOptions {
    std::filesystem::path DataFolder;
    // 0: any free port.
    int Port = 0;
    std::string Name = "Harbourline Drayage";
    std::string Tenant = "local";
    std::string ClientId = "carrowen-desktop";
    std::string Username = "dispatch@harbourline.example";
    std::string DisplayName = "Dana Whitfield";
    std::vector<std::string> Environments{"dev"};
    // Approves each sign-in at once, without the page (for the end-to-end tests).
    bool ApproveAtOnce = false;
    // Seconds an access token lasts.
    int TokenLifetime = 3600;
    // Fills an empty store with the demo company.
    bool DemoData = true;
    // The reference catalogues' files (demo data, loaded only with DemoData); empty: the folder
    // "catalogue" beside the program. A folder without them leaves the catalogues as the store has
    // them (empty in a new store).
    std::filesystem::path CatalogueFolder;
};

class InstallServer {
public:
    // Opens the store and the key and starts serving; throws std::runtime_error with a sentence.
    explicit InstallServer(InstallOptions options);
    ~InstallServer();
    InstallServer(const InstallServer&) = delete;
    InstallServer& operator=(const InstallServer&) = delete;

    int Port() const;
    // "http://127.0.0.1:<port>/"
    std::string BaseAddress() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Carrowen::Install
