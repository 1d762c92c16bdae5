// Compares the numbers of two builds of calcbyquor-eval (say Linux and Windows) over
// generated expressions, one engine function at a time.
//
//   number_agreement expressions > list.txt
//   calcbyquor-eval --raw [--radians] < list.txt > a.txt   (each build in turn)
//   number_agreement compare --degrees|--radians list.txt a.txt b.txt
//
// The list holds, for every function, arguments of every size and sign, arguments
// within an ulp of multiples of right angles, and the ends of each domain. compare
// prints the largest difference in ulps for each function with the expression where
// it occurs, and exits 1 when a text is not a number or a function the engine takes
// straight from the C library differs by more than one ulp. In degrees the inverse
// functions' results are converted (r * 180 / pi, two roundings), so there a one-ulp
// difference may become two.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ulps.h"

namespace {

std::uint64_t state = 20261222;
std::uint64_t next() { return (state = state * 6364136223846793005u + 1442695040888963407u) >> 11; }
double unit() { return static_cast<double>(next()) * 0x1p-53; }

// The shortest text that reads back as v, as the engine reads numbers (upper-case E).
std::string number(double v) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string text(buf, r.ptr);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return v < 0 ? "(" + text + ")" : text;
}

struct Function {
    const char* name;
    bool direct;  // one library call (and the angle conversion): held to one ulp
    bool angleOut;  // the result is an angle, converted in degrees
    double (*argument)();
    double (*second)();  // nullptr for one argument
};

double anySize() { return std::ldexp(unit(), static_cast<int>(next() % 120) - 60) * (next() % 2 ? 1 : -1); }
double hugeOrTiny() { return std::ldexp(unit(), static_cast<int>(next() % 2040) - 1020) * (next() % 2 ? 1 : -1); }
// Near a multiple of 90 (degrees) or of pi/2 (radians): the list has both modes.
double nearRightAngle() {
    const double k = static_cast<double>(next() % 4000) - 2000;
    const double at = next() % 2 ? k * 90.0 : k * 1.5707963267948966;
    double v = at;
    for (std::uint64_t steps = next() % 3; steps > 0; --steps) v = std::nextafter(v, next() % 2 ? 1e308 : -1e308);
    return v;
}
double angle() {
    switch (next() % 3) {
        case 0: return anySize();
        case 1: return hugeOrTiny();
        default: return nearRightAngle();
    }
}
double minusOneToOne() { return next() % 8 == 0 ? std::nextafter(next() % 2 ? 1.0 : -1.0, 0.0) : unit() * 2 - 1; }
double positive() { return std::fabs(hugeOrTiny()); }
double exponentRange() { return unit() * 1400 - 700; }
double oneOrMore() { return 1 + std::ldexp(unit(), static_cast<int>(next() % 60) - 30); }
double gammaRange() { return unit() * 340 - 170; }
double modulus() { return unit(); }
double powerBase() { return next() % 4 == 0 ? anySize() : unit() * 40 - 20; }
double powerExponent() { return next() % 2 ? std::floor(unit() * 80 - 40) : unit() * 80 - 40; }
double elliptic() { return unit() * 20 - 10; }

const Function FUNCTIONS[] = {
    {"sin", true, false, angle, nullptr},         {"cos", true, false, angle, nullptr},
    {"tan", true, false, angle, nullptr},         {"asin", true, true, minusOneToOne, nullptr},
    {"acos", true, true, minusOneToOne, nullptr}, {"atan", true, true, anySize, nullptr},
    {"ln", true, false, positive, nullptr},       {"log", true, false, positive, nullptr},
    {"sqrt", true, false, positive, nullptr},     {"exp", true, false, exponentRange, nullptr},
    {"atwo", true, true, anySize, anySize},       {"^", true, false, powerBase, powerExponent},
    {"hyp", false, false, anySize, anySize},      {"sinh", false, false, anySize, nullptr},
    {"cosh", false, false, anySize, nullptr},     {"isinh", false, false, anySize, nullptr},
    {"icosh", false, false, oneOrMore, nullptr},  {"gamma", false, false, gammaRange, nullptr},
    {"sn", false, false, elliptic, modulus},      {"cn", false, false, elliptic, modulus},
    {"dn", false, false, elliptic, modulus},      {"F", false, false, elliptic, modulus},
    {"K", false, false, modulus, nullptr},        {"ei", false, false, elliptic, modulus},
    {"ec", false, false, modulus, nullptr},
};
constexpr int PER_FUNCTION = 4000;

std::string expression(const Function& f) {
    const double a = f.argument();
    if (std::strcmp(f.name, "^") == 0) return number(a) + "^" + number(f.second());
    if (f.second) return std::string(f.name) + "(" + number(a) + ",(" + number(f.second()) + "))";
    return std::string(f.name) + "(" + number(a) + ")";
}

using test_support::ulpsApart;

bool readNumber(std::string_view text, double& v) {
    if (text == "nan") {
        v = std::nan("");
        return true;
    }
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::vector<std::string> lines(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

int compare(bool degrees, const char* listPath, const char* aPath, const char* bPath) {
    const std::vector<std::string> list = lines(listPath), a = lines(aPath), b = lines(bPath);
    if (a.size() != list.size() || b.size() != list.size()) {
        std::fprintf(stderr, "%zu expressions but %zu and %zu results\n", list.size(), a.size(), b.size());
        return 1;
    }
    struct Worst {
        std::int64_t ulps = 0;
        std::string where;
        int differing = 0, count = 0;
        std::int64_t allowed = -1;  // no limit
    };
    std::map<std::string, Worst> worst;
    bool failed = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& e = list[i];
        std::string name = e.substr(0, e.find('('));
        if (e.find('^') != std::string::npos) name = "^";
        double x = 0, y = 0;
        if (!readNumber(a[i], x) || !readNumber(b[i], y)) {
            std::fprintf(stderr, "not a number: %s gives %s and %s\n", e.c_str(), a[i].c_str(), b[i].c_str());
            failed = true;
            continue;
        }
        Worst& w = worst[name];
        for (const Function& f : FUNCTIONS)
            if (name == f.name && f.direct) w.allowed = degrees && f.angleOut ? 2 : 1;
        const std::int64_t u = ulpsApart(x, y);
        ++w.count;
        if (u != 0) ++w.differing;
        if (u > w.ulps) w.ulps = u, w.where = e + " = " + a[i] + " and " + b[i];
    }
    std::printf("%-6s %8s %10s  %s\n", "", "ulps", "differing", "largest at");
    for (const auto& [name, w] : worst) {
        const bool over = w.allowed >= 0 && w.ulps > w.allowed;
        failed = failed || over;
        std::printf("%-6s %8lld %5d/%-5d %s%s\n", name.c_str(), static_cast<long long>(w.ulps), w.differing, w.count,
                    w.where.c_str(), over ? "   <-- more than allowed" : "");
    }
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "expressions") == 0) {
        for (const Function& f : FUNCTIONS)
            for (int i = 0; i < PER_FUNCTION; ++i) std::cout << expression(f) << '\n';
        return 0;
    }
    if (argc == 6 && std::strcmp(argv[1], "compare") == 0 &&
        (std::strcmp(argv[2], "--degrees") == 0 || std::strcmp(argv[2], "--radians") == 0))
        return compare(std::strcmp(argv[2], "--degrees") == 0, argv[3], argv[4], argv[5]);
    std::fputs("usage: number_agreement expressions | compare --degrees|--radians LIST A B\n", stderr);
    return 2;
}
