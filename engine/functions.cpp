// The function table: the calculator's vocabulary of named functions, as data.
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/engine_internal.h"
#include "engine/portable_math.h"

namespace engine {
namespace {

// Which values a function accepts. Every check rejects NaN.
enum class Domain : unsigned char {
    All,
    MinusOneToOne,   // -1 <= v <= 1
    Positive,        // v > 0
    NonNegative,     // v >= 0
    ZeroToOne,       // 0 <= v <= 1
    ZeroToBelowOne,  // 0 <= v < 1
    OneOrMore,       // v >= 1
    NoPole,          // v > 0, or v not an integer
};

bool accepts(Domain d, double v) {
    switch (d) {
        case Domain::All: return true;
        case Domain::MinusOneToOne: return v >= -1.0 && v <= 1.0;
        case Domain::Positive: return v > 0.0;
        case Domain::NonNegative: return v >= 0.0;
        case Domain::ZeroToOne: return v >= 0.0 && v <= 1.0;
        case Domain::ZeroToBelowOne: return v >= 0.0 && v < 1.0;
        case Domain::OneOrMore: return v >= 1.0;
        case Domain::NoPole: {
            if (std::isnan(v)) return false;
            double whole = 0.0;
            return v > 0.0 || std::modf(v, &whole) != 0.0;
        }
    }
    return false;
}

enum class Checked : unsigned char { First, Second };        // the argument the domain check looks at
enum class OnFailure : unsigned char { Error, KeepFirst };  // the value after a failed check

// Angles: arguments in, results out, converted only in degree mode.
double toRadians(double a, Angle angle) { return angle == Angle::Degrees ? (a * PI) / 180.0 : a; }
double fromRadians(double r, Angle angle) { return angle == Angle::Degrees ? (r * 180.0) / PI : r; }

using Compute = double (*)(double a, double b, Angle angle);

}  // namespace

struct detail::Function {
    std::array<std::string_view, 3> names;
    int arguments;
    Domain domain;
    Checked checked;
    std::string_view caption;
    std::string_view text;
    OnFailure onFailure;
    Compute compute;
};

namespace {

using detail::Function;

constexpr std::string_view kPositive = "The argument must be positive.";
constexpr std::string_view kLessThanOne = "k (second parameter) must be greater\nthan zero and less than one.";
constexpr std::string_view kAtMostOne = "k (second parameter) must be greater\nthan zero and less or equal to one.";

using D = Domain;
using C = Checked;
using O = OnFailure;

// Names match in full and case-sensitively.
constexpr Function kFunctions[] = {
    {{"sin", "s"}, 1, D::All, C::First, {}, {}, O::Error,
     [](double a, double, Angle angle) { return math::sin(toRadians(a, angle)); }},
    {{"asin", "as"}, 1, D::MinusOneToOne, C::First, "Inverse sine Error",
     "The argument must be between\n-1 and +1 for inverse sine.", O::Error,
     [](double a, double, Angle angle) { return fromRadians(math::asin(a), angle); }},
    {{"cos", "c"}, 1, D::All, C::First, {}, {}, O::Error,
     [](double a, double, Angle angle) { return math::cos(toRadians(a, angle)); }},
    {{"acos", "ac"}, 1, D::MinusOneToOne, C::First, "Inverse cosine Error",
     "The argument must be between\n-1 and +1 for inverse cosine.", O::Error,
     [](double a, double, Angle angle) { return fromRadians(math::acos(a), angle); }},
    {{"tan", "t"}, 1, D::All, C::First, {}, {}, O::Error,
     [](double a, double, Angle angle) { return math::tan(toRadians(a, angle)); }},
    {{"atan", "at"}, 1, D::All, C::First, {}, {}, O::Error,
     [](double a, double, Angle angle) { return fromRadians(math::atan(a), angle); }},
    {{"ln", "l"}, 1, D::Positive, C::First, "Natural Log Error", kPositive, O::Error,
     [](double a, double, Angle) { return std::log(a); }},
    {{"log"}, 1, D::Positive, C::First, "Base 10 Log Error", kPositive, O::Error,
     [](double a, double, Angle) { return math::log10(a); }},
    {{"sqrt", "sq"}, 1, D::NonNegative, C::First, "Square Root Error", kPositive, O::Error,
     [](double a, double, Angle) { return std::sqrt(a); }},
    {{"exp", "e"}, 1, D::All, C::First, {}, {}, O::Error,
     [](double a, double, Angle) { return std::exp(a); }},
    {{"abs"}, 1, D::All, C::First, {}, {}, O::Error,
     [](double a, double, Angle) { return a < 0.0 ? -a : a; }},
    {{"hyp", "hy", "h"}, 2, D::All, C::First, {}, {}, O::Error,
     [](double a, double b, Angle) { return std::sqrt(a * a + b * b); }},
    {{"atwo", "aT"}, 2, D::All, C::First, {}, {}, O::Error,
     [](double a, double b, Angle angle) { return fromRadians(std::atan2(a, b), angle); }},
    {{"sn"}, 2, D::ZeroToOne, C::Second, "Elliptical Sine", kLessThanOne, O::KeepFirst,
     [](double a, double b, Angle) { return jacobiSn(a, b); }},
    {{"cn"}, 2, D::ZeroToOne, C::Second, "Elliptical Cosine", kAtMostOne, O::KeepFirst,
     [](double a, double b, Angle) { return jacobiCn(a, b); }},
    {{"dn"}, 2, D::ZeroToOne, C::Second, "Elliptical Delta", kAtMostOne, O::KeepFirst,
     [](double a, double b, Angle) { return jacobiDn(a, b); }},
    {{"F", "fi"}, 2, D::ZeroToOne, C::Second, "Incomplete Elliptical Integral of First Kind", kLessThanOne,
     O::KeepFirst, [](double a, double b, Angle) { return ellipticF(a, b); }},
    {{"K", "k"}, 1, D::ZeroToBelowOne, C::First, "Complete Elliptic Integral of first kind",
     "The argument must be less than 1\nand >= zero.", O::KeepFirst,
     [](double a, double, Angle) { return ellipticK(a); }},
    {{"ei"}, 2, D::ZeroToOne, C::Second, "Incomplete Elliptical Integral of Second Kind",
     "k (second parameter) must be greater\nor equal to zero and less or equal to one.", O::KeepFirst,
     [](double a, double b, Angle) { return ellipticE(a, b); }},
    {{"ec"}, 1, D::ZeroToOne, C::First, "Complete Elliptic Integral of second kind",
     "The argument must be <= 1\nand >= zero.", O::KeepFirst,
     [](double a, double, Angle) { return ellipticEComplete(a); }},
    {{"sinh", "sh"}, 1, D::All, C::First, {}, {}, O::Error,
     [](double a, double, Angle) { return (std::exp(a) - std::exp(-a)) * 0.5; }},
    {{"cosh", "ch"}, 1, D::All, C::First, {}, {}, O::Error,
     [](double a, double, Angle) { return (std::exp(a) + std::exp(-a)) * 0.5; }},
    {{"isinh", "ish"}, 1, D::All, C::First, {}, {}, O::Error,
     [](double a, double, Angle) { return std::log(std::sqrt(a * a + 1.0) + a); }},
    {{"icosh", "ich"}, 1, D::OneOrMore, C::First, "Inverse hyperbolic cosine",
     "The argument of inverse cosh must be >= 1", O::KeepFirst,
     [](double a, double, Angle) {
         const double t = std::sqrt(a * a - 1.0);
         return std::log(std::sqrt(t * t + 1.0) + t);
     }},
    {{"gamma", "g"}, 1, D::NoPole, C::First, "GammaFunction", "The argument cannot be zero or a negative integer",
     O::KeepFirst, [](double a, double, Angle) { return gammaValue(a); }},
};

// Names are at most five characters, so a name packs into one integer together with its
// length; the lookup on every function word is then a scan over integers.
constexpr std::size_t kMaxNameLength = 5;

constexpr std::uint64_t packName(std::string_view name) {
    std::uint64_t key = static_cast<std::uint64_t>(name.size()) << 56;
    for (std::size_t i = 0; i < name.size(); ++i) key |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    return key;
}

struct NameKey {
    std::uint64_t key;
    unsigned char function;  // index into kFunctions
};

// Built once at start-up from the table above (44 names).
const auto kNameKeys = [] {
    std::array<NameKey, 48> keys{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < std::size(kFunctions); ++i)
        for (std::string_view name : kFunctions[i].names)
            if (!name.empty()) keys.at(n++) = {packName(name), static_cast<unsigned char>(i)};
    return keys;
}();

}  // namespace

bool takesTwoArguments(std::string_view word) {
    const detail::Function* f = detail::findFunction(word);
    return f != nullptr && f->arguments == 2;
}

const detail::Function* detail::findFunction(std::string_view word) {
    if (word.empty() || word.size() > kMaxNameLength) return nullptr;
    const std::uint64_t key = packName(word);
    for (const NameKey& k : kNameKeys) {
        if (k.key == key) return &kFunctions[k.function];
    }
    return nullptr;
}

// Reads the first argument as a group, which a "," also closes when there is a second
// one; then the second where there is one (and consumes the token after it as the
// closing parenthesis). A missing argument counts as 0. An error value in either
// argument gives the error at once; otherwise checks the domain, then computes or
// reports. Arguments with a missing operand fail the check with the same value but no
// message.
void detail::parseCall(ExprParser& p, const Function& f, double& slot) {
    const int missingBefore = p.missingOperands;
    const bool two = f.arguments == 2;
    // From the token after the name to the closing one, a comma separates arguments.
    if (two) ++p.twoArgumentLists;
    nextToken(p);
    parseGroup(p, slot, two ? Close::ParenthesisOrComma : Close::Parenthesis);
    double second = 0.0;
    if (two) {
        parseGroup(p, second);
        --p.twoArgumentLists;  // the token after the closing one is outside the list
        consumeClose(p, Close::Parenthesis);
    }
    if (isErrorValue(slot) || isErrorValue(second)) {
        slot = ERROR_VALUE;
        return;
    }
    if (!accepts(f.domain, f.checked == Checked::First ? slot : second)) {
        if (p.missingOperands == missingBefore) showMessage(p, f.caption, f.text);
        if (f.onFailure == OnFailure::Error) slot = ERROR_VALUE;
        return;
    }
    slot = f.compute(slot, second, p.evalAngle);
}

}  // namespace engine
