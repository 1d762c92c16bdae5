// Helpers shared by the engine tests.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/expr_parser.h"

#ifndef _WIN32
#include <locale.h>
#endif

namespace engine_test {

// Records every message in the order shown.
class RecordingSink : public engine::MessageSink {
public:
    void showMessage(std::string_view caption, std::string_view text) override {
        messages.emplace_back(std::string(caption), std::string(text));
    }
    std::vector<std::pair<std::string, std::string>> messages;
};

inline std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The shortest text that reads back as v, for failure output.
inline std::string shortest(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Same double, bit for bit (so -0 differs from 0, and ERROR_VALUE from other tiny values).
inline ::testing::AssertionResult sameBits(double actual, double expected) {
    if (bits(actual) == bits(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << shortest(actual) << ", expected " << shortest(expected);
}

// actual and expected agree when both are rounded to n significant digits.
inline ::testing::AssertionResult sameDigits(double actual, double expected, int digits) {
    auto round = [digits](double v) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
        return std::string(buf, r.ptr);
    };
    if (round(actual) == round(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << shortest(actual) << ", expected " << shortest(expected)
                                         << " to " << digits << " digits";
}

// actual agrees with a reference written to as many significant digits as it shows.
inline ::testing::AssertionResult sameDigits(double actual, std::string_view reference) {
    int digits = 0;
    bool leading = true;
    for (char c : reference) {
        if (c == 'e' || c == 'E') break;
        if (c < '0' || c > '9') continue;
        if (c != '0') leading = false;
        if (!leading) ++digits;
    }
    const bool negative = reference.front() == '-';
    if (negative) reference.remove_prefix(1);
    double expected = 0.0;
    std::from_chars(reference.data(), reference.data() + reference.size(), expected);
    return sameDigits(actual, negative ? -expected : expected, digits);
}

// The C library's strtod in the C locale, whatever the process's locale is.
inline double strtodInCLocale(const char* text) {
#ifdef _WIN32
    static const _locale_t c = _create_locale(LC_ALL, "C");
    return _strtod_l(text, nullptr, c);
#else
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text, nullptr, c);
#endif
}

// Row names become test names: keep letters and digits, the rest becomes '_'.
template <class Row>
std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    std::string name(info.param.name);
    for (char& c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
    }
    return name;
}

}  // namespace engine_test
