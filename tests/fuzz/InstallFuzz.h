#pragma once

// What the fuzz targets of the install's relay share: one store with the demo company, and the ziverur
// relay over it, for the whole run, removed at exit.

#include "FuzzSupport.h"

#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/ZiverurRelay.h"

#include <filesystem>
#include <memory>

namespace fuzz {

struct DemoInstall {
    DemoInstall() {
        Store = std::make_unique<Vantrel::Install::InstallStore>(Here.Path() / "install.sqlite");
        Relay = std::make_unique<Vantrel::Install::ZiverurRelay>(*Store);
        Vantrel::Install::DemoCompany::FillIfEmpty(*Store, Relay->Today());
    }
    ~DemoInstall() {
        Relay.reset();
        Store.reset();
    }
    Folder Here;
    std::unique_ptr<Vantrel::Install::InstallStore> Store;
    std::unique_ptr<Vantrel::Install::ZiverurRelay> Relay;
};

} // namespace fuzz
