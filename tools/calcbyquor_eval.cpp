// calcbyquor-eval: evaluates calculator expressions from the command line or from
// standard input, one result line per expression.
//
//   calcbyquor-eval [--radians] [--raw] [--display MODE] [-x TEXT] [-y TEXT] [-z TEXT] [--] [EXPR ...]
//
// Scripts and tests rely on this interface; keep it stable. Options come before the
// expressions; "--" ends them. An argument that starts with "-" and then a digit, a
// point or "(" is already an expression ("-5+3"), since no option looks like that.
// The engine's messages, and a line for text that was not used as written, go to
// standard error.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <algorithm>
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
#include "sheet/unused_text.h"

namespace {

constexpr std::string_view PROGRAM = "calcbyquor-eval";

constexpr std::string_view USAGE =
    "usage: calcbyquor-eval [--radians] [--raw] [--display MODE] [-x TEXT] [-y TEXT] [-z TEXT] [--] [EXPR ...]\n";

// --help: everything a script writer needs, without the manual page.
constexpr std::string_view HELP =
    "Evaluates calculator expressions the way the calculator window does, one\n"
    "result line per expression. Without EXPR arguments it reads one expression\n"
    "per line of standard input (lines end at line feeds). A # starts a note\n"
    "that runs to the end: the expression is evaluated as if it ended there.\n"
    "\n"
    "Options:\n"
    "  --radians         trigonometric functions work in radians (default degrees)\n"
    "  --raw             print the exact value, the shortest text that reads back\n"
    "                    the same, instead of the displayed text and its label\n"
    "  --display MODE    the display mode of the result box (see below)\n"
    "  -x TEXT, -y TEXT, -z TEXT\n"
    "                    the expression text of the variable x, y or z (default\n"
    "                    0.0), evaluated once, first, with x = y = z = 0\n"
    "  --                the arguments after it are expressions\n"
    "  --help            print this help and exit\n"
    "  --version         print the version and exit\n"
    "An argument that starts with - and then a digit, a point or ( is an\n"
    "expression: calcbyquor-eval -5+3\n"
    "\n"
    "Display modes: floating-14, fixed-0, fixed-2 (the default), fixed-4,\n"
    "fixed-6, fixed-8, fixed-10, fixed-14. A fixed mode turns to scientific form\n"
    "by itself where the value needs it; its label then says Extended.\n"
    "\n"
    "Output: one line per expression on standard output, the text the result box\n"
    "shows, a tab and the mode label (14.00<tab>Fixed-2, ERROR<tab>Extended-2);\n"
    "with --raw the value alone (0.1, 1e+300, nan, inf, -inf). A value that is\n"
    "only the rounding noise of a sum (0.7+0.1-0.8) shows as 0 does, except with\n"
    "--raw. Each message the window would show goes to standard error as one line\n"
    "\"Caption: text\"; after them, text that was not used as written adds the\n"
    "line Not used: column N: \"REST\" (REST is the text from column N on; of a\n"
    "longer one its first 60 characters, and \" and M more characters\" follows),\n"
    "and \" (nested deeper than 500 parentheses)\" after it where that stopped it.\n"
    "\n"
    "Exit status: 0 when every expression was evaluated (an ERROR result\n"
    "included), 2 for a bad option.\n";

struct Options {
    engine::Angle angle = engine::Angle::Degrees;
    bool raw = false;
    sheet::DisplayMode displayMode = sheet::DisplayMode::Fixed2;
    std::array<std::string, 3> variableTexts{"0.0", "0.0", "0.0"};  // x, y, z
    std::vector<std::string_view> expressions;
};

std::optional<sheet::DisplayMode> displayModeFromName(std::string_view name) {
    const auto m = std::ranges::find(sheet::DISPLAY_MODES, name, [](const auto& row) { return row.name.view(); });
    if (m == sheet::DISPLAY_MODES.end()) return std::nullopt;
    return m->mode;
}

// "floating-14, fixed-0, ..., fixed-14", for the help and the errors.
std::string displayModeList() {
    std::string list;
    for (const sheet::DisplayModeRow& m : sheet::DISPLAY_MODES) {
        if (!list.empty()) list += ", ";
        list += m.name;
    }
    return list;
}

// What the command line asks for: evaluation with options, help, the version, or an
// error to report (a line saying what is wrong).
struct CommandLine {
    enum class Action { Evaluate, Help, Version, Error } action = Action::Evaluate;
    Options options;
    std::string error;
};

// An argument that starts with "-" is an option unless a digit, a point or "(" follows.
bool isExpression(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-') return true;
    const char c = arg[1];
    return (c >= '0' && c <= '9') || c == '.' || c == '(';
}

CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine cl;
    Options& opt = cl.options;
    auto fail = [&cl](std::string message) {
        cl.action = CommandLine::Action::Error;
        cl.error = std::move(message);
        return cl;
    };
    int i = 1;
    for (; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (isExpression(arg)) break;  // the first expression
        // "--display=MODE" is "--display MODE".
        std::optional<std::string_view> attached;
        if (arg.starts_with("--display=")) {
            attached = arg.substr(arg.find('=') + 1);
            arg = "--display";
        }
        if (arg == "--help") {
            cl.action = CommandLine::Action::Help;
            return cl;
        } else if (arg == "--version") {
            cl.action = CommandLine::Action::Version;
            return cl;
        } else if (arg == "--radians") {
            opt.angle = engine::Angle::Radians;
        } else if (arg == "--raw") {
            opt.raw = true;
        } else if (arg == "--display") {
            if (!attached && i + 1 >= argc)
                return fail("option '--display' needs a MODE: " + displayModeList());
            const std::string_view value = attached ? *attached : std::string_view(argv[++i]);
            const auto mode = displayModeFromName(value);
            if (!mode)
                return fail("unknown display mode '" + std::string(value) + "'; MODE is one of " + displayModeList());
            opt.displayMode = *mode;
        } else if (arg == "-x" || arg == "-y" || arg == "-z") {
            if (i + 1 >= argc) return fail("option '" + std::string(arg) + "' needs the variable's expression TEXT");
            opt.variableTexts[static_cast<std::size_t>(arg[1] - 'x')] = argv[++i];
        } else {
            return fail("unknown option '" + std::string(arg) +
                        "'; the options are --radians, --raw, --display, -x, -y, -z, --help, --version, --");
        }
    }
    for (; i < argc; ++i) opt.expressions.emplace_back(argv[i]);
    return cl;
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

// After the messages of a text that was not used in full, one line naming the column
// (1-based) and the text from there on, quoted as the window's marks quote it (the
// first characters of a long one and how many more; nesting too deep says so); name
// says which variable's text it was.
void reportUnused(std::string_view text, const engine::Evaluation& e, std::string_view name = {}) {
    if (e.usedInFull()) return;
    std::string line = "Not used";
    if (!name.empty()) {
        line += " in ";
        line += name;
    }
    line += ": column " + std::to_string(e.unusedColumn) + ": ";
    line += sheet::quoteUnused(text.substr(e.unusedColumn - 1), e.unusedReason);
    line += '\n';
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

class Evaluator {
public:
    explicit Evaluator(const Options& opt) : opt_(opt), parser_(&sink_) {
        // The variables are evaluated once, each with x = y = z = 0, as a refresh does.
        static constexpr std::array<std::string_view, 3> kNames{"x", "y", "z"};
        for (std::size_t i = 0; i < 3; ++i) {
            const engine::Evaluation e =
                engine::evaluate(parser_, opt.variableTexts[i], opt.angle, 0.0, 0.0, 0.0);
            reportUnused(opt.variableTexts[i], e, kNames[i]);
            values_[i] = e.value;
        }
    }

    void run(std::string_view text) {
        const engine::Evaluation e = engine::evaluate(parser_, text, opt_.angle, values_[0], values_[1], values_[2]);
        reportUnused(text, e);
        std::string line;
        if (opt_.raw) {
            line = rawText(e.value);
        } else {
            // Rounding noise of a sum shows as the zero it stands for.
            const sheet::FormattedResult f = sheet::formatResult(e.displayedValue(), opt_.displayMode);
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

void print(std::FILE* to, std::string_view text) { std::fwrite(text.data(), 1, text.size(), to); }

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // Line ends are part of the interface: no CR added on output, none dropped on input.
    (void)_setmode(_fileno(stdin), _O_BINARY);
    (void)_setmode(_fileno(stdout), _O_BINARY);
    (void)_setmode(_fileno(stderr), _O_BINARY);
#endif
    const CommandLine cl = parseCommandLine(argc, argv);
    switch (cl.action) {
    case CommandLine::Action::Help: {
        print(stdout, USAGE);
        print(stdout, "\n");
        print(stdout, HELP);
        return 0;
    }
    case CommandLine::Action::Version:
        print(stdout, std::string(PROGRAM) + " " + CALC_VERSION + "\n");
        return 0;
    case CommandLine::Action::Error:
        print(stderr, std::string(PROGRAM) + ": " + cl.error + "\n");
        print(stderr, USAGE);
        print(stderr, "Try 'calcbyquor-eval --help' for more.\n");
        return 2;
    case CommandLine::Action::Evaluate:
        break;
    }
    const Options& opt = cl.options;

    Evaluator eval(opt);
    if (!opt.expressions.empty()) {
        for (std::string_view e : opt.expressions) eval.run(e);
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
