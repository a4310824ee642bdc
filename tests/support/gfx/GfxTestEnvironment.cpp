// Points fontconfig at the tests' own configuration before anything asks it for a font. This runs
// as a static initialiser of the test program, before main and before any test touches a font.

#include <cstdlib>
#include <string>

namespace {

const bool g_fontsPinned = [] {
    std::string file = std::string(CARROWEN_TEST_DATA_DIR) + "/gfx/fonts.conf";
    ::setenv("FONTCONFIG_FILE", file.c_str(), 1);
    return true;
}();

} // namespace
