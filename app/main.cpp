#include "Vantrel/Ziverur/ZiverurEntry.h"

#include "vt/environment.h"

int main(int argc, char** argv) {
    vt::Environment::SetCommandLineArgs(argc, argv);
    return Vantrel::Ziverur::ZiverurEntry::Run(argc, argv);
}
