#include "carrowen/Version.h"

#include <cstdio>

// The window and the start-up flow arrive with the host; until then the program says what it is.
int main() {
    std::printf("carrowen %.*s\n", static_cast<int>(Carrowen::ProgramVersion().size()),
                Carrowen::ProgramVersion().data());
    return 0;
}
