#include "Desktop/ZiverurEntry.h"

int main(int argc, char** argv) {
    return Vantrel::Desktop::ZiverurEntry::Run(argc, argv);
}
