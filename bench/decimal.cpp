// Money arithmetic as the program does it: prices, rates and totals with a few decimal places.

#include "vt/decimal.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using vt::Decimal;

// Times single decimal operations: adding, multiplying, dividing, rounding, formatting and
// parsing. Most benchmarks cycle through the same eight prices, so one figure averages over
// several magnitudes and numbers of decimal places; the others repeat one fixed value. Operands
// are prepared before the loop, and each result goes to DoNotOptimize so that the compiler can't
// drop the work.
std::vector<Decimal> Prices() {
    std::vector<Decimal> prices;
    for (const char* text :
         {"1234.56", "19.99", "0.05", "250000.00", "87.125", "4.5", "100", "12345678.90"}) {
        prices.push_back(Decimal::ParseInvariant(text));
    }
    return prices;
}

void BM_DecimalAdd(benchmark::State& state) {
    const auto prices = Prices();
    // Two decimal places, as in five of the eight prices; the first sum is 1234.56 + 2.50 =
    // 1237.06.
    const Decimal fee = Decimal::ParseInvariant("2.50");
    size_t i = 0;
    for (auto _ : state) {
        // The index wraps after the last price: i = 8 reads prices[0] again.
        benchmark::DoNotOptimize(prices[i++ % prices.size()] + fee);
    }
}
BENCHMARK(BM_DecimalAdd);

void BM_DecimalAddMixedScales(benchmark::State& state) {
    const auto prices = Prices();
    // Six decimal places against at most three in the prices, so the operands must be aligned
    // first: 1234.56 + 0.000125 becomes 1234560000 + 125 at scale 6, which is 1234.560125.
    const Decimal rate = Decimal::ParseInvariant("0.000125");
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(prices[i++ % prices.size()] + rate);
    }
}
BENCHMARK(BM_DecimalAddMixedScales);

void BM_DecimalMultiply(benchmark::State& state) {
    const auto prices = Prices();
    // Four decimal places: 1234.56 * 1.0825 is 123456 * 10825 = 1336411200 at scale 6, or
    // 1336.4112.
    const Decimal taxRate = Decimal::ParseInvariant("1.0825");
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(prices[i++ % prices.size()] * taxRate);
    }
}
BENCHMARK(BM_DecimalMultiply);

// A product beyond 96 bits, rounded back to scale 28.
void BM_DecimalMultiplyWide(benchmark::State& state) {
    // Divided once, outside the loop, so just the multiplication is timed.
    const Decimal third = Decimal::One / 3;
    const Decimal factor = Decimal::ParseInvariant("1.0825000000000000000000001");
    for (auto _ : state) {
        benchmark::DoNotOptimize(third * factor);
    }
}
BENCHMARK(BM_DecimalMultiplyWide);

void BM_DecimalDivideExact(benchmark::State& state) {
    const auto prices = Prices();
    // Halving adds at most one decimal place, so each quotient ends: 87.125 / 2 = 43.5625.
    const Decimal two = 2;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(prices[i++ % prices.size()] / two);
    }
}
BENCHMARK(BM_DecimalDivideExact);

// Splitting a bill three ways: an inexact quotient carried to 28 digits.
void BM_DecimalDivideInexact(benchmark::State& state) {
    const auto prices = Prices();
    // Five of the prices leave an endless quotient, such as 100 / 3; 1234.56, 4.5 and 12345678.90
    // divide evenly, the first giving 411.52.
    const Decimal three = 3;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(prices[i++ % prices.size()] / three);
    }
}
BENCHMARK(BM_DecimalDivideInexact);

void BM_DecimalRoundToCents(benchmark::State& state) {
    // The product of 1234.56 and 1.0825. It rounds to 1336.41, and the dropped part is well below
    // half a cent, so no tie has to be settled.
    const Decimal total = Decimal::ParseInvariant("1336.411200");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Decimal::Round(total, 2));
    }
}
BENCHMARK(BM_DecimalRoundToCents);

void BM_DecimalToString(benchmark::State& state) {
    const auto prices = Prices();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(prices[i++ % prices.size()].ToString());
    }
}
BENCHMARK(BM_DecimalToString);

void BM_DecimalToStringWide(benchmark::State& state) {
    // A long run of fractional digits to format, where the prices have at most three.
    const Decimal third = Decimal::One / 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(third.ToString());
    }
}
BENCHMARK(BM_DecimalToStringWide);

void BM_DecimalParseInvariant(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Decimal::ParseInvariant("1234.56"));
    }
}
BENCHMARK(BM_DecimalParseInvariant);

} // namespace
