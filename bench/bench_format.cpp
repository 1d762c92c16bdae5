// Result formatting with the rounding rule against the formatting it replaced: the
// same results, in the same display modes, through sheet::formatResult and through a
// copy of the earlier conversions kept here (std::to_chars asked for the precision,
// which rounds the binary value). Each benchmark formats every value of its set once
// per iteration; bench/run_format.sh prints the time per result and the ratio.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/expr_parser.h"
#include "sheet/display_format.h"

namespace {

// ---- the formatting before the rounding rule, kept for comparison ----------------

namespace before {

constexpr std::size_t BUFFER_SIZE = 400;

std::string upperWithWideExponent(const char* first, const char* last) {
    std::string out;
    out.reserve(static_cast<std::size_t>(last - first) + 2);
    const char* p = first;
    for (; p != last && *p != 'e'; ++p) {
        char c = *p;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        out.push_back(c);
    }
    if (p == last) return out;
    out.push_back('E');
    ++p;
    char sign = '+';
    if (p != last && (*p == '+' || *p == '-')) sign = *p++;
    out.push_back(sign);
    const std::size_t digits = static_cast<std::size_t>(last - p);
    for (std::size_t i = digits; i < 3; ++i) out.push_back('0');
    out.append(p, last);
    return out;
}

std::string formatG(double v, int significantDigits) {
    std::array<char, BUFFER_SIZE> buf;
    const int precision = significantDigits < 1 ? 1 : significantDigits;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general, precision);
    return upperWithWideExponent(buf.data(), res.ptr);
}

std::string formatFixed(double v, int decimals) {
    std::array<char, BUFFER_SIZE> buf;
    const int precision = decimals < 0 ? 0 : decimals;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, precision);
    return std::string(buf.data(), res.ptr);
}

sheet::FormattedResult formatResult(double r, sheet::DisplayMode mode) {
    sheet::FormattedResult out;
    const sheet::DisplayModeRow& m = sheet::displayModeRow(mode);
    const double a = std::fabs(r);
    const bool fixedForm =
        !m.extendedLabel.empty() && (std::isnan(r) || r == 0.0 || (a < m.upper && a >= m.lower));
    if (fixedForm) {
        out.text = formatFixed(r, m.decimals);
        out.label = m.label;
    } else {
        out.text = formatG(r, m.significantDigits);
        out.label = m.extendedLabel.empty() ? m.label : m.extendedLabel;
    }
    if (r == engine::ERROR_VALUE || std::isnan(r)) out.text = "ERROR";
    return out;
}

}  // namespace before

// ---- the results -------------------------------------------------------------------

// What a tape shows: sums of amounts in cents (most of them), products and quotients
// with long fractions, ties, and a few very large, very small and zero results.
const std::vector<double>& results() {
    static const std::vector<double> values = [] {
        std::vector<double> v;
        std::uint64_t s = 20270102;
        auto next = [&s] { return (s = s * 6364136223846793005u + 1442695040888963407u) >> 33; };
        for (int i = 0; i < 160; ++i) v.push_back(static_cast<double>(next() % 10000000) / 100.0);  // 0.00..99999.99
        for (int i = 0; i < 40; ++i) v.push_back(static_cast<double>(next() % 100000) / 7.0);
        for (int i = 0; i < 20; ++i) v.push_back(static_cast<double>(next() % 100000) * 1.19 / 100.0);  // with VAT
        for (double x : {2.675, 1.005, 0.125, -2.675, 9.995, 707.6864, 1.0 / 3, 2.0 / 3, 0.1 + 0.2, -0.0, 0.0,
                         0.005, 9.95e-05, 1e15, 1.5e20, 1e-20, 123456789012345.0, 5e-324, -1234.5678})
            v.push_back(x);
        return v;
    }();
    return values;
}

template <typename Format>
void formatAll(benchmark::State& state, Format format, sheet::DisplayMode mode) {
    const std::vector<double>& values = results();
    for (auto _ : state) {
        for (double r : values) {
            sheet::FormattedResult f = format(r, mode);
            benchmark::DoNotOptimize(f.text.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
    state.counters["results"] = static_cast<double>(values.size());
}

void Rounded(benchmark::State& state) {
    formatAll(state, sheet::formatResult, static_cast<sheet::DisplayMode>(state.range(0)));
}
void Before(benchmark::State& state) {
    formatAll(state, before::formatResult, static_cast<sheet::DisplayMode>(state.range(0)));
}

// The modes by their place in DISPLAY_MODES: Floating-14, Fixed-2 (the default), Fixed-14.
constexpr int FLOATING_14 = static_cast<int>(sheet::DisplayMode::Floating14);
constexpr int FIXED_2 = static_cast<int>(sheet::DisplayMode::Fixed2);
constexpr int FIXED_14 = static_cast<int>(sheet::DisplayMode::Fixed14);

BENCHMARK(Rounded)->ArgName("mode")->Arg(FIXED_2)->Arg(FLOATING_14)->Arg(FIXED_14);
BENCHMARK(Before)->ArgName("mode")->Arg(FIXED_2)->Arg(FLOATING_14)->Arg(FIXED_14);

}  // namespace

BENCHMARK_MAIN();
