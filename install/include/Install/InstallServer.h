#pragma once

// The local install: its discovery document, an OpenID Connect identity service (discovery, an
// authorize page with a "Sign in as <user>" button per account, token and refresh), the platform API
// of its own demo tenant under /api/ (health with the edition, the signed-in account, environments,
// the security configuration and directory consent) and the relay endpoint, all on 127.0.0.1 only.
// The relay answers the ports of seven modules, each served by its own ModuleRelay from
// src/relay/<module>/: ziverur, accounting, communications, monitor, the data factory, the chat store
// and the tile store. Its data folder holds the store and the token key.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Install {

// A person who may sign in to the install, with the app roles their access token carries ("User":
// the desktop; "Admin": both apps).
struct InstallAccount {
    std::string Username;
    std::string DisplayName;
    std::string Oid;
    std::vector<std::string> Roles;
};

struct InstallOptions {
    std::filesystem::path DataFolder;
    // 0: any free port.
    int Port = 0;
    std::string Name = "Harbourline Drayage";
    std::string Tenant = "local";
    std::string ClientId = "carrowen-desktop";
    // The first account is the demo company's administrator; the second uses the desktop only, so the
    // administration app refuses it.
    std::vector<InstallAccount> Accounts{
        {"dispatch@harbourline.example", "Dana Whitfield", "local-user-1", {"User", "Admin"}},
        {"billing@harbourline.example", "Priya Natarajan", "local-user-2", {"User"}}};
    std::vector<std::string> Environments{"dev"};
    // Approves each sign-in at once, without the page (for the end-to-end tests), as the account at
    // ApproveAs.
    bool ApproveAtOnce = false;
    int ApproveAs = 0;
    // Seconds an access token lasts.
    int TokenLifetime = 3600;
    // Fills an empty store with the demo company.
    bool DemoData = true;
    // The demo's book at the volume the benchmarks measure (once; --book-volume).
    bool BookVolume = false;
    // The reference catalogues' files (demo data, loaded only with DemoData); empty: the folder
    // "catalogue" beside the program. A folder without them leaves the catalogues as the store has
    // them (empty in a new store).
    std::filesystem::path CatalogueFolder;
    // The map geometry's file, the same way: empty, the folder "geometry" beside the program.
    std::filesystem::path GeometryFolder;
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

} // namespace Vantrel::Install
