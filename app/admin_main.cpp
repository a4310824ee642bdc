#include "Desktop/ZiverurAppManifest.h"
#include "Desktop/ZiverurEntry.h"

// carrowen-admin: the same entry as carrowen, opening the administration app (its own title, profile
// folder and modules) in place of the desktop.
int main(int argc, char** argv) {
    return Vantrel::Desktop::ZiverurEntry::Run(argc, argv, Vantrel::Desktop::ZiverurApps::Admin());
}
