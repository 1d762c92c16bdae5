// Evaluator benchmarks that read as ratios: each expression text is timed through
// evaluate (the value with its reports: the unused column and the noise test) and
// beside it the same arithmetic written directly in C++. The
// 100-term sum is also set against two loops that only read its numbers
// (std::from_chars, the practical limit, and strtod), and, when muparser is there,
// against its one-shot parse and evaluation of the same texts.
//
// The counting allocator (tests/support/counting_allocator.h) reports the heap
// allocations per evaluation ("allocs"), which must be 0.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/expr_parser.h"
#include "tests/support/counting_allocator.h"

#if defined(CALC_BENCH_MUPARSER) && __has_include(<muParser.h>)
#include <muParser.h>
#define CALC_HAVE_MUPARSER 1
#endif

namespace {

// ---- the texts -------------------------------------------------------------------

constexpr const char* SHORT_SUM = "12+5-3";
constexpr const char* FUNCTIONS = "sin30*cos60+sqrt2";
constexpr const char* MUPARSER_FUNCTIONS = "sin(30*_pi/180)*cos(60*_pi/180)+sqrt(2)";
constexpr const char* ELLIPTIC = "sn(0.5,0.3)+cn(0.5,0.3)*dn(0.5,0.3)+K(0.5)+ei(1,0.7)";

// 100 decimals like 37.919, joined with "+": 699 characters.
struct SumText {
    std::string text;
    std::vector<double> terms;
};

const SumText& sum100() {
    static const SumText s = [] {
        SumText r;
        for (int i = 0; i < 100; ++i) {
            const int v = 10000 + (i * 7919 + 4513) % 90000;  // five digits, 10000..99999
            std::string term = std::to_string(v / 1000) + "." + std::to_string(v % 1000 + 1000).substr(1);
            if (i > 0) r.text += '+';
            r.text += term;
            double d = 0;
            std::from_chars(term.data(), term.data() + term.size(), d);
            r.terms.push_back(d);
        }
        return r;
    }();
    return s;
}

class DropSink final : public engine::MessageSink {
public:
    void showMessage(std::string_view, std::string_view) override {}
};

// ---- the arithmetic written directly ----------------------------------------------

// The operands are read from volatile storage so that the compiler cannot fold the
// arithmetic into a constant.
struct Operands {
    double a = 12, b = 5, c = 3;                  // 12+5-3
    double d30 = 30, d60 = 60, two = 2;           // sin30*cos60+sqrt2
    double u = 0.5, k = 0.3, kc = 0.5, phi = 1, ke = 0.7;  // the elliptic text
};
volatile Operands operands;

double nativeShortSum() { return operands.a + operands.b - operands.c; }

double nativeFunctions() {
    return std::sin((operands.d30 * engine::PI) / 180) * std::cos((operands.d60 * engine::PI) / 180) +
           std::sqrt(operands.two);
}

double nativeElliptic() {
    const double u = operands.u, k = operands.k;
    return engine::jacobiSn(u, k) + engine::jacobiCn(u, k) * engine::jacobiDn(u, k) + engine::ellipticK(operands.kc) +
           engine::ellipticE(operands.phi, operands.ke);
}

double nativeSum100() {
    const std::vector<double>& t = sum100().terms;
    const double* volatile opaque = t.data();
    const double* p = opaque;
    double s = p[0];
    for (std::size_t i = 1; i < t.size(); ++i) s += p[i];
    return s;
}

// ---- benchmark bodies -------------------------------------------------------------

void runEvaluator(benchmark::State& state, const std::string& text, double expected) {
    DropSink sink;
    engine::ExprParser parser(&sink);
    const engine::Evaluation first = engine::evaluate(parser, text, engine::Angle::Degrees, 0, 0, 0);
    if (first.value != expected) {
        state.SkipWithError("the evaluator and the C++ arithmetic disagree");
        return;
    }
    if (!first.usedInFull() || first.noise) {
        state.SkipWithError("the evaluator reports unused text or noise where there is none");
        return;
    }
    const long long before = test_support::allocationCount();
    for (auto _ : state) {
        const char* data = text.data();
        benchmark::DoNotOptimize(data);
        engine::Evaluation r = engine::evaluate(parser, std::string_view(data, text.size()), engine::Angle::Degrees, 0, 0, 0);
        benchmark::DoNotOptimize(r);
    }
    const long long allocations = test_support::allocationCount() - before;
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["chars"] = static_cast<double>(text.size());
    if (allocations != 0) state.SkipWithError("the evaluator allocated on the heap");
}

template <double (*Native)()>
void runNative(benchmark::State& state) {
    for (auto _ : state) {
        double r = Native();
        benchmark::DoNotOptimize(r);
    }
}

void BM_Eval_ShortSum(benchmark::State& s) { runEvaluator(s, SHORT_SUM, nativeShortSum()); }
void BM_Native_ShortSum(benchmark::State& s) { runNative<nativeShortSum>(s); }
void BM_Eval_Functions(benchmark::State& s) { runEvaluator(s, FUNCTIONS, nativeFunctions()); }
void BM_Native_Functions(benchmark::State& s) { runNative<nativeFunctions>(s); }
void BM_Eval_Sum100(benchmark::State& s) { runEvaluator(s, sum100().text, nativeSum100()); }
void BM_Native_Sum100(benchmark::State& s) { runNative<nativeSum100>(s); }
void BM_Eval_Elliptic(benchmark::State& s) { runEvaluator(s, ELLIPTIC, nativeElliptic()); }
void BM_Native_Elliptic(benchmark::State& s) { runNative<nativeElliptic>(s); }

// Reading the 100 numbers and adding them is the least any evaluator of the text must do.
void BM_Reference_Sum100FromChars(benchmark::State& state) {
    const std::string& text = sum100().text;
    for (auto _ : state) {
        const char* p = text.data();
        benchmark::DoNotOptimize(p);
        const char* end = p + text.size();
        double sum = 0;
        while (p < end) {
            double v = 0;
            p = std::from_chars(p, end, v).ptr;
            sum += v;
            if (p < end) ++p;  // the '+'
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_Reference_Sum100Strtod(benchmark::State& state) {
    const std::string& text = sum100().text;
    for (auto _ : state) {
        const char* p = text.data();
        benchmark::DoNotOptimize(p);
        double sum = 0;
        while (*p != '\0') {
            char* next = nullptr;
            sum += std::strtod(p, &next);
            p = *next == '+' ? next + 1 : next;
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_Eval_ShortSum);
BENCHMARK(BM_Native_ShortSum);
BENCHMARK(BM_Eval_Functions);
BENCHMARK(BM_Native_Functions);
BENCHMARK(BM_Eval_Sum100);
BENCHMARK(BM_Native_Sum100);
BENCHMARK(BM_Eval_Elliptic);
BENCHMARK(BM_Native_Elliptic);
BENCHMARK(BM_Reference_Sum100FromChars);
BENCHMARK(BM_Reference_Sum100Strtod);

#ifdef CALC_HAVE_MUPARSER
// muparser's one-shot use: set the text (which discards the previous parse), then
// evaluate. The elliptic functions are given to it as the engine's own routines.
double muSn(double u, double k) { return engine::jacobiSn(u, k); }
double muCn(double u, double k) { return engine::jacobiCn(u, k); }
double muDn(double u, double k) { return engine::jacobiDn(u, k); }
double muK(double k) { return engine::ellipticK(k); }
double muEi(double phi, double k) { return engine::ellipticE(phi, k); }

void runMuparser(benchmark::State& state, const std::string& text, double expected) {
    try {
        mu::Parser parser;
        parser.DefineFun("sn", muSn);
        parser.DefineFun("cn", muCn);
        parser.DefineFun("dn", muDn);
        parser.DefineFun("K", muK);
        parser.DefineFun("ei", muEi);
        parser.SetExpr(text);
        if (std::fabs(parser.Eval() - expected) > 1e-9 * std::fabs(expected)) {
            state.SkipWithError("muparser computes another value");
            return;
        }
        for (auto _ : state) {
            parser.SetExpr(text);
            double r = parser.Eval();
            benchmark::DoNotOptimize(r);
        }
    } catch (const mu::Parser::exception_type&) {
        state.SkipWithError("muparser rejected the text");
    }
}

void BM_Muparser_ShortSum(benchmark::State& s) { runMuparser(s, SHORT_SUM, nativeShortSum()); }
void BM_Muparser_Functions(benchmark::State& s) { runMuparser(s, MUPARSER_FUNCTIONS, nativeFunctions()); }
void BM_Muparser_Sum100(benchmark::State& s) { runMuparser(s, sum100().text, nativeSum100()); }
void BM_Muparser_Elliptic(benchmark::State& s) { runMuparser(s, ELLIPTIC, nativeElliptic()); }

BENCHMARK(BM_Muparser_ShortSum);
BENCHMARK(BM_Muparser_Functions);
BENCHMARK(BM_Muparser_Sum100);
BENCHMARK(BM_Muparser_Elliptic);
#endif

}  // namespace

BENCHMARK_MAIN();
