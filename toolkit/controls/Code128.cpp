#include "Toolkit/Controls/Code128.h"

#include "vt/exception.h"

#include <array>
#include <string>

namespace Vantrel {

namespace {

// The symbol patterns of ISO/IEC 15417 by value, widths bar first.
constexpr std::array<std::string_view, Code128::SymbolCount> Patterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213",  "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122",  "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221",  "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313",  "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321",  "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121",  "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421",  "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114",  "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212",  "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311",  "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

constexpr int32_t CheckModulus = 103;

} // namespace

bool Code128::CanEncode(std::string_view value) {
    if (value.empty()) return false;
    // UTF-8 writes every character above 127 with bytes of the high bit set, and ASCII without it.
    for (const char c : value)
        if (static_cast<unsigned char>(c) > 127) return false;
    return true;
}

std::vector<int32_t> Code128::Symbols(std::string_view value) {
    if (!CanEncode(value))
        throw vt::ArgumentException("Code 128 encodes a non-empty value of ASCII 0–127 only.", "value");
    std::vector<int32_t> symbols;
    symbols.reserve(value.size() * 2 + 3);
    bool setA = static_cast<unsigned char>(value.front()) < 32;
    symbols.push_back(setA ? StartA : StartB);
    for (const char ch : value) {
        const int32_t c = static_cast<unsigned char>(ch);
        // Control characters exist only in set A and lower-case letters only in set B; the set stays
        // switched until a character forces the other one, which keeps switches to a minimum for
        // values that mix the two rarely.
        if (!setA && c < 32) {
            symbols.push_back(CodeA);
            setA = true;
        } else if (setA && c >= 96) {
            symbols.push_back(CodeB);
            setA = false;
        }
        symbols.push_back(setA && c < 32 ? c + 64 : c - 32);
    }
    int64_t sum = symbols.front();
    for (size_t i = 1; i < symbols.size(); ++i)
        sum += static_cast<int64_t>(i) * symbols[i];
    symbols.push_back(static_cast<int32_t>(sum % CheckModulus));
    symbols.push_back(Stop);
    return symbols;
}

vt::ReadOnlyList<int32_t> Code128::Modules(std::string_view value) {
    const auto symbols = Symbols(value);
    std::vector<int32_t> widths;
    widths.reserve(symbols.size() * 6 + 1);
    for (const int32_t symbol : symbols)
        for (const char digit : Patterns[static_cast<size_t>(symbol)])
            widths.push_back(digit - '0');
    return vt::ReadOnlyList<int32_t>(std::move(widths));
}

std::string_view Code128::Pattern(int32_t symbol) {
    if (symbol < 0 || symbol >= SymbolCount)
        throw vt::ArgumentOutOfRangeException("symbol", "A Code 128 symbol value lies between 0 and 106.");
    return Patterns[static_cast<size_t>(symbol)];
}

} // namespace Vantrel
