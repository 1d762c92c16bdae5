// The expression engine: evaluates a calculator expression text to a double.
//
// A recursive-descent evaluator that computes while it parses; there is no syntax
// tree and no syntax error. Text it cannot use ends the evaluation with the value
// reached so far, and the Evaluation names the first column that was not used as
// written, so that the caller can show it. An operator or sign whose operand is
// missing is not applied (1+2+ is 3); where such an operand's value is needed all the
// same (*3, cos), it counts as 0. Failed operations give ERROR_VALUE, and
// every operation that uses an error value gives ERROR_VALUE again; a function's
// domain error is reported through the MessageSink and the evaluation goes on, except
// where an operand of its arguments is missing (as while `log(` is being typed): the
// value is the same, and the message waits until the arguments are there.
//
// The angle mode and x, y, z of an evaluation live in its ExprParser, so an
// evaluation started from inside another one's message (the main window stays
// usable while a message is shown) never disturbs the suspended one.
// Evaluation allocates nothing on the heap.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// The double stored where an operation fails; shown as "ERROR" when it is the final value.
inline constexpr double ERROR_VALUE = std::bit_cast<double>(std::uint64_t{0x000000000064FAE1});

// ERROR_VALUE, its negation or a NaN: a value that no operation computes with.
// (|v| neither below nor above ERROR_VALUE: equal to it, or unordered, which is NaN.)
inline bool isErrorValue(double v) { return !std::islessgreater(std::fabs(v), ERROR_VALUE); }

inline constexpr double PI = 3.141592653589793;

// The unit of the trigonometric functions' angles.
enum class Angle : std::uint8_t { Radians, Degrees };

// Receives the engine's messages (caption and text, in the order they occur).
// The evaluation waits inside showMessage until it returns.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void showMessage(std::string_view caption, std::string_view text) = 0;
};

enum class TokenKind : std::uint8_t { End = 0, Delimiter = 1, Word = 2, Number = 3 };

// Why the text from the first unused column on was not used.
enum class UnusedReason : std::uint8_t {
    None,           // the text was used in full
    NotAsWritten,   // the text there means nothing in its place (see Evaluation::unusedColumn)
    NestedTooDeep,  // a parenthesis there would open more than ExprParser::MAX_NESTING; the rest was not read
};

// The parser object: the text position, the current token and the values of one
// evaluation. One per caller, reusable.
class ExprParser {
public:
    explicit ExprParser(MessageSink* sink = nullptr) : sink_(sink) {}

    // Tokenizer state (read by the grammar and by tests).
    const char* position = nullptr;  // next character not yet consumed
    const char* end = nullptr;       // one past the last character of the text
    std::string_view tokenText;      // the current token, held whole (a view into the text)
    TokenKind tokenKind = TokenKind::End;

    // Parentheses open around the current token. Evaluation ends quietly, with the value
    // reached, at a parenthesis that would open more than MAX_NESTING, so that no text
    // can exhaust the stack.
    static constexpr int MAX_NESTING = 500;
    int nesting = 0;

    // Operands found missing so far (the text ended, or another token came, where one
    // should be): a function whose arguments miss one is being typed, not wrong.
    int missingOperands = 0;

    // Argument lists of two-argument functions open around the current token. Inside
    // one a comma separates the arguments, so the tokenizer groups no digits there
    // (hyp(1,234) is hyp(1, 234)); elsewhere 1,234 is one number.
    int twoArgumentLists = 0;

    // Values of the evaluation in progress.
    Angle evalAngle = Angle::Degrees;
    double evalX = 0.0, evalY = 0.0, evalZ = 0.0;

    // The first character of the text that was not used as written, or null, and why.
    const char* unused = nullptr;
    UnusedReason unusedReason = UnusedReason::None;

    MessageSink* sink() const { return sink_; }
    void setSink(MessageSink* sink) { sink_ = sink; }

    // Starts tokenizing text (used by evaluateExpression and by tokenizer tests); the
    // tokens end at the first NUL byte or "#", whichever comes first.
    void reset(std::string_view text);

private:
    MessageSink* sink_;
};

bool isDelimiter(char c);

// Whether word names a function of two arguments, inside whose list a comma separates
// the arguments and groups no digits.
bool takesTwoArguments(std::string_view word);

// Replaces the parser's current token by the next one.
void nextToken(ExprParser& p);

// What one evaluation found, besides its value.
struct Evaluation {
    double value = 0.0;

    // The first column (1-based, in bytes of the text) that was not used as written: where
    // the evaluation stopped before the end, a word that names no function, a token taken
    // as a closing parenthesis that is no ")" (nor the "," between two arguments), the
    // characters of a number run after its decimal number, or a missing operand (one past
    // the end when the text ended, the "#" when its note came next), or a parenthesis
    // that would open one level too many.
    // The commas that group a number's digits (1,234.56) are part of the number and are
    // counted in the column. 0 when the text was used in full.
    std::size_t unusedColumn = 0;
    // Why that column was not used: nesting too deep is the evaluator's limit, not a fault
    // of the text, and a report says so. None when the text was used in full.
    UnusedReason unusedReason = UnusedReason::None;

    // The value is not zero but lies within the rounding error of the sum at the text's top
    // level (n >= 2 finite terms t, |value| <= n * 2^-53 * sum |t|; an operand left out
    // for want of a value is no term): it is noise, and a display shows what 0 shows. The
    // value itself is left as computed.
    bool noise = false;

    bool usedInFull() const { return unusedColumn == 0; }
    // The value to display: 0 for noise, otherwise the value.
    double displayedValue() const { return noise ? 0.0 : value; }
};

// Evaluates text with the trigonometric functions in the given angle unit.
// The text ends at its end or at its first NUL byte (from which on it counts as not used).
// A "#" starts a note that runs to the end: the text evaluates as if it ended there, and
// the note counts as used (so 1+# misses its operand at the note's column).
Evaluation evaluate(ExprParser& parser, std::string_view text, Angle angle, double x, double y, double z);

// The value of evaluate, for callers that need nothing else.
inline double evaluateExpression(ExprParser& parser, std::string_view text, Angle angle, double x, double y,
                                 double z) {
    return evaluate(parser, text, angle, x, y, z).value;
}

// Numerical routines (pure functions of doubles; callers keep them in their domains).
double factorialValue(double x);  // 0 <= x <= 170
double gammaValue(double x);      // x > 0, or x not an integer

double nearestPiMultiple(double x);
double landenModulus(double k);
double landenAmplitude(double phi, double k);
double jacobiSn(double u, double k);
double jacobiCn(double u, double k);
double jacobiDn(double u, double k);
double ellipticF(double phi, double k);  // at k = 1 and |phi| >= pi/2: ERROR_VALUE (no finite value)
double ellipticK(double k);
double ellipticE(double phi, double k);
double ellipticEComplete(double k);

}  // namespace engine
