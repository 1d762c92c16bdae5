/*
 * Holds the wording of three help texts as lists of lines already wrapped by hand, and turns such
 * a list into one string for display. Each of the three list functions builds its list on the
 * first call and hands out a reference to that same list afterwards. joinHelpText knows nothing of
 * the particular texts and joins whichever list it is given. Tabs inside the lines make the
 * columns, so the wording and the layout have to be edited together. The texts state limits,
 * defaults and example answers of the calculator as plain words, which must be kept in step with
 * its behaviour by hand.
 */
#include "shell/help_texts.h"

namespace shell {

namespace {

// The path the Save File As dialog proposes first, as the Menus text names it.
#ifdef _WIN32
constexpr const char* DEFAULT_FILE_LINE = "\t\t\tC:\\CalcByQuor\\Saved.qor, which can be changed using";
#else
// One whole line of the Menus text, cut from the middle of a sentence: the line before it ends in
// "proposing the default file" and the one after begins with "the dialog." The words after the
// path must therefore keep fitting both neighbours, and in both branches. The three leading tabs
// are those of a continuation line. This is wording only: changing it does not change which file
// is proposed, and the ~ is shown as it stands.
constexpr const char* DEFAULT_FILE_LINE = "\t\t\t~/CalcByQuor/Saved.qor, which can be changed using";
#endif

}  // namespace

// The local static is initialised once, on the first call, and C++ makes that step safe when
// threads race for it. In the list each literal needs its comma: without one, C++ joins two
// neighbouring literals into a single line and still compiles. Empty strings are the blank lines
// between paragraphs. Some statements mirror code: "more than three boxes" is
// SheetLayout::extraRows, which gives 0 for 3 boxes and 1 for 4. The sample answers, such as 5--3
// giving 8 or -2^2 giving 4, depend on the engine's operator rules, so a change there has to be
// carried into these lines.
const std::vector<std::string>& instructionsText() {
    static const std::vector<std::string> lines = {
        "",
        "BASIC INSTRUCTIONS:",
        "",
        "Calculator by Quor shows every number and expression you enter, like the",
        "tape of an adding machine, so you can check your work at a glance. Any",
        "part of a calculation can be changed at any time and the answer follows.",
        "Finished calculations can be saved and recalled, and the whole set of",
        "calculations can be saved to a file or printed.",
        "",
        "The calculator is made for adding columns of numbers. Type a number in the",
        "input box and then + or -: the number pops up into a box of its own above",
        "the input box, while the sign stays in the input box to start the next",
        "number. The answer is worked out again after every key you press, and it",
        "is always shown, rounded to the chosen display, in the lowest gray",
        "box. Subtraction works similarly to addition. If more than three boxes",
        "are popped up, the main window automatically grows as needed.",
        "",
        "Two signs in a row act as one: +- and -+ act as -, ++ and -- act as +,",
        "so 5+-3 gives 2 and 5--3 gives 8. In the input box the second sign pops",
        "the first one up into a box of its own, and such popped-up double signs",
        "can give wrong answers. Write 5+(-3) instead.",
        "",
        "Any box can be changed at any time: click into it and edit the text as in",
        "any text box, and the answer follows at once. Keep the + or - at the front",
        "of a popped-up term: the terms are joined one after the other, so a term",
        "without its sign runs into the number above it (12 and 5 would become",
        "125). A + or - typed at the end of a popped-up box makes no new box.",
        "",
        "The Clear button empties the input box and removes the popped-up boxes.",
        "The Clear/Save button does the same but carries the answer into the input",
        "box, as the first term of the next calculation. Both buttons first store",
        "the calculation and add a 'Recall Calc' item for it to the Memory menu.",
        "",
        "Answers too large or too small for the display are shown in scientific form",
        "(for example, 1.23e-3).",
        "",
        "Multiplication and division do not pop up: 3*4 or 10/4 stays in the input",
        "box until a + or - follows. Inside parentheses nothing pops up until they",
        "are balanced, as in (2+3)*4+, where the + at the end starts a new box.",
        "Enter 'pi' for 3.14...",
        "",
        "ADVANCED FEATURES:",
        "",
        "The remainder operator % works on whole numbers: fractions are cut off",
        "first, so 7.9%2.9 is taken as 7%2 and gives 1. The caret ^ raises to a",
        "power, and fractional powers are allowed: 2^0.5 is the square root of 2.",
        "A sign binds tighter than ^, so -2^2 gives 4; write -(2^2) for -4.",
        "! is the usual factorial operator. Fractional values okay.",
        "hyp(x,y) gives sqrt(x^2+y^2) i.e. hyp(3,4) gives 5.",
        "atwo(y,x) gives atan2(y,x) i.e  atwo(1,(-1)) gives 135 degrees.",
        "Scientific notation can be used for entry but you must use an upper case 'E',",
        "i.e. 1.23E+5.",
        "",
        "Square root, trigonometric, hyperbolic, logarithmic, exponential, gamma",
        "and elliptic functions are built in; see Help, Functions for their names.",
        "",
        "The letters x, y and z in an expression stand for the values of the x, y",
        "and z boxes, which may hold numbers or expressions of their own. To show",
        "the boxes, choose Variables, Show Variables.",
        "",
        "Results are rounded to 14 significant digits in 'Floating-14' display. The",
        "Fixed displays show the chosen number of decimal places. When a result is",
        "too large or too small for them, they switch by themselves to a floating",
        "'Extended' display with as many significant digits (one for Fixed-0); the",
        "label beside the boxes always names the display in use.",
    };
    // The reference stays valid until the static is destroyed at program exit, so a caller may
    // keep it; storing the result in a plain auto variable copies the whole list.
    return lines;
}

// Rows run name, short form, description, and a row without a short form has two tabs in a row to
// skip that column. The rows from sin to atan also carry a note at the right that reads downwards
// as running text, so adding, removing or reordering a row among these six breaks its sentences.
// With tab stops every eight characters, "Sine" needs two tabs to reach the note's column and
// "Inverse-sine", with 12 characters, needs one.
const std::vector<std::string>& functionsText() {
    static const std::vector<std::string> lines = {
        "",
        "FUNCTION INSTRUCTIONS:",
        "",
        "Enter or Enter\tFunction Description",
        "",
        "'sin'\t's'\tSine\t\tNote that function names must be lower case.",
        "'cos'\t'c'\tCosine\t\tParentheses are not required if the function",
        "'tan'\t't'\tTangent\t\tis followed directly by a number, as in",
        "'asin'\t'as'\tInverse-sine\tsin45. However, they are required if",
        "'acos'\t'ac'\tInverse-cosine\tanother operator, or function follows",
        "'atan'\t'at'\tInverse-tangent\tas in sin(-45).",
        "'sinh'\t'sh'\tHyperbolic sine",
        "'cosh'\t'ch'\tHyperbolic cosine",
        "'isinh'\t'ish'\tInverse hyperbolic sine",
        "'icosh'\t'ich'\tInverse hyperbolic cosine-positive value.",
        "'gamma'\t'g'\tGamma function. Gamma(n)=(n-1)!",
        "'sqrt'\t'sq'\tSquare root",
        "'abs'\t\tAbsolute value",
        "'ln'\t'l'\tNatural logarithm",
        "'log'\t\tLog to base 10",
        "'exp'\t'e'\te (natural log base) raised to power",
        "'hyp(x,y)'\t\tsqrt(x^2+y^2)  'hy' or 'h' also work",
        "'atwo(y,x)'\t\tatan2(y,x)",
        "'sn(x,y)'\t\tElliptic sine",
        "'cn(x,y)'\t\tElliptic cosine",
        "'dn(x,y)'\t\tElliptic delta",
        "'F(x,k)'\t\tIncomplete elliptic integral of first kind, 'fi' works also",
        "'K(k)'\t\tComplete elliptic integral of first kind, 'k' works also",
        "'ei(x,k)'\t\tIncomplete elliptic integral of second kind",
        "'ec(k)'\t\tComplete elliptic integral of second kind",
        "If the second term of a two parameter function is an expression, unary minus",
        "included, it must be in parentheses i.e. atwo(1,(-1)) not atwo(1,-1).",
        "",
        "The radians-degrees radio buttons determine whether the arguments and",
        "results of the trigonometric functions are in degrees or radians.",
        "When entering multi letter functions, error messages may occur before the",
        "function name is completed.",
        "If the function argument is out of range, an appropriate error message",
        "is displayed.",
    };
    return lines;
}

// Items of a menu start with one tab, their continuation lines with three.
const std::vector<std::string>& menusText() {
    // Counted with tab stops every eight characters, item text starts at column 24, where the
    // three tabs of a continuation line lead. "Open:" after its tab ends at column 13 and needs
    // two more tabs to get there, while "Save As:" ends at 16 and needs one. A renamed item may
    // need a different number. DEFAULT_FILE_LINE is a pointer, not a literal, so it cannot be
    // glued to neighbouring literals and has to be an element of its own.
    static const std::vector<std::string> lines = {
        "",
        "MENU INSTRUCTIONS:",
        "Page Up, Page Down and the arrow keys scroll the text of the help windows.",
        "Each instruction window can be printed with the Print item on its menu bar.",
        "A menu item can be chosen with the mouse, or from the keyboard by holding",
        "Alt and pressing the underlined letter of the menu, then that of the item.",
        "",
        "File:",
        "\tNew Calculation: Removes the stored calculations and clears the boxes.",
        "\tOpen:\t\tReads the calculation file chosen in the Open File",
        "\t\t\tdialog: its stored calculations go to the Memory menu,",
        "\t\t\tits last calculation comes back into the boxes.",
        "\tSave:\t\tWrites the stored calculations and the one on screen",
        "\t\t\tto the file in use. The first time, the Save File As",
        "\t\t\tdialog asks for a name, proposing the default file",
        DEFAULT_FILE_LINE,
        "\t\t\tthe dialog. The folder and the file are created when",
        "\t\t\tneeded, and an existing file is overwritten. The files",
        "\t\t\tare plain text that any text editor can read.",
        "\tSave As:\tWrites to a new file named in the Save File As dialog,",
        "\t\t\twhich asks before it lets an existing file be replaced.",
        "\tPrint:\t\tPrints the stored calculations and the one on screen,",
        "\t\t\ton the printer (or into the file) chosen in the dialog.",
        "\tExit:\t\tThe same as the close box: ends the program, first",
        "\t\t\tasking whether to save a calculation not yet saved.",
        "",
        "Edit:\t\t\tCtrl+c, x, or v also activate copy, cut, or paste.",
        "\tCopy:\t\tCopies the selected text of the box with the cursor.",
        "\tCut:\t\tMoves the selected text of that box to the clipboard.",
        "\tPaste:\t\tInserts the clipboard's text at the cursor, replacing",
        "\t\t\tany selected text; the answer follows at once.",
        "",
        "Memory:",
        "\tThere are three memory areas. 'Save' saves the value in the result",
        "\t\t\tbox in that memory; 'Recall' inserts the saved value at",
        "\t\t\tthe cursor, replacing a selection, and leaves it on",
        "\t\t\tthe clipboard. Memories last until the program ends.",
        "",
        "\tRecall Calc:\tClear and Clear/Save store the calculation on screen,",
        "\t\t\tup to 30, each with a 'Recall Calc' item to recall it.",
        "\t\t\tIf the input box is not empty, you are asked first",
        "\t\t\twhether the calculation on screen may be overwritten.",
        "\tClear Calculations: Removes all stored calculations, clears the boxes.",
        "",
        "Display:",
        "\tFloating-14:\tDisplays results with up to 14 significant digits, using",
        "\t\t\tscientific notation for very large or small results.",
        "\tFixed-X: \tRounds results to the number of decimal places",
        "\t\t\tindicated by X.  Fixed-2 is the default setting.",
        "\tExtended-X:\tShown by itself when Fixed-X cannot show a result; it",
        "\t\t\tuses X significant digits (one for Fixed-0).",
        "",
        "Trig:",
        "\tDegrees:\tsin, cos and tan take, and their inverses give, angles",
        "\t\t\tin degrees Degrees is the default setting.",
        "\tRadians:\tThe same in radians. The elliptic functions always",
        "\t\t\twork in radians, whichever of the two is chosen.",
        "",
        "Variables:",
        "\tShow Variables: Shows the x, y and z boxes with their Save to X, Y, Z",
        "\t\t\tbuttons, which copy the answer into a variable.",
        "\tHide Variables: Hides them again; x, y and z keep their values.",
        "\tClear Variables:\t\tClears the values of x, y, z to zero.",
        "",
        "Help:",
        "\tInstructions:\tHow the calculator works, with its operators.",
        "\tFunctions:\tThe names of the built-in functions.",
        "\tMenus:\t\tThis description of the menus.",
        "\tAbout:\t\tThe program's name and version.",
    };
    return lines;
}

// The break goes before each line, not after it, so the result starts with a break and ends
// without one. The list {"", "A"} gives two breaks and then A, five characters in all. As the
// three help lists begin with an empty string, their joined texts open with two breaks. An empty
// list gives an empty string.
std::string joinHelpText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // Both characters are needed: a Windows multi-line edit control breaks lines at the pair
        // and does not treat a lone \n as a line end.
        text += "\r\n";
        text += line;
    }
    // A new string is built on each call, so the caller owns it and may change it without touching
    // the shared list.
    return text;
}

}  // namespace shell
