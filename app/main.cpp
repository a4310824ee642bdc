#include "Desktop/ZiverurEntry.h"

// The window and its GL context take longest to make of anything before the first frame: their thread
// starts before the rest of the program's static initialisation, which then runs beside it.
__attribute__((constructor(101))) static void OpenTheWindowFirst() {
    Vantrel::Desktop::ZiverurEntry::OpenWindowEarly("Carrowen");
}

int main(int argc, char** argv) {
    return Vantrel::Desktop::ZiverurEntry::Run(argc, argv);
}
