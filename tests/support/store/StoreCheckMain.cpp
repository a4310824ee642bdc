// carrowen-store-check <data folder>: reads the install's store in the folder (read-only) and says every
// rule its records break, one sentence a line; exits 0 for a sound store, 1 when anything was found and
// 2 when it was not asked right.

#include "StoreCheck.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Use: carrowen-store-check <the install's data folder>\n";
        return 2;
    }
    const auto findings = vt::testing::StoreCheck::Findings(argv[1]);
    for (const auto& finding : findings)
        std::cout << finding << "\n";
    if (findings.empty()) std::cout << "The store in " << argv[1] << " keeps every rule.\n";
    return findings.empty() ? 0 : 1;
}
