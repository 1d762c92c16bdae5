// calcbyquor-eval: evaluates calculator expressions from the command line or from
// standard input, one result line per expression.
//
//   calcbyquor-eval [--radians] [--raw] [--display MODE] [-x TEXT] [-y TEXT] [-z TEXT] [--] [EXPR ...]
//
// Scripts and tests rely on this interface; keep it stable. Options come before the
// expressions; "--" ends them, so that an expression may start with "-".
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/expr_parser.h"
#include "sheet/display_format.h"

namespace {

constexpr const char* USAGE =
    "usage: calcbyquor-eval [--radians] [--raw] [--display MODE] [-x TEXT] [-y TEXT] [-z TEXT] [--] [EXPR ...]\n";

struct Options {
    engine::Angle angle = engine::Angle::Degrees;
    bool raw = false;
    sheet::DisplayMode displayMode = sheet::DisplayMode::Fixed2;
    std::array<std::string, 3> variableTexts{"0.0", "0.0", "0.0"};  // x, y, z
    std::vector<std::string_view> expressions;
};

std::optional<sheet::DisplayMode> displayModeFromName(std::string_view name) {
    for (const sheet::DisplayModeRow& m : sheet::DISPLAY_MODES) {
        if (m.name == name) return m.mode;
    }
    return std::nullopt;
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options opt;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg.size() < 2 || arg[0] != '-') break;  // the first expression
        if (arg == "--radians") {
            opt.angle = engine::Angle::Radians;
        } else if (arg == "--raw") {
            opt.raw = true;
        } else if (arg == "--display" || arg == "-x" || arg == "-y" || arg == "-z") {
            if (i + 1 >= argc) return std::nullopt;
            const std::string_view value = argv[++i];
            if (arg == "--display") {
                const auto mode = displayModeFromName(value);
                if (!mode) return std::nullopt;
                opt.displayMode = *mode;
            } else {
                opt.variableTexts[static_cast<std::size_t>(arg[1] - 'x')] = std::string(value);
            }
        } else {
            return std::nullopt;
        }
    }
    for (; i < argc; ++i) opt.expressions.emplace_back(argv[i]);
    return opt;
}

// Each message becomes one line "Caption: text" on standard error.
class StderrSink final : public engine::MessageSink {
public:
    void showMessage(std::string_view caption, std::string_view text) override {
        std::string line(caption);
        line += ": ";
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // "\r\n" is one break
            line.push_back(text[i] == '\n' ? ' ' : text[i]);
        }
        line.push_back('\n');
        // Results already written come first on a shared terminal.
        std::fflush(stdout);
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
};

// The shortest text that reads back as the same double.
std::string rawText(double r) {
    if (std::isnan(r)) return "nan";
    std::array<char, 64> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), r);
    return std::string(buf.data(), res.ptr);
}

class Evaluator {
public:
    explicit Evaluator(const Options& opt) : opt_(opt), parser_(&sink_) {
        // The variables are evaluated once, each with x = y = z = 0, as a refresh does.
        for (std::size_t i = 0; i < 3; ++i)
            values_[i] = engine::evaluateExpression(parser_, opt.variableTexts[i], opt.angle, 0.0, 0.0, 0.0);
    }

    void run(std::string_view text) {
        const double r = engine::evaluateExpression(parser_, text, opt_.angle, values_[0], values_[1], values_[2]);
        std::string line;
        if (opt_.raw) {
            line = rawText(r);
        } else {
            const sheet::FormattedResult f = sheet::formatResult(r, opt_.displayMode);
            line = f.text + '\t' + f.label;
        }
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stdout);
    }

private:
    const Options& opt_;
    StderrSink sink_;
    engine::ExprParser parser_;
    std::array<double, 3> values_{};
};

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> opt = parseOptions(argc, argv);
    if (!opt) {
        std::fputs(USAGE, stderr);
        return 2;
    }

    Evaluator eval(*opt);
    if (!opt->expressions.empty()) {
        for (std::string_view e : opt->expressions) eval.run(e);
    } else {
        // Lines end at line feeds only; a final line without one still counts.
        std::ios::sync_with_stdio(false);
        std::string line;
        while (std::getline(std::cin, line)) {
            eval.run(line);
            std::fflush(stdout);  // answer each line at once when used interactively
        }
    }
    std::fflush(stdout);
    return 0;
}
