// The tokenizer: token sequences of whole texts.
#include <string>
#include <vector>

#include "tests/engine/engine_test_support.h"

namespace {

using engine::TokenKind;

// Runs the tokenizer over whole texts and compares the cut tokens with expected lists, apart from
// the grammar. tokensOf resets a parser of its own, calls nextToken until End and copies each kind
// and text into a Token, so the list does not depend on that parser once it returns. The
// parameterized rows hold the cutting rules; the two plain tests after them set the parser's list
// count by hand and try isDelimiter on every char value.
struct Token {
    TokenKind kind;
    std::string text;
    bool operator==(const Token&) const = default;
};

// gtest prints a failed comparison through this operator. The names are indexed by the
// enumerator's value, so they must stay in the order of TokenKind, and a new kind needs its name
// here or the index runs past the array.
std::ostream& operator<<(std::ostream& os, const Token& t) {
    const char* kinds[] = {"End", "Delimiter", "Word", "Number"};
    return os << kinds[static_cast<int>(t.kind)] << " '" << t.text << "'";
}

// All tokens up to the first End; then checks that End repeats with the position held.
std::vector<Token> tokensOf(std::string_view text) {
    engine::ExprParser p;
    p.reset(text);
    std::vector<Token> out;
    // The bound keeps a tokenizer that never reports End from hanging the test: after 1000 tokens
    // the loop gives up and the checks below see a kind other than End. A row's text must
    // therefore have fewer than 1000 tokens.
    for (int guard = 0; guard < 1000; ++guard) {
        engine::nextToken(p);
        if (p.tokenKind == TokenKind::End) break;
        out.push_back({p.tokenKind, std::string(p.tokenText)});
    }
    EXPECT_TRUE(p.tokenText.empty());
    // Taken after the first End. The later comparison is of addresses, not characters, so even one
    // step forward by either extra call fails.
    const char* held = p.position;
    engine::nextToken(p);
    engine::nextToken(p);
    EXPECT_EQ(p.tokenKind, TokenKind::End);
    EXPECT_EQ(p.position, held) << "End must keep the position";
    return out;
}

constexpr auto N = TokenKind::Number;
constexpr auto D = TokenKind::Delimiter;
constexpr auto W = TokenKind::Word;

struct SequenceRow {
    std::string_view name;
    // A view with an explicit length can hold a NUL: "1+2\0+3" with length 6 reaches the tokenizer
    // whole, where the bare literal would end after the 2.
    std::string_view text;
    std::vector<Token> tokens;
};

class TokenSequence : public ::testing::TestWithParam<SequenceRow> {};

TEST_P(TokenSequence, CutsTextIntoTokens) {
    EXPECT_EQ(tokensOf(GetParam().text), GetParam().tokens);
}

// One hundred characters, used both as the text and as the expected token. It is a namespace-scope
// object because the row only views its text.
const std::string kLongRun = std::string("1") + std::string(99, '0');

// In "1,234,56" the first comma stays, since 234 is followed by a comma and not a digit; the
// second has only two digits after it, so the run ends as "1,234". The literal "1+\x80" "2" is
// split because a hex escape would otherwise take the 2 as another digit.
INSTANTIATE_TEST_SUITE_P(
    Rules, TokenSequence,
    ::testing::Values(
        SequenceRow{"WhiteSpaceAroundNumberIsSkipped", "  12.5  ", {{N, "12.5"}}},
        SequenceRow{"OperatorsAreSingleDelimiters", "3+4", {{N, "3"}, {D, "+"}, {N, "4"}}},
        SequenceRow{"UpperEKeepsItsSignInTheNumber", "1.2E+5*2", {{N, "1.2E+5"}, {D, "*"}, {N, "2"}}},
        SequenceRow{"LowerEEndsAtTheSign", "1.2e+5", {{N, "1.2e"}, {D, "+"}, {N, "5"}}},
        SequenceRow{"LowerEWithUnsignedExponentStaysOneToken", "1.2e5", {{N, "1.2e5"}}},
        SequenceRow{"UpperETakesAnyOneDelimiter", "2E*3 1E 5", {{N, "2E*3"}, {N, "1E 5"}}},
        SequenceRow{"UpperETakesOnlyOneDelimiter", "2E++3", {{N, "2E+"}, {D, "+"}, {N, "3"}}},
        SequenceRow{"TextEndEndsRunAfterE", "2E", {{N, "2E"}}},
        SequenceRow{"WordStopsAtDigit", "sin45", {{W, "sin"}, {N, "45"}}},
        SequenceRow{"WordStopsAtPoint", "sin.5", {{W, "sin"}, {N, ".5"}}},
        SequenceRow{"WordTakesLetters", "sinx", {{W, "sinx"}}},
        SequenceRow{"CallWithParentheses", "sin(30)", {{W, "sin"}, {D, "("}, {N, "30"}, {D, ")"}}},
        SequenceRow{"TwoArgumentCall",
                    "atwo(1,(-1))",
                    {{W, "atwo"}, {D, "("}, {N, "1"}, {D, ","}, {D, "("}, {D, "-"}, {N, "1"}, {D, ")"}, {D, ")"}}},
        SequenceRow{"NumberRunTakesLetters", "2x 2pi x2", {{N, "2x"}, {N, "2pi"}, {N, "x2"}}},
        SequenceRow{"NumberLikeLetters", "pi x Z r E", {{N, "pi"}, {N, "x"}, {N, "Z"}, {N, "r"}, {N, "E"}}},
        SequenceRow{"OtherLettersStartWords", "Pi F K e", {{W, "Pi"}, {W, "F"}, {W, "K"}, {W, "e"}}},
        SequenceRow{"NumberRunTakesAnyNonDelimiter", "5$3", {{N, "5$3"}}},
        SequenceRow{"NoteEndsTheText", "5#3+4", {{N, "5"}}},
        SequenceRow{"NoteOnlyHasNoTokens", "#5", {}},
        SequenceRow{"NoteAfterBlankAndOperator", "1+ #(2", {{N, "1"}, {D, "+"}}},
        SequenceRow{"NulBeforeNoteEndsTheText", std::string_view("1\0#2", 4), {{N, "1"}}},
        SequenceRow{"UnknownCharacterAfterTokens", "1+\x80" "2", {{N, "1"}, {D, "+"}}},
        SequenceRow{"EmptyText", "", {}},
        SequenceRow{"BlankText", " \t\r\n\v\f", {}},
        SequenceRow{"TabAndCrEndRuns", "12\t3\r4", {{N, "12"}, {N, "3"}, {N, "4"}}},
        SequenceRow{"LineFeedStaysInsideRun", "1\n2 ab\fc", {{N, "1\n2"}, {W, "ab\fc"}}},
        SequenceRow{"EqualsAndCommaAreDelimiters", "1=2,3", {{N, "1"}, {D, "="}, {N, "2"}, {D, ","}, {N, "3"}}},
        SequenceRow{"PowerOperators", "2^3!'4\\5",
                    {{N, "2"}, {D, "^"}, {N, "3"}, {D, "!"}, {D, "'"}, {N, "4"}, {D, "\\"}, {N, "5"}}},
        SequenceRow{"TextEndsAtFirstNul", std::string_view("1+2\0+3", 6), {{N, "1"}, {D, "+"}, {N, "2"}}},
        SequenceRow{"LongRunHeldWhole", kLongRun, {{N, kLongRun}}},
        // A comma between a run's integer digits and exactly three digits that no digit
        // follows stays in the run; the run goes on after the three digits.
        SequenceRow{"CommasGroupIntegerDigits", "1,234.56+12,345,678 1234,567",
                    {{N, "1,234.56"}, {D, "+"}, {N, "12,345,678"}, {N, "1234,567"}}},
        SequenceRow{"GroupedRunGoesOnToADelimiter", "1,234x,567 1,234E+5",
                    {{N, "1,234x"}, {D, ","}, {N, "567"}, {N, "1,234E+5"}}},
        SequenceRow{"CommaBeforeOtherThanThreeDigitsEndsTheRun", "1,2345 1,23 1,234,56 1,",
                    {{N, "1"}, {D, ","}, {N, "2345"}, {N, "1"}, {D, ","}, {N, "23"}, {N, "1,234"}, {D, ","},
                     {N, "56"}, {N, "1"}, {D, ","}}},
        SequenceRow{"NoGroupingAfterPointLettersOrE", "1.234,567 2x,345 1E1,234 .5,678",
                    {{N, "1.234"}, {D, ","}, {N, "567"}, {N, "2x"}, {D, ","}, {N, "345"}, {N, "1E1"}, {D, ","},
                     {N, "234"}, {N, ".5"}, {D, ","}, {N, "678"}}},
        SequenceRow{"CommaRightAfterUpperEStaysAsBefore", "1E,234", {{N, "1E,234"}}},
        SequenceRow{"ThreeDigitsAtTheTextEnd", std::string_view("1,234\0", 6), {{N, "1,234"}}}),
    engine_test::rowName<SequenceRow>);

// Inside the argument list of a two-argument function the comma separates arguments: no
// run takes it in.
TEST(TokenSequence, NoGroupingInsideTwoArgumentLists) {
    engine::ExprParser p;
    p.reset("1,234.56");
    // Set after reset, so that the state reset starts with cannot replace it. The comma here has
    // exactly three digits after it, so only the count keeps it out of the run.
    p.twoArgumentLists = 1;
    engine::nextToken(p);
    EXPECT_EQ(p.tokenText, "1");
    engine::nextToken(p);
    EXPECT_EQ(p.tokenText, ",");
    p.twoArgumentLists = 0;
    p.reset("1,234.56");
    EXPECT_EQ(p.twoArgumentLists, 0) << "reset starts outside any list";
    engine::nextToken(p);
    EXPECT_EQ(p.tokenText, "1,234.56");
}

TEST(Delimiter, ClassIsTheFourteenCharactersNulTabAndCr) {
    std::string delimiters;
    // An int counter, since a char could not reach 256. Characters are collected in ascending code
    // order, so the expected string must be in that order too.
    for (int c = 0; c < 256; ++c) {
        if (engine::isDelimiter(static_cast<char>(c))) delimiters += static_cast<char>(c);
    }
    // The length is needed because the string begins with NUL: 14 printable characters, the space
    // among them, plus NUL, tab and CR make 17. Line feed is absent, which is why "1\n2" stays one
    // run above.
    EXPECT_EQ(delimiters, std::string("\0\t\r !%'()*+,-/=\\^", 17));
}

}  // namespace
