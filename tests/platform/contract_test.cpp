// The promises of the UI-operations layer that the window code relies on, held
// against every back end. The same source runs over each of the three: the in-memory
// back end and the Qt back end under CTest, the Win32 back end under Wine
// (tests/wine/contract.sh). Each one's hands (backend.h) act as a person's do.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/testing/scripted_responder.h"
#include "tests/platform/backend.h"

namespace platform_test {
namespace {

using namespace ui;

// The common style of each input box here: a visible, bordered child with right-aligned text.
// ES_AUTOHSCROLL lets text scroll beyond the box's width; without it a Win32 edit control stops
// taking keys when the visible width is full, and the tests of length would measure the box's
// width instead of its limit.
constexpr std::uint32_t EDIT_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_RIGHT;
// WS_VISIBLE is left out, so a window made with this style is not shown until showWindow. The
// fixture and the test of focus given before the first show rely on that gap between creation and
// showing.
constexpr std::uint32_t MAIN_STYLE = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// A window procedure that writes down what it is told.
struct Recorder : WindowProc {
    // One notification as onCommand saw it. The defaulted comparison takes in all four fields, so
    // a list of expected commands pins down the order, the sender, the code and the text at that
    // moment together.
    struct Command {
        int id = 0, code = 0;
        Hwnd control = 0;
        std::string textAtCall;  // the control's text while the notification runs
        friend bool operator==(const Command&, const Command&) = default;
    };
    // Must be set before the recorder is handed to createWindow: onCreate runs inside that call
    // and already uses this pointer, and onCommand uses it for each notification.
    UiOps* ui = nullptr;
    std::vector<Command> commands;
    // Runs inside onCommand, after the command is written down. A test uses it to act from within
    // a notification, as the window code does.
    std::function<void(const Command&)> whileNotified;
    // What onClose answers: true keeps the window open, false lets it go.
    bool keepOnClose = false;
    std::function<void()> whileClose;
    int closes = 0, destroys = 0;
    std::vector<Hwnd> created;
    // Runs parallel to created: entry i tells whether isWindow already knew the handle while the
    // i-th onCreate ran.
    std::vector<bool> existedAtCreate;
    std::vector<Size> sizes;
    std::vector<int> timers;  // the id of each onTimer, in order
    std::function<void(int id)> whileTimer;
    // One question put to onPaste. text is what the clipboard held, before any rewriting.
    // endsAtEnd is true when the insertion point is at the end of the box's text, as after typing
    // "1+", and false with the caret at 0 in front of other text.
    struct Paste {
        Hwnd control = 0;
        std::string text;
        bool endsAtEnd = false;
        friend bool operator==(const Paste&, const Paste&) = default;
    };
    std::vector<Paste> pastes;
    // Stands for the window's own rule about pasted text. A returned string is what gets inserted,
    // and nullopt refuses the paste altogether. When no function is set, the text goes through
    // unchanged.
    std::function<std::optional<std::string>(std::string_view)> rewritePaste;
    std::vector<std::string> keys;  // each onKey: "control:keys"
    // Decides whether the window takes a key. When it is unset, onKey answers false and the key is
    // left to the box.
    std::function<bool(const KeyPress&)> takeKey;
    // Writes the key down before deciding about it, so keys that are left to the box appear in the
    // list as well. The handle in front shows which box had the key.
    bool onKey(Hwnd control, const KeyPress& key) override {
        keys.push_back(std::to_string(control) + ":" + keyText(key));
        return takeKey && takeKey(key);
    }

    // Records the id first, so a whileTimer handler that counts timers already includes the one
    // being handled.
    void onTimer(int id) override {
        timers.push_back(id);
        if (whileTimer) whileTimer(id);
    }
    // Reads the control's text at once, since a nested write may change it before the test looks.
    // A menu command comes with control 0, whose text reads as "", which is why expected menu
    // commands end in an empty string. The command is stored before whileNotified runs, so nested
    // notifications follow the outer one in the list. The handler gets a reference into commands
    // and must finish with it before it causes another notification, because that one appends to
    // the same vector.
    void onCommand(int id, int code, Hwnd control) override {
        commands.push_back({id, code, control, ui->getText(control)});
        if (whileNotified) whileNotified(commands.back());
    }
    // The answer is read after whileClose has run, so that handler can still change keepOnClose
    // for the close in progress.
    bool onClose() override {
        ++closes;
        if (whileClose) whileClose();
        return keepOnClose;
    }
    // Asks isWindow while creation is still under way: the handle has to be valid before
    // createWindow has returned it.
    void onCreate(Hwnd self) override {
        created.push_back(self);
        existedAtCreate.push_back(ui->isWindow(self));
    }
    void onSize(int w, int h) override { sizes.push_back({w, h}); }
    void onDestroy() override { ++destroys; }
    // Copies the text into the record, because a string_view does not keep its characters alive
    // after the call.
    std::optional<std::string> onPaste(Hwnd control, std::string_view text, bool endsAtEnd) override {
        pastes.push_back({control, std::string(text), endsAtEnd});
        return rewritePaste ? rewritePaste(text) : std::string(text);
    }

    // Counts text changes of one control. Each comparison adds 0 or 1, and a command of another
    // kind from the same control, such as a button's click with CODE_COMMAND, adds nothing.
    int changesOf(Hwnd control) const {
        int n = 0;
        for (const Command& c : commands) n += c.code == EN_CHANGE && c.control == control;
        return n;
    }
};

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison with it;
// without it a Command would show as raw bytes.
void PrintTo(const Recorder::Command& c, std::ostream* os) {
    *os << "{id " << c.id << ", code " << c.code << ", control " << c.control << ", \"" << c.textAtCall << "\"}";
}

// Each test runs once for each factory, on a fresh back end with a main window and one box, input,
// of id 16. The expected commands in the tests name that id.
class UiContract : public ::testing::TestWithParam<BackendFactory> {
protected:
    // The order matters. proc.ui is set before createWindow, since onCreate runs inside that call,
    // and the responder is in place before anything can prompt. settle lets the events of showing
    // the window run out, and the commands are cleared last, so each test counts from an empty
    // list.
    void SetUp() override {
        backend = GetParam().make();
        ui = &backend->ui();
        proc.ui = ui;
        ui->setResponder(&responder);
        window = ui->createWindow("Contract", MAIN_STYLE, {40, 20, 300, 190}, 0, &proc, {255, 255, 198});
        input = ui->createControl(ControlClass::Edit, "", EDIT_STYLE, {15, 95, 165, 20}, window, 16);
        ui->showWindow(window);
        backend->settle();
        proc.commands.clear();
    }
    // Detaches the fixture's responder while the back end still exists, since both are destroyed
    // only after this, the back end first.
    void TearDown() override { ui->setResponder(nullptr); }

    // Makes a further box with its own id. Boxes made here share one rectangle and may cover each
    // other; the tests address them by handle, so their place does not matter. Passing ES_READONLY
    // as the extra style gives a result box.
    Hwnd makeEdit(int id, std::uint32_t extraStyle = 0, std::string_view text = "") {
        return ui->createControl(ControlClass::Edit, text, EDIT_STYLE | extraStyle, {15, 117, 165, 20}, window, id);
    }

    // Destroyed in reverse order: the back end goes before the procedures it calls.
    Recorder proc;
    ScriptedResponder responder;
    std::unique_ptr<Backend> backend;
    UiOps* ui = nullptr;
    Hwnd window = 0, input = 0;
};

// No settle comes between the writes and the check, so a back end that queued its notifications
// would fail. The text recorded with each one shows that the box already holds the new text when
// its window is told, and the second, identical write has to be reported like the first.
TEST_P(UiContract, SetTextNotifiesItsWindowOnceBeforeReturningAlsoWhenUnchanged) {
    ui->setText(input, "12+5");
    ui->setText(input, "12+5");
    ui->setText(input, "");
    const std::vector<Recorder::Command> expected = {
        {16, EN_CHANGE, input, "12+5"}, {16, EN_CHANGE, input, "12+5"}, {16, EN_CHANGE, input, ""}};
    EXPECT_EQ(proc.commands, expected);
}

// Typing leaves the caret behind "123". The write must bring it back to 0 and not merely cut it to
// the new length, which would give 1. One keyRight then puts it behind the operator, where the
// next digit belongs.
TEST_P(UiContract, SetTextPutsTheCaretAtTheStart) {
    backend->type(input, "123");
    ui->setText(input, "+");
    EXPECT_EQ(backend->caret(input), 0);
    ui->keyRight(input);
    EXPECT_EQ(backend->caret(input), 1);
}

TEST_P(UiContract, AWriteInsideTheNotificationRunsNestedBeforeTheOuterWriteReturns) {
    // The pop-up's way: the change handler writes the operator back into the same box.
    proc.whileNotified = [&](const Recorder::Command& c) {
        // The condition ends the recursion. The write of "12+" is recorded and matches, so "+" is
        // written; that nested write is recorded and does not match, so both calls return. The box
        // is left with "+", since the outer write must not put its own text back afterwards.
        if (c.textAtCall == "12+") ui->setText(input, "+");
    };
    ui->setText(input, "12+");
    EXPECT_EQ(ui->getText(input), "+");
    const std::vector<Recorder::Command> expected = {{16, EN_CHANGE, input, "12+"}, {16, EN_CHANGE, input, "+"}};
    EXPECT_EQ(proc.commands, expected);
}

// The box is created with text already in it, which must not count as a change either; its text is
// read back to show that it did arrive. Labels and buttons change silently, so the window code can
// relabel them without hearing of it in onCommand.
TEST_P(UiContract, CreatingControlsAndWritingStaticsOrButtonsNotifiesNobody) {
    const Hwnd box = makeEdit(12, 0, "7");
    const Hwnd label = ui->createControl(ControlClass::Static, "Degrees", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_CENTER,
                                         {195, 30, 90, 20}, window, 5);
    const Hwnd button = ui->createControl(ControlClass::Button, "Clear", WS_CHILD | WS_VISIBLE | WS_BORDER,
                                          {195, 110, 90, 25}, window, 3);
    ui->setText(label, "Radians");
    ui->setText(button, "Clear/Save");
    EXPECT_TRUE(proc.commands.empty());
    EXPECT_EQ(ui->getText(box), "7");
    EXPECT_EQ(ui->getText(label), "Radians");
    EXPECT_EQ(ui->getText(button), "Clear/Save");
}

// The limit counts a terminator, as a Win32 text buffer does. "Floating-14" has 11 characters, so
// a limit of 11 leaves room for 10, "Floating-1", and 12 is the smallest limit that gives the
// whole text. Limits 0 and 1 both leave no room for a character.
TEST_P(UiContract, GetTextWithALimitCopiesAtMostLimitMinusOneCharacters) {
    ui->setText(input, "Floating-14");
    struct Row {
        const char* rule;
        int limit;
        const char* expected;
    };
    const Row rows[] = {
        {"limit 0 gives nothing", 0, ""},
        {"limit 1 holds only the terminator", 1, ""},
        {"limit 2 gives one character", 2, "F"},
        {"limit 11 cuts the last character", 11, "Floating-1"},
        {"limit 12 holds the whole text", 12, "Floating-14"},
        {"a larger limit gives the whole text", 750, "Floating-14"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rule);
        EXPECT_EQ(ui->getText(input, r.limit), r.expected);
    }
}

TEST_P(UiContract, KeyRightMovesOneCharacterDropsTheSelectionAndStopsAtTheEnd) {
    ui->setText(input, "+5");
    ui->keyRight(input);
    EXPECT_EQ(backend->caret(input), 1);
    // Selecting 0 to 1 leaves the caret at 1. keyRight must then reach 2: it moves on from the
    // caret instead of stopping at the selection's end, where the caret already was. The next call
    // finds the caret at the end of the two characters and leaves it there.
    backend->select(input, 0, 1);
    ui->keyRight(input);
    EXPECT_EQ(backend->caret(input), 2);
    EXPECT_EQ(backend->selection(input), std::make_pair(2, 2));
    ui->keyRight(input);
    EXPECT_EQ(backend->caret(input), 2);
    EXPECT_EQ(ui->getText(input), "+5");
}

TEST_P(UiContract, DropSelectionKeepsTheCaretAndTheText) {
    ui->setText(input, "12345");
    backend->select(input, 1, 4);
    // Takes the count instead of clearing the list, as setText has already added a notification;
    // only a change after this point matters.
    const std::size_t before = proc.commands.size();
    ui->dropSelection(input);
    EXPECT_EQ(backend->caret(input), 4);
    EXPECT_EQ(backend->selection(input), std::make_pair(4, 4));
    EXPECT_EQ(ui->getText(input), "12345");
    EXPECT_EQ(proc.commands.size(), before);
}

// The edit commands are passed getFocus(), so the chain from focus to box is tested along with
// them. In "12+34" the range 3 to 5 is "34": copying leaves the box alone, cutting leaves "12+".
// Pasting over the selected "12" gives "34+" with the caret at 2, behind the inserted text.
// Replacing a selection must come as one notification, not as a deletion followed by an insertion.
TEST_P(UiContract, CopyCutAndPasteActOnTheFocusedBoxAndCutAndPasteNotifyOnce) {
    backend->type(input, "12+34");
    ui->setFocus(input);
    ASSERT_EQ(ui->getFocus(), input);
    proc.commands.clear();

    backend->select(input, 3, 5);
    ui->copy(ui->getFocus());
    EXPECT_EQ(ui->clipboardText(), "34");
    EXPECT_TRUE(proc.commands.empty()) << "copy changes nothing";

    ui->cut(ui->getFocus());
    EXPECT_EQ(ui->getText(input), "12+");
    EXPECT_EQ(ui->clipboardText(), "34");

    backend->select(input, 0, 2);
    ui->paste(ui->getFocus());
    EXPECT_EQ(ui->getText(input), "34+");
    EXPECT_EQ(backend->caret(input), 2);

    const std::vector<Recorder::Command> expected = {{16, EN_CHANGE, input, "12+"}, {16, EN_CHANGE, input, "34+"}};
    EXPECT_EQ(proc.commands, expected);
}

// The caret stands between "1" and "+", so the pasted "2" gives "12+3". The four changes are the
// three typed keys and the one paste.
TEST_P(UiContract, PasteInsertsAtTheCaretWithoutASelection) {
    backend->type(input, "1+3");
    ASSERT_TRUE(ui->setClipboardText("2"));
    backend->select(input, 1, 1);
    ui->paste(input);
    EXPECT_EQ(ui->getText(input), "12+3");
    EXPECT_EQ(proc.changesOf(input), 4);
}

// Both routes, the program's paste and the person's Ctrl+V, have to ask onPaste. The first inserts
// "2+3" behind "1+". The second, with the caret at 0, puts the same text in front of "1+2+3" and
// gives "2+31+2+3". The recorded texts still hold the line break, since the question carries the
// clipboard's text and the rewriting is the window's answer.
TEST_P(UiContract, EveryPasteAsksTheWindowForTheTextToInsert) {
    proc.rewritePaste = [](std::string_view text) {
        std::string s(text);
        for (char& c : s)
            if (c == '\n') c = '+';
        return s;
    };
    backend->type(input, "1+");
    ASSERT_TRUE(ui->setClipboardText("2\n3"));
    ui->paste(input);
    EXPECT_EQ(ui->getText(input), "1+2+3");
    backend->select(input, 0, 0);
    backend->pasteKeys(input);
    EXPECT_EQ(ui->getText(input), "2+31+2+3");
    const std::vector<Recorder::Paste> expected = {{input, "2\n3", true}, {input, "2\n3", false}};
    EXPECT_EQ(proc.pastes, expected);
    EXPECT_EQ(proc.changesOf(input), 4) << "two keys, then one change for each paste";
}

// Refusing is different from inserting an empty text, which would delete the selected "12". Both
// the program's paste and the keyboard's must honour it and leave text, selection and count of
// changes alone.
TEST_P(UiContract, APasteTheWindowRefusesLeavesTheBoxAsItWas) {
    proc.rewritePaste = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
    backend->type(input, "12+5");
    ASSERT_TRUE(ui->setClipboardText("7"));
    backend->select(input, 0, 2);
    ui->paste(input);
    backend->pasteKeys(input);
    EXPECT_EQ(ui->getText(input), "12+5");
    EXPECT_EQ(backend->selection(input), std::make_pair(0, 2)) << "the selection stays, not replaced by nothing";
    EXPECT_EQ(proc.pastes.size(), 2u);
    EXPECT_EQ(proc.changesOf(input), 4) << "the four keys only";
}

// A mark must not touch the box's text or reach onCommand, or the window code would react to its
// own marking as if the person had edited. The second setMark replaces the first one's text, the
// second clearMark finds nothing to clear, and the calls on handle 0 must be harmless.
TEST_P(UiContract, AMarkIsLooksOnlyAndCanBeReplacedAndCleared) {
    const Hwnd result = makeEdit(18, ES_READONLY, "1.00");
    backend->type(input, "1,5");
    proc.commands.clear();
    ui->setMark(input, "Not used: \",5\"", MarkKind::NotUsed);
    ui->setMark(result, "Part of the text was not used", MarkKind::NotUsed);
    backend->settle();
    EXPECT_EQ(backend->mark(input), std::optional<std::string>("Not used: \",5\""));
    EXPECT_EQ(backend->mark(result), std::optional<std::string>("Part of the text was not used"));
    ui->setMark(input, "Not used: \"5\"", MarkKind::NotUsed);
    EXPECT_EQ(backend->mark(input), std::optional<std::string>("Not used: \"5\""));
    EXPECT_EQ(ui->getText(input), "1,5");
    EXPECT_EQ(ui->getText(result), "1.00");
    ui->clearMark(input);
    ui->clearMark(input);
    EXPECT_EQ(backend->mark(input), std::nullopt);
    EXPECT_TRUE(backend->mark(result).has_value()) << "each control has its own mark";
    ui->setMark(0, "nothing", MarkKind::NotUsed);
    ui->clearMark(0);
    EXPECT_TRUE(proc.commands.empty()) << "marks notify nobody";
}

// A hint is drawn otherwise than a not-used mark, on an editable and a read-only box
// alike, and is as much looks only; a mark of the other kind replaces it whole.
TEST_P(UiContract, AHintLooksOtherwiseThanANotUsedMarkAndIsLooksOnlyToo) {
    const Hwnd result = makeEdit(18, ES_READONLY, "2.00");
    const Hwnd other = makeEdit(17, 0, "+5");
    backend->type(input, "*2");
    proc.commands.clear();
    ui->setMark(input, "Applies to the term above only", MarkKind::Hint);
    ui->setMark(result, "A hint on the result", MarkKind::Hint);
    ui->setMark(other, "Not used", MarkKind::NotUsed);
    backend->settle();
    EXPECT_EQ(backend->markKind(input), std::optional(MarkKind::Hint));
    EXPECT_EQ(backend->mark(input), std::optional<std::string>("Applies to the term above only"));
    EXPECT_EQ(backend->markKind(result), std::optional(MarkKind::Hint));
    EXPECT_EQ(backend->markKind(other), std::optional(MarkKind::NotUsed));
    EXPECT_EQ(ui->getText(input), "*2");
    EXPECT_EQ(ui->getText(result), "2.00");

    // Each box changes to the other kind without a clearMark between. A back end therefore has to
    // undo the drawing of the old kind itself when it applies the new one.
    ui->setMark(input, "Not used: \"*2\"", MarkKind::NotUsed);
    ui->setMark(other, "Now a hint", MarkKind::Hint);
    backend->settle();
    EXPECT_EQ(backend->markKind(input), std::optional(MarkKind::NotUsed));
    EXPECT_EQ(backend->mark(input), std::optional<std::string>("Not used: \"*2\""));
    EXPECT_EQ(backend->markKind(other), std::optional(MarkKind::Hint)) << "nothing of the fill stays";
    EXPECT_EQ(backend->mark(other), std::optional<std::string>("Now a hint"));

    ui->clearMark(other);
    ui->clearMark(result);
    backend->settle();
    EXPECT_EQ(backend->markKind(other), std::nullopt) << "nothing of the italics stays";
    EXPECT_EQ(backend->markKind(result), std::nullopt);
    EXPECT_EQ(backend->markKind(input), std::optional(MarkKind::NotUsed));
    EXPECT_EQ(ui->getText(other), "+5");
    EXPECT_TRUE(proc.commands.empty()) << "marks notify nobody";
}

// A screen reader hears a label or a button by its text until it is given a name, a
// box by the name it is given, and a control's description after it; none of it is a
// change of text. A value that changes and a notice that comes are told as they happen.
TEST_P(UiContract, AssistiveTechnologyHearsNamesDescriptionsValueChangesAndAlerts) {
    const Hwnd result = makeEdit(18, ES_READONLY);
    const Hwnd label = ui->createControl(ControlClass::Static, "Fixed-2", WS_CHILD | WS_VISIBLE, {195, 55, 90, 20},
                                         window, 4);
    const Hwnd button = ui->createControl(ControlClass::Button, "Clear", WS_CHILD | WS_VISIBLE, {195, 110, 90, 25},
                                          window, 3);
    backend->settle();
    EXPECT_EQ(backend->accessibleName(label), "Fixed-2");
    EXPECT_EQ(backend->accessibleName(button), "Clear");

    ui->setAccessibleName(input, "Input");
    ui->setAccessibleName(result, "Answer");
    ui->setAccessibleName(button, "Clear (Ctrl+L)");
    // The label was given no name of its own, so its spoken name must follow its text to
    // "Extended-2".
    ui->setText(label, "Extended-2");
    ui->setAccessibleDescription(input, "Not used: \",5\"");
    backend->settle();
    EXPECT_EQ(backend->accessibleName(label), "Extended-2");
    if (backend->readsGivenTexts()) {
        EXPECT_EQ(backend->accessibleName(input), "Input");
        EXPECT_EQ(backend->accessibleName(result), "Answer");
        EXPECT_EQ(backend->accessibleName(button), "Clear (Ctrl+L)");
        EXPECT_EQ(backend->accessibleDescription(input), "Not used: \",5\"");
    }
    // An empty name takes the given one back, and the button is known by its text again. Emptying
    // the description of input leaves its name alone, which the guarded check below confirms.
    ui->setAccessibleName(button, "");
    ui->setAccessibleDescription(input, "");
    backend->settle();
    EXPECT_EQ(backend->accessibleName(button), "Clear");
    EXPECT_EQ(backend->accessibleDescription(input), "");
    if (backend->readsGivenTexts()) {
        EXPECT_EQ(backend->accessibleName(input), "Input");
    }
    EXPECT_EQ(ui->getText(input), "");
    // Checked before the result is written below, because that setText does notify the window.
    EXPECT_TRUE(proc.commands.empty());

    // Throws away what the earlier steps may have told, so that the next takeTold covers only the
    // result and the notice.
    backend->takeTold();
    ui->setText(result, "17.00");
    // Telling assistive technology is a step of its own. The expected list has one value change
    // for the write and this call together, so setText must not report one by itself.
    ui->notifyValueChanged(result);
    const Hwnd notice = ui->showNotice("The argument must be between -1 and +1.", "Inverse sine Error", MB_OK);
    using Told = Backend::Told;
    // A back end whose test cannot listen gives nullopt, and the comparison is skipped. An empty
    // list would be a failure, as two events are due.
    if (const auto told = backend->takeTold()) {
        EXPECT_EQ(*told, std::vector<Told>({{Told::ValueChanged, result}, {Told::Alert, notice}}));
    }
    ui->closeNotice(notice);

    // There is nothing to read back from the null handle; these calls pass by returning without
    // harm.
    ui->setAccessibleName(0, "nothing");
    ui->setAccessibleDescription(0, "nothing");
    ui->notifyValueChanged(0);
}

// The typed key and the paste are refused, while cut does the half that changes nothing: it puts
// "14" on the clipboard and leaves the text in place. So the window code can send cut to the
// focused box without asking whether it is read-only.
TEST_P(UiContract, AReadOnlyBoxOnlyCopies) {
    const Hwnd result = makeEdit(18, ES_READONLY, "14.00");
    backend->type(result, "9");
    backend->select(result, 0, 2);
    ui->cut(result);
    EXPECT_EQ(ui->clipboardText(), "14");
    ASSERT_TRUE(ui->setClipboardText("77"));
    ui->paste(result);
    EXPECT_EQ(ui->getText(result), "14.00");
    EXPECT_EQ(proc.changesOf(result), 0);
}

// The window recalculates or redraws by what EN_CHANGE tells it, so an edit without effect must
// stay silent. Cutting with a bare caret must also spare the clipboard, or "old" would be lost to
// an empty text.
TEST_P(UiContract, CutAndPasteThatChangeNothingDoNotNotify) {
    backend->type(input, "12");
    proc.commands.clear();
    backend->select(input, 1, 1);
    ASSERT_TRUE(ui->setClipboardText("old"));
    ui->cut(input);
    EXPECT_EQ(ui->clipboardText(), "old") << "cutting no selection leaves the clipboard";
    ASSERT_TRUE(ui->setClipboardText(""));
    ui->paste(input);
    EXPECT_EQ(ui->getText(input), "12");
    EXPECT_TRUE(proc.commands.empty());
}

// The limit holds on each way into the box. Of five keys four go in, and a paste into the full box
// does nothing and notifies nobody. With one character selected there is room for one, so "99"
// becomes "9" and the box "9234". A write by the program is cut as well, but it still notifies,
// which makes the sixth change.
TEST_P(UiContract, MaximumLengthRefusesTypingAndPastingBeyondIt) {
    ui->setMaxLength(input, 4);
    backend->type(input, "12345");
    EXPECT_EQ(ui->getText(input), "1234");
    EXPECT_EQ(proc.changesOf(input), 4) << "the refused key is no change";

    ASSERT_TRUE(ui->setClipboardText("99"));
    backend->select(input, 4, 4);
    ui->paste(input);
    EXPECT_EQ(ui->getText(input), "1234");
    EXPECT_EQ(proc.changesOf(input), 4);

    backend->select(input, 0, 1);
    ui->paste(input);
    EXPECT_EQ(ui->getText(input), "9234") << "a paste is cut to the room left";
    EXPECT_EQ(proc.changesOf(input), 5);

    ui->setText(input, "123456");
    EXPECT_EQ(ui->getText(input), "1234") << "the box never holds more than it shows";
    EXPECT_EQ(proc.changesOf(input), 6);

    // In UTF-8 the degree sign takes two bytes. The kept text is four characters in six bytes, so
    // a limit applied to bytes would stop after the first sign.
    ui->setText(input, "90\u00B0\u00B0\u00B0");
    EXPECT_EQ(ui->getText(input), "90\u00B0\u00B0") << "the limit counts characters, not bytes";
}

// Every box holds MAX_BOX_TEXT characters, the layer's limit that the window code
// checks a paste against, and not one more: what the procedure lets through is all
// there, or cut at that limit, never at the toolkit's own.
TEST_P(UiContract, EveryBoxHoldsTheLayersLimitAndNoMore) {
    const std::string full(MAX_BOX_TEXT, '1');
    // Counting bytes is enough here, since the texts are digits of one byte each.
    const auto length = [&] { return ui->getText(input).size(); };
    ASSERT_TRUE(ui->setClipboardText(full));
    ui->paste(input);
    EXPECT_EQ(length(), full.size()) << "a paste of the limit goes in whole";
    backend->type(input, "2");
    EXPECT_EQ(length(), full.size()) << "a full box takes no key";
    EXPECT_EQ(proc.changesOf(input), 1);

    // The extra character is a "2" behind a run of "1", so the later search for "2" shows that the
    // cut was made at the end. With the whole text selected, the room for the paste is the full
    // limit, not zero.
    ASSERT_TRUE(ui->setClipboardText(full + "2"));
    backend->select(input, 0, MAX_BOX_TEXT);
    backend->pasteKeys(input);
    ASSERT_EQ(proc.pastes.size(), 2u);
    EXPECT_EQ(proc.pastes.back().text.size(), full.size() + 1) << "the procedure is asked with the whole text";
    EXPECT_EQ(length(), full.size()) << "one character past the limit is cut";
    EXPECT_EQ(ui->getText(input).find('2'), std::string::npos);

    // A limit of 4 is set first so that the following 0 has something to lift; the long write then
    // shows that 0 means MAX_BOX_TEXT and not "no room".
    ui->setMaxLength(input, 4);
    ui->setMaxLength(input, 0);  // the layer's limit again
    ui->setText(input, full + "2");
    EXPECT_EQ(length(), full.size());
    const Hwnd box = makeEdit(12);
    ui->setText(box, full + "2");
    EXPECT_EQ(ui->getText(box).size(), full.size()) << "a new box has the limit from the start";
}

// Setting the focus to handle 0 must change nothing. Destroying the focused box hands the focus to
// its window, while destroying an unfocused button leaves it with input.
TEST_P(UiContract, FocusGoesWhereItIsSet) {
    const Hwnd box = makeEdit(12);
    const Hwnd button = ui->createControl(ControlClass::Button, "Clear/Save", WS_CHILD | WS_VISIBLE | WS_BORDER,
                                          {195, 80, 90, 25}, window, 6);
    ui->setFocus(input);
    EXPECT_EQ(ui->getFocus(), input);
    ui->setFocus(box);
    EXPECT_EQ(ui->getFocus(), box);
    ui->setFocus(0);
    EXPECT_EQ(ui->getFocus(), box);
    // The focus goes back to the window, never on to another control, where a key
    // would go on typing or press a button.
    ui->destroyWindow(box);
    backend->settle();
    EXPECT_EQ(ui->getFocus(), window);
    ui->setFocus(input);
    ui->destroyWindow(button);
    backend->settle();
    EXPECT_EQ(ui->getFocus(), input) << "destroying another control leaves the focus alone";
}

// A window builds its controls and gives one the focus before it first shows: that
// control has the keyboard once the window is shown.
TEST_P(UiContract, FocusGivenBeforeTheFirstShowIsThereWhenTheWindowShows) {
    Recorder other;
    other.ui = ui;
    const Hwnd second = ui->createWindow("Second", MAIN_STYLE, {60, 40, 300, 190}, 0, &other, {255, 255, 198});
    const Hwnd box = ui->createControl(ControlClass::Edit, "", EDIT_STYLE, {15, 95, 165, 20}, second, 16);
    ui->setFocus(box);
    ui->showWindow(second);
    backend->settle();
    EXPECT_EQ(ui->getFocus(), box);
    // The key goes to whatever has the keyboard, without naming a box. A back end that only
    // remembered the focus, without giving it to the shown box, would pass the check above and
    // fail here.
    backend->typeAtFocus("7");
    EXPECT_EQ(ui->getText(box), "7");
    // Destroyed here because its procedure, other, is a local of this test and ends with it, while
    // the back end lives on until the fixture goes.
    ui->destroyWindow(second);
}

// Turns a menu into pairs of text and id, with "-" for a separator, so a whole menu can be
// compared in one step and a failure shows its order.
std::vector<std::pair<std::string, int>> itemsOf(UiOps& ui, Hmenu m) {
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < ui.menuItemCount(m); ++i) {
        const MenuItemInfo item = ui.menuItem(m, i);
        out.emplace_back(item.separator ? "-" : item.text, item.id);
    }
    return out;
}

// After the first two items the menu holds two entries, so position 7 is past the end and appends,
// and so does -1. The last insertion at 0 pushes the others down, which gives 33, 70, 71, the
// separator and 72. On the bar, position 9 in the same way becomes position 1.
TEST_P(UiContract, MenuInsertionAtOrPastTheEndAppends) {
    const Hmenu memory = ui->createPopupMenu();
    ui->insertMenuItem(memory, 0, {false, "&Save 1", 70, 0});
    ui->insertMenuItem(memory, 1, {false, "&Recall 1", 71, 0});
    ui->insertMenuItem(memory, 7, {true, "", 0, 0});
    ui->insertMenuItem(memory, -1, {false, "S&ave 2", 72, 0});
    ui->insertMenuItem(memory, 0, {false, "&Save ", 33, 0});
    const std::vector<std::pair<std::string, int>> expected = {
        {"&Save ", 33}, {"&Save 1", 70}, {"&Recall 1", 71}, {"-", 0}, {"S&ave 2", 72}};
    EXPECT_EQ(itemsOf(*ui, memory), expected);

    const Hmenu bar = ui->createMenu();
    ui->insertMenuItem(bar, 0, {false, "&Memory", 0, memory});
    ui->insertMenuItem(bar, 9, {false, "&Print", 301, 0});
    ui->setMenu(window, bar);
    ui->drawMenuBar(window);
    EXPECT_EQ(ui->getMenu(window), bar);
    EXPECT_EQ(ui->getSubMenu(bar, 0), memory);
    EXPECT_EQ(ui->menuItem(bar, 0).text, "&Memory");
    // An entry that is a plain command opens nothing and answers with handle 0, even on a bar.
    EXPECT_EQ(ui->getSubMenu(bar, 1), 0u);
    EXPECT_EQ(ui->menuItem(bar, 1).id, 301);
}

TEST_P(UiContract, MenuItemsGoByPositionOrById) {
    const Hmenu memory = ui->createPopupMenu();
    for (const MenuItemInfo& item : {MenuItemInfo{false, "&Save 1", 70, 0}, MenuItemInfo{true, "", 0, 0},
                                     MenuItemInfo{false, "C&lear Calculations", 120, 0}, MenuItemInfo{true, "", 0, 0},
                                     MenuItemInfo{false, "Recall Calc &1", 121, 0},
                                     MenuItemInfo{false, "Recall Calc &2", 122, 0}})
        ui->insertMenuItem(memory, ui->menuItemCount(memory), item);
    const Hmenu bar = ui->createMenu();
    ui->insertMenuItem(bar, 0, {false, "&Memory", 0, memory});
    ui->setMenu(window, bar);

    // The menu starts as 70, separator, 120, separator, 121, 122. Removing id 121 and then
    // position 1 leaves 70, 120, separator, 122, and id 122 is reached through the bar. An unknown
    // id and a position past the end remove nothing.
    ui->deleteMenuById(memory, 121);
    ui->deleteMenuByPosition(memory, 1);
    ui->deleteMenuById(bar, 122);  // found in the menu that the bar opens
    ui->deleteMenuById(memory, 999);
    ui->deleteMenuByPosition(memory, 9);
    const std::vector<std::pair<std::string, int>> expected = {
        {"&Save 1", 70}, {"C&lear Calculations", 120}, {"-", 0}};
    EXPECT_EQ(itemsOf(*ui, memory), expected);
}

// An entry opens only another drop-down: a menu given as its own submenu, or a
// bar, makes a plain command item. Menus that open each other still end, and a
// search by id through them stops.
TEST_P(UiContract, AMenuEntryOpensOnlyAnotherDropDown) {
    const Hmenu memory = ui->createPopupMenu();
    const Hmenu other = ui->createPopupMenu();
    const Hmenu strayBar = ui->createMenu();
    // The entry names its own menu, so it has to become a plain command. It keeps its id, 40, by
    // which it is found and deleted below.
    ui->insertMenuItem(memory, 0, {false, "&Itself", 40, memory});
    ui->insertMenuItem(memory, 1, {false, "&Bar", 41, strayBar});
    ui->insertMenuItem(memory, 2, {false, "&Other", 0, other});
    ui->insertMenuItem(other, 0, {false, "&Back", 0, memory});
    EXPECT_EQ(ui->getSubMenu(memory, 0), 0u);
    EXPECT_EQ(ui->getSubMenu(memory, 1), 0u);
    EXPECT_EQ(ui->getSubMenu(memory, 2), other);
    EXPECT_EQ(ui->getSubMenu(other, 0), memory);

    const Hmenu bar = ui->createMenu();
    ui->insertMenuItem(bar, 0, {false, "&Memory", 0, memory});
    ui->setMenu(window, bar);
    // No item has this id, so the search must visit each menu that can be reached. memory and
    // other open each other; a search that did not remember where it had been would not return.
    ui->deleteMenuById(bar, 999);
    EXPECT_EQ(ui->menuItemCount(memory), 3);
    ui->deleteMenuById(bar, 40);
    EXPECT_EQ(itemsOf(*ui, memory), (std::vector<std::pair<std::string, int>>{{"&Bar", 41}, {"&Other", 0}}));

    ui->destroyWindow(window);
    backend->settle();
    EXPECT_FALSE(ui->isWindow(window));
    // The menus go with the window whose bar opened them, also where they form a ring: their
    // handles then count as empty menus.
    EXPECT_EQ(ui->menuItemCount(memory), 0);
    EXPECT_EQ(ui->menuItemCount(other), 0);
}

// Position 1 of the first drop-down is Radians, so the command carries id 4 and control 0. The
// button's command has the same code but names its own handle, which is how onCommand tells the
// two apart.
TEST_P(UiContract, MenuItemsAndButtonsCommandWithCodeZero) {
    const Hmenu trig = ui->createPopupMenu();
    ui->insertMenuItem(trig, 0, {false, "&Degrees", 5, 0});
    ui->insertMenuItem(trig, 1, {false, "&Radians", 4, 0});
    const Hmenu bar = ui->createMenu();
    ui->insertMenuItem(bar, 0, {false, "&Trig", 0, trig});
    ui->setMenu(window, bar);
    const Hwnd clear = ui->createControl(ControlClass::Button, "Clear", WS_CHILD | WS_VISIBLE | WS_BORDER,
                                         {195, 110, 90, 25}, window, 3);
    backend->settle();
    backend->chooseMenuItem(window, 0, 1);
    backend->clickButton(clear);
    const std::vector<Recorder::Command> expected = {{4, CODE_COMMAND, 0, ""}, {3, CODE_COMMAND, clear, "Clear"}};
    EXPECT_EQ(proc.commands, expected);
}

// A command item keeps its keys and its check mark; a separator and an entry that
// opens a drop-down carry neither. A check mark is set by id, found in the menu or
// else in the drop-downs it opens.
TEST_P(UiContract, MenuItemsKeepTheirShortcutAndCheckMark) {
    const Hmenu trig = ui->createPopupMenu();
    MenuItemInfo degrees{false, "&Degrees", 5, 0};
    degrees.checked = true;
    MenuItemInfo separator{true, "", 0, 0};
    // Keys and check marks are set on the separator, and below on the bar's entry, on purpose:
    // reading the items back must show them dropped.
    separator.shortcut = "Ctrl+D";
    separator.checked = true;
    MenuItemInfo radians{false, "&Radians", 4, 0};
    radians.shortcut = "Ctrl+Shift+R";
    for (const MenuItemInfo& item : {degrees, separator, radians}) ui->insertMenuItem(trig, -1, item);
    const Hmenu bar = ui->createMenu();
    MenuItemInfo entry{false, "&Trig", 0, trig};
    entry.shortcut = "Ctrl+T";
    entry.checked = true;
    ui->insertMenuItem(bar, 0, entry);
    ui->setMenu(window, bar);

    // Writes each item as text, keys and check state with bars between, so that "-||" stands for a
    // separator that carries neither.
    const auto marks = [&](Hmenu m) {
        std::vector<std::string> out;
        for (int i = 0; i < ui->menuItemCount(m); ++i) {
            const MenuItemInfo item = ui->menuItem(m, i);
            out.push_back((item.separator ? std::string("-") : item.text) + "|" + item.shortcut +
                          (item.checked ? "|checked" : "|"));
        }
        return out;
    };
    EXPECT_EQ(marks(trig), (std::vector<std::string>{"&Degrees||checked", "-||", "&Radians|Ctrl+Shift+R|"}));
    EXPECT_EQ(marks(bar), (std::vector<std::string>{"&Trig||"}));

    EXPECT_TRUE(ui->checkMenuItem(bar, 4, true));  // found in the drop-down
    EXPECT_TRUE(ui->checkMenuItem(trig, 5, false));
    EXPECT_TRUE(ui->checkMenuItem(trig, 4, true));  // already checked: stays so
    EXPECT_FALSE(ui->checkMenuItem(bar, 999, true));
    // The separator in the drop-down has id 0 too, so the search must pass over both kinds of item
    // and report that nothing was found.
    EXPECT_FALSE(ui->checkMenuItem(bar, 0, true));  // the entry is no command item
    EXPECT_EQ(marks(trig), (std::vector<std::string>{"&Degrees||", "-||", "&Radians|Ctrl+Shift+R|checked"}));
    EXPECT_EQ(marks(bar), (std::vector<std::string>{"&Trig||"}));
}

// Keys pressed while the window is active, whatever box has the focus, choose the
// item that carries them, as a command with code 0; keys that no item carries, and
// those of an item that went, do nothing.
TEST_P(UiContract, AShortcutChoosesItsItem) {
    const auto item = [](const char* text, int id, const char* keys) {
        MenuItemInfo info{false, text, id, 0};
        info.shortcut = keys;
        return info;
    };
    const Hmenu file = ui->createPopupMenu();
    for (const MenuItemInfo& i : {item("&Save ", 33, "Ctrl+S"), item("Save &As...", 34, "Ctrl+Shift+S"),
                                  item("E&xit", 2, "Ctrl+Q")})
        ui->insertMenuItem(file, -1, i);
    const Hmenu help = ui->createPopupMenu();
    ui->insertMenuItem(help, 0, item("&Instructions", 1, "F1"));
    const Hmenu bar = ui->createMenu();
    ui->insertMenuItem(bar, 0, {false, "&File", 0, file});
    ui->insertMenuItem(bar, 1, {false, "&Help", 0, help});
    ui->setMenu(window, bar);
    ui->setFocus(input);
    backend->settle();

    // Ctrl+Shift+S comes before Ctrl+S to show that the two are told apart: the commands are 34, 1
    // and 33 in the order of the keys. No item carries Ctrl+P or F2, so they add nothing.
    for (const char* keys : {"Ctrl+Shift+S", "F1", "Ctrl+S", "Ctrl+P", "F2"}) backend->pressKeys(window, keys);
    // Takes Exit, id 2, out of the File menu by way of the bar. Its keys must go with it, so the
    // Ctrl+Q that follows has no effect.
    ui->deleteMenuById(bar, 2);
    backend->pressKeys(window, "Ctrl+Q");
    const std::vector<Recorder::Command> expected = {
        {34, CODE_COMMAND, 0, ""}, {1, CODE_COMMAND, 0, ""}, {33, CODE_COMMAND, 0, ""}};
    EXPECT_EQ(proc.commands, expected);
    EXPECT_EQ(ui->getText(input), "");  // the keys did not type into the box
}

// Alt with Insert or Delete chooses its item from inside a box with text, and the box
// does not take the key as its own (Delete would take the character after the caret).
TEST_P(UiContract, AltInsertAndAltDeleteChooseTheirItemsNotTheBoxsKeys) {
    const Hmenu edit = ui->createPopupMenu();
    for (auto [text, id, keys] : {std::tuple{"&Insert Term", 66, "Alt+Ins"}, {"&Delete Term", 67, "Alt+Del"}}) {
        MenuItemInfo info{false, text, id, 0};
        info.shortcut = keys;
        ui->insertMenuItem(edit, -1, info);
    }
    const Hmenu bar = ui->createMenu();
    ui->insertMenuItem(bar, 0, {false, "&Edit", 0, edit});
    ui->setMenu(window, bar);
    ui->setFocus(input);
    ui->setText(input, "12");
    // Puts the caret between the two digits, so that a Delete that reached the box would take the
    // "2" and show in the text.
    backend->select(input, 1, 1);
    backend->settle();
    proc.commands.clear();

    backend->pressKeys(window, "Alt+Del");
    backend->pressKeys(window, "Alt+Ins");
    const std::vector<Recorder::Command> expected = {{67, CODE_COMMAND, 0, ""}, {66, CODE_COMMAND, 0, ""}};
    EXPECT_EQ(proc.commands, expected);
    EXPECT_EQ(ui->getText(input), "12");
}

// A box's own menu keeps the toolkit's editing items and adds ours behind a separator,
// with their keys; choosing one of ours gives the box the focus, then the command.
TEST_P(UiContract, ABoxsOwnMenuAddsItsItemsAfterTheToolkitsOwn) {
    const auto item = [](const char* text, int id, const char* keys) {
        MenuItemInfo info{false, text, id, 0};
        info.shortcut = keys;
        return info;
    };
    const Hwnd box = makeEdit(12, 0, "12");
    ui->setContextItems(box, {item("&Insert Term", 66, "Alt+Ins"), item("&Delete Term", 67, "Alt+Del")});
    ASSERT_EQ(ui->contextItems(box).size(), 2u);
    EXPECT_EQ(ui->contextItems(box)[1].id, 67);
    // The focus starts in another box, so the later check proves that choosing the item moved it
    // to the box whose menu was opened.
    ui->setFocus(input);
    backend->settle();
    proc.commands.clear();

    // The letter d picks "&Delete Term", id 67. The list returned holds the texts shown, the
    // toolkit's own first where it has any.
    const std::vector<std::string> texts = backend->openContextMenu(box, 'd');
    ASSERT_GE(texts.size(), 3u);
    // Counts from the end, because the number of items in front of the separator differs between
    // back ends.
    EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()),
              (std::vector<std::string>{"-", "&Insert Term\tAlt+Ins", "&Delete Term\tAlt+Del"}));
    if (texts.size() > 3) {  // a toolkit's own items come first
        std::vector<std::string> own;
        // Toolkits write their items with mnemonics and keys of their own choosing. Dropping what
        // follows the tab and each "&" leaves bare words to compare.
        for (std::string t : std::vector<std::string>(texts.begin(), texts.end() - 3)) {
            t = t.substr(0, t.find('\t'));
            std::erase(t, '&');
            own.push_back(t);
        }
        for (const char* kept : {"Cut", "Copy", "Paste"})
            EXPECT_NE(std::ranges::find(own, kept), own.end()) << kept;
    }
    const std::vector<Recorder::Command> expected = {{67, CODE_COMMAND, 0, ""}};
    EXPECT_EQ(proc.commands, expected);
    EXPECT_EQ(ui->getFocus(), box);
    EXPECT_EQ(ui->getText(box), "12");

    // Without items of ours the menu is the toolkit's alone, and the input never had any.
    ui->setContextItems(box, {});
    // The command from the first menu must not be mistaken for one from the second, which is
    // closed without a choice.
    proc.commands.clear();
    for (const std::string& t : backend->openContextMenu(box, 0)) EXPECT_EQ(t.find("Term"), std::string::npos) << t;
    EXPECT_TRUE(ui->contextItems(input).empty());
    EXPECT_TRUE(proc.commands.empty());
}

// A shortcut made of a box's own keys with Shift added (Copy Tape's Ctrl+Shift+C) is the
// item's: the box neither copies nor types it.
TEST_P(UiContract, AShiftedClipboardKeyIsTheItemsNotTheBoxs) {
    MenuItemInfo tape{false, "Copy &Tape", 161, 0};
    tape.shortcut = "Ctrl+Shift+C";
    const Hmenu edit = ui->createPopupMenu();
    ui->insertMenuItem(edit, 0, tape);
    const Hmenu bar = ui->createMenu();
    ui->insertMenuItem(bar, 0, {false, "&Edit", 0, edit});
    ui->setMenu(window, bar);
    ui->setText(input, "12+5");
    ui->setFocus(input);
    ASSERT_TRUE(ui->setClipboardText("before"));
    backend->settle();
    proc.commands.clear();

    backend->pressKeys(window, "Ctrl+Shift+C");
    const std::vector<Recorder::Command> expected = {{161, CODE_COMMAND, 0, ""}};
    EXPECT_EQ(proc.commands, expected);
    EXPECT_EQ(ui->getText(input), "12+5");
    EXPECT_EQ(ui->clipboardText(), "before");
}

// The box has no undo of its own: its undo keys choose the menu items that carry them,
// and reach the window's onKey where none does; never does the box take its text back.
TEST_P(UiContract, TheBoxesUndoKeysReachTheWindowAndNeverUndoInTheBox) {
    const Hmenu edit = ui->createPopupMenu();
    for (auto [text, id, keys] : {std::tuple{"U&ndo", 56, "Ctrl+Z"}, std::tuple{"&Redo", 57, "Ctrl+Y"}}) {
        MenuItemInfo info{false, text, id, 0};
        info.shortcut = keys;
        ui->insertMenuItem(edit, -1, info);
    }
    const Hmenu bar = ui->createMenu();
    ui->insertMenuItem(bar, 0, {false, "&Edit", 0, edit});
    ui->setMenu(window, bar);
    ui->setFocus(input);
    backend->type(input, "12");
    backend->type(input, "3");
    backend->settle();
    proc.commands.clear();

    // The first two keys find their items and arrive as commands 56 and 57. Ctrl+Shift+Z has no
    // item and goes to onKey, and so does Ctrl+Z once item 56 is gone. takeKey is unset, so onKey
    // leaves these keys to the box, which must still keep "123".
    for (const char* keys : {"Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z"}) backend->pressKeys(window, keys);
    ui->deleteMenuById(bar, 56);
    backend->pressKeys(window, "Ctrl+Z");
    EXPECT_EQ(proc.commands, (std::vector<Recorder::Command>{{56, CODE_COMMAND, 0, ""}, {57, CODE_COMMAND, 0, ""}}));
    const std::string box = std::to_string(input) + ":";
    EXPECT_EQ(proc.keys, (std::vector<std::string>{box + "Ctrl+Shift+Z", box + "Ctrl+Z"}));
    EXPECT_EQ(ui->getText(input), "123");
}

// Enter, Up, Down and Ctrl with a letter go to the window's onKey with the box they
// were pressed in; a key the window takes does nothing in the box, one it leaves does
// what the box does with it (Up and Down move no text; Enter types nothing).
TEST_P(UiContract, TheTapesKeysReachOnKeyWithTheirBox) {
    const Hwnd second = makeEdit(17);
    ui->setFocus(input);
    backend->type(input, "12");
    backend->settle();
    // Looks at the key without its modifiers, so Enter and Ctrl+Enter are both taken. Up and Down
    // are left to the box, which covers both outcomes in one run.
    proc.takeKey = [](const KeyPress& k) { return k.key == KEY_ENTER || k.key == 'L'; };
    for (const char* keys : {"Enter", "Ctrl+Enter", "Up", "Ctrl+L"}) backend->pressKeys(window, keys);
    ui->setFocus(second);
    backend->settle();
    backend->pressKeys(window, "Down");
    const std::string a = std::to_string(input) + ":", b = std::to_string(second) + ":";
    EXPECT_EQ(proc.keys, (std::vector<std::string>{a + "Enter", a + "Ctrl+Enter", a + "Up", a + "Ctrl+L", b + "Down"}));
    EXPECT_EQ(ui->getText(input), "12");
    EXPECT_EQ(ui->getText(second), "");
    EXPECT_EQ(proc.changesOf(input), 2) << "the two keys typed, no more";
}

// A control's own tooltip shows while it has no mark; a mark's stands in for it.
TEST_P(UiContract, AControlsOwnTooltipGivesWayToAMarksAndComesBack) {
    const Hwnd button = ui->createControl(ControlClass::Button, "Clear", WS_CHILD | WS_VISIBLE, {195, 110, 90, 25},
                                          window, 3);
    EXPECT_EQ(backend->toolTip(button), "");
    ui->setToolTip(button, "Clear (Ctrl+L)");
    ui->setToolTip(input, "The input");
    EXPECT_EQ(backend->toolTip(button), "Clear (Ctrl+L)");
    // The mark's text covers the tooltip without replacing it: once the mark is cleared, "The
    // input" is back without being set again. An empty tooltip then removes it for good.
    ui->setMark(input, "Not used", MarkKind::NotUsed);
    EXPECT_EQ(backend->toolTip(input), "Not used");
    ui->clearMark(input);
    EXPECT_EQ(backend->toolTip(input), "The input");
    ui->setToolTip(input, "");
    EXPECT_EQ(backend->toolTip(input), "");
}

// The caret can be read and put anywhere in the text, which drops the selection and
// notifies nobody; past the end it stops at the end.
TEST_P(UiContract, TheCaretIsToldAndSetWithoutANotification) {
    ui->setText(input, "12345");
    // Selecting 1 to 3 puts the caret at 3, and getCaret has to report that end and not the start
    // of the selection.
    backend->select(input, 1, 3);
    EXPECT_EQ(ui->getCaret(input), 3);
    proc.commands.clear();
    ui->setCaret(input, 2);
    EXPECT_EQ(ui->getCaret(input), 2);
    EXPECT_EQ(backend->selection(input), (std::pair{2, 2}));
    ui->setCaret(input, 99);
    EXPECT_EQ(ui->getCaret(input), 5);
    EXPECT_EQ(backend->caret(input), 5);
    EXPECT_TRUE(proc.commands.empty());
    // The null handle reads as caret 0, and setting a caret on it must do nothing.
    EXPECT_EQ(ui->getCaret(0), 0);
    ui->setCaret(0, 1);
}

TEST_P(UiContract, MessageBoxesAreAnsweredByTheResponder) {
    // The responder takes the caption first and the text second, while messageBox takes the text
    // first. A swap of the two would show here, because both prompts are matched by caption and
    // logged as "caption: text".
    responder.expectMessage("Save File?", "Save the current calculation?", IDNO)
        .expectMessage("Warning", ScriptedResponder::anyText, IDOK);
    EXPECT_EQ(ui->messageBox("Save the current calculation?", "Save File?", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(ui->messageBox("Popup list at maximum length!", "Warning", MB_OK), IDOK);
    EXPECT_EQ(responder.messageLines(),
              (std::vector<std::string>{"Save File?: Save the current calculation?",
                                        "Warning: Popup list at maximum length!"}));
    // The flags reach the responder as given, including the default button, which has no influence
    // on the scripted answer.
    EXPECT_EQ(responder.prompts().front().flags, MB_YESNOCANCEL | MB_DEFBUTTON2);
}

TEST_P(UiContract, AnUnexpectedPromptFailsTheTestAndIsDismissed) {
    // Has no expectations, so each prompt counts as unexpected. EXPECT_NONFATAL_FAILURE passes
    // only if its statement causes exactly one non-fatal failure with the given text, so the
    // responder's complaint is what is being tested.
    ScriptedResponder strict;
    ui->setResponder(&strict);
    // The starting values of answer, path and page differ from a dismissal's results. The checks
    // after each call can therefore only pass if the call really came back with "cancelled".
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = ui->messageBox("Overwrite?", "Recall", MB_YESNOCANCEL),
                            "Unexpected message box caption \"Recall\"");
    EXPECT_EQ(answer, IDCANCEL);
    std::optional<std::string> path = "x";
    FileDialogRequest open;
    open.title = "Open File";
    EXPECT_NONFATAL_FAILURE(path = ui->fileDialog(open),
                            "Unexpected file dialog Open titled \"Open File\"");
    EXPECT_EQ(path, std::nullopt);
    bool page = true;
    EXPECT_NONFATAL_FAILURE(page = ui->beginPrint(window, "Bitmap Printing Test") != nullptr, "Unexpected print dialog");
    EXPECT_FALSE(page);
    // The opposite case: a prompt is announced and does not come, and verifyDone has to name it.
    strict.expectMessage("Warning", "Popup list at maximum length!");
    EXPECT_NONFATAL_FAILURE(strict.verifyDone(), "Expected but never asked: message box caption \"Warning\"");
    // Puts the fixture's responder back before the local one ends with this test.
    ui->setResponder(&responder);
}

TEST_P(UiContract, FileDialogAndPrintAnswersComeFromTheResponder) {
    // Filled by the callback given with the expectation, so the test can look at the request as
    // the responder received it and not just at the path that came back.
    FileDialogRequest seen;
    responder.expectFileDialog(FileDialogRequest::Kind::Save, "Save File As", "/tmp/a.qor",
                               [&](const FileDialogRequest& r) { seen = r; })
        .expectPrint(std::nullopt);
    FileDialogRequest req{FileDialogRequest::Kind::Save, "Save File As", {{"CalcByQuor Files (*.qor)", "*.qor"}}, 1,
                          "Saved.qor", "qor", false, true, window};
    EXPECT_EQ(ui->fileDialog(req), "/tmp/a.qor");
    EXPECT_EQ(seen.proposedName, "Saved.qor");
    EXPECT_TRUE(seen.overwritePrompt);
    EXPECT_EQ(ui->beginPrint(window, "Bitmap Printing Test"), nullptr) << "a cancelled print dialog prints nothing";
}

// A notice is what a message raised while a person types needs: it waits for nobody
// (the strict responder of the fixture would fail on a prompt), the keys typed after it
// go on into the same box, and it closes by the program or by the person's hand.
TEST_P(UiContract, ANoticeLeavesTheKeyboardWhereItWasAndClosesByHandOrByTheProgram) {
    ui->setFocus(input);
    backend->typeAtFocus("lo");
    // Compared with the state after the notice, whatever it is at this point: the promise is that
    // showNotice changes nothing, not that a certain window is active.
    const Hwnd activeBefore = backend->activeWindow();
    const Hwnd notice = ui->showNotice("The argument must be positive.", "Natural Log Error", MB_OK);
    backend->settle();
    ASSERT_TRUE(ui->isWindow(notice));
    // A notice is a window of its own, and its text is the caption, not the message.
    EXPECT_EQ(ui->getText(notice), "Natural Log Error");
    EXPECT_EQ(backend->activeWindow(), activeBefore);
    EXPECT_EQ(ui->getFocus(), input);
    backend->typeAtFocus("g(1000)");
    EXPECT_EQ(ui->getText(input), "log(1000)") << "every key after the notice reached the box";

    const Hwnd second = ui->showNotice("The argument must be positive.", "Base 10 Log Error", MB_OK);
    backend->settle();
    // One notice is closed by each way while both are up, so closing the first must not disturb
    // the second.
    ui->closeNotice(notice);
    backend->closeNoticeByHand(second);
    backend->settle();
    EXPECT_FALSE(ui->isWindow(notice));
    EXPECT_FALSE(ui->isWindow(second));

    ui->closeNotice(window);
    ui->closeNotice(input);
    ui->closeNotice(0);
    EXPECT_TRUE(ui->isWindow(window)) << "closeNotice leaves everything but notices alone";
    EXPECT_TRUE(ui->isWindow(input));
    // "lo" and "g(1000)" are nine keys, and each is one change. Neither showing nor closing a
    // notice may add to them.
    EXPECT_EQ(proc.changesOf(input), 9);
    EXPECT_EQ(proc.closes, 0);
    EXPECT_TRUE(responder.prompts().empty());
}

TEST_P(UiContract, ANoticeThePersonMovedToGivesTheKeyboardBackWhenItCloses) {
    ui->setFocus(input);
    // Gives the main window the keyboard first, so that there is a known place for it to return to
    // when the notice closes.
    backend->activateByHand(window);
    ASSERT_EQ(backend->activeWindow(), window);
    const Hwnd notice = ui->showNotice("Popup list at maximum length!", "Warning", MB_OK);
    backend->settle();
    backend->activateByHand(notice);
    ASSERT_EQ(backend->activeWindow(), notice) << "the person can move to it";
    backend->closeNoticeByHand(notice);
    backend->settle();
    EXPECT_EQ(backend->activeWindow(), window);
    backend->typeAtFocus("30+");
    EXPECT_EQ(ui->getText(input), "30+");
}

// Alt and a letter take the keyboard into the menu; Escape hands it straight back to
// the box, so that the next key is typed there and not lost in the menu bar.
TEST_P(UiContract, EscapeFromAMenuOpenedWithAltGivesTheNextKeyToTheBox) {
    const Hmenu display = ui->createPopupMenu();
    ui->insertMenuItem(display, 0, {false, "Fixed-&2", 102, 0});
    ui->insertMenuItem(display, 1, {false, "Fixed-&4", 104, 0});
    const Hmenu bar = ui->createMenu();
    ui->insertMenuItem(bar, 0, {false, "&Display", 0, display});
    ui->setMenu(window, bar);
    ui->setFocus(input);
    backend->activateByHand(window);
    backend->typeAtFocus("12");

    backend->pressAltMnemonic(window, 'd');
    backend->pressEscape();
    // The digit is chosen with care: "4" is also the mnemonic of "Fixed-&4". If Escape had left
    // the menu open, the key would choose item 104 and the box would stay at "12".
    backend->typeAtFocus("4");
    EXPECT_EQ(ui->getText(input), "124");
    EXPECT_EQ(ui->getFocus(), input);
    // The same two steps without Escape. The menu now takes the "4" and sends command 104, and the
    // text stays "124".
    backend->pressAltMnemonic(window, 'd');
    backend->typeAtFocus("4");
    EXPECT_EQ(proc.commands.back(), (Recorder::Command{104, CODE_COMMAND, 0, ""})) << "an open menu takes the key";
    EXPECT_EQ(ui->getText(input), "124");
}

TEST_P(UiContract, CallsToTheNullHandleDoNothing) {
    ui->setText(input, "5");
    ui->setFocus(input);
    // Known contents for the clipboard, the box and the focus, so that the checks after the loop
    // notice a call on a dead handle that fell through to the focused box.
    ASSERT_TRUE(ui->setClipboardText("clip"));
    const Hwnd gone = makeEdit(12);
    ui->destroyWindow(gone);
    backend->settle();
    proc.commands.clear();
    // A destroyed handle must behave just like 0. Window code may hold on to a handle after its
    // window has gone, and each operation on it has to be a quiet no-op, with empty text, an empty
    // rectangle or 0 as the answer.
    for (Hwnd h : {Hwnd{0}, gone}) {
        SCOPED_TRACE(h == 0 ? "the null handle" : "a destroyed handle");
        EXPECT_FALSE(ui->isWindow(h));
        ui->setText(h, "x");
        EXPECT_EQ(ui->getText(h), "");
        EXPECT_EQ(ui->getText(h, 10), "");
        ui->setMaxLength(h, 3);
        ui->keyRight(h);
        ui->dropSelection(h);
        ui->copy(h);
        ui->cut(h);
        ui->paste(h);
        ui->setFocus(h);
        ui->moveWindow(h, {1, 2, 3, 4});
        ui->showWindow(h);
        ui->invalidate(h);
        ui->setIcon(h, Icon{});
        EXPECT_EQ(ui->windowRect(h), Rect{});
        EXPECT_EQ(ui->clientSize(h), Size{});
        EXPECT_EQ(ui->createControl(ControlClass::Edit, "", EDIT_STYLE, {0, 0, 10, 10}, h, 1), 0u);
        ui->setMenu(h, ui->createMenu());
        EXPECT_EQ(ui->getMenu(h), 0u);
        ui->drawMenuBar(h);
        ui->close(h);
        ui->destroyWindow(h);
    }
    // The same promise for menus: handle 0 counts as a menu without items, and asking for one of
    // its items gives an empty one.
    ui->insertMenuItem(0, 0, {false, "&Open", 32, 0});
    ui->deleteMenuByPosition(0, 0);
    ui->deleteMenuById(0, 32);
    EXPECT_EQ(ui->menuItemCount(0), 0);
    EXPECT_EQ(ui->menuItem(0, 0).text, "");
    EXPECT_EQ(ui->getSubMenu(0, 0), 0u);
    EXPECT_EQ(ui->getFocus(), input);
    EXPECT_EQ(ui->clipboardText(), "clip");
    EXPECT_EQ(ui->getText(input), "5");
    EXPECT_TRUE(proc.commands.empty());
    EXPECT_EQ(proc.closes, 0);
}

// A window closes by the program's call or by a person's hand (the close box, Alt+F4,
// as the window system reports them); either way its procedure decides.
TEST_P(UiContract, CloseAsksTheWindowProcedureWhichMayKeepTheWindow) {
    const std::pair<const char*, std::function<void(Hwnd)>> ways[] = {
        {"closed by the program", [&](Hwnd w) { ui->close(w); }},
        {"closed by hand", [&](Hwnd w) { backend->closeByHand(w); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        // A new recorder for each way, so that the counts of closes and destroys start from zero
        // both times.
        Recorder help;
        help.ui = ui;
        const Hwnd w = ui->createWindow("Instructions", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 215, 640, 150}, window,
                                        &help, {255, 255, 255});
        const Hwnd text = ui->createControl(ControlClass::Edit, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY,
                                            {0, 0, 0, 0}, w, 302);
        backend->settle();
        // The first close is refused and the second allowed. The procedure is asked both times,
        // hence two closes, but the window goes once, and its child box goes with it.
        help.keepOnClose = true;
        close(w);
        EXPECT_EQ(help.closes, 1);
        EXPECT_TRUE(ui->isWindow(w));
        EXPECT_TRUE(backend->shown(w)) << "a window its procedure keeps stays on the screen";
        help.keepOnClose = false;
        close(w);
        backend->settle();
        EXPECT_FALSE(ui->isWindow(w));
        EXPECT_FALSE(ui->isWindow(text));
        EXPECT_EQ(help.closes, 2);
        EXPECT_EQ(help.destroys, 1);
        EXPECT_TRUE(ui->isWindow(window)) << "closing a help window leaves the main window";
        EXPECT_TRUE(backend->shown(window));
    }
    // The main window was given as the parent of each help window, yet its own procedure must not
    // be asked when one of them closes.
    EXPECT_EQ(proc.closes, 0);
}

// The program's way out: the main window's procedure posts the quit when a person
// closes the window and it lets the window go; the message loop then ends with that
// code. A quit posted before the loop runs ends it at once.
TEST_P(UiContract, ClosingTheMainWindowByHandEndsTheMessageLoopWithTheCodeItsProcedurePosts) {
    // The quit is posted from inside onClose, before the loop has started, so the back end has to
    // keep the code until runMessageLoop asks for it.
    proc.whileClose = [&] { ui->postQuit(5); };
    backend->closeByHand(window);
    EXPECT_EQ(proc.closes, 1);
    EXPECT_EQ(proc.destroys, 1);
    EXPECT_FALSE(ui->isWindow(window));
    EXPECT_FALSE(ui->isWindow(input));
    EXPECT_EQ(ui->runMessageLoop(), 5);
    // Each loop uses up its quit: 3 follows the 5 from above, and 0 shows that an ordinary code is
    // not confused with "no quit posted" or with the one before.
    for (const int code : {3, 0}) {
        ui->postQuit(code);
        EXPECT_EQ(ui->runMessageLoop(), code);
    }
}

TEST_P(UiContract, CreationRunsInsideCreateWindowAndShowingReportsTheClientSize) {
    Recorder help;
    help.ui = ui;
    const Hwnd w = ui->createWindow("Functions", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 235, 640, 150}, window,
                                    &help, {255, 255, 255});
    backend->settle();
    ASSERT_EQ(help.created, std::vector<Hwnd>{w});
    EXPECT_TRUE(help.existedAtCreate.front());
    ASSERT_FALSE(help.sizes.empty());
    // Compares the last report, since a back end may send several sizes on the way to the final
    // one.
    EXPECT_EQ(help.sizes.back(), ui->clientSize(w));
    ui->moveWindow(w, {100, 235, 500, 300});
    backend->settle();
    EXPECT_EQ(help.sizes.back(), ui->clientSize(w));
    // The width taken by the frame is 640 less the first reported client width, and it must be the
    // same after the move. If the client was 624 wide, the frame takes 16 and the new client width
    // is 484.
    EXPECT_EQ(ui->clientSize(w).w, 500 - (640 - help.sizes.front().w));
    ui->destroyWindow(w);
}

TEST_P(UiContract, MovingATopLevelWindowSetsItsOuterSizeAndKeepsTheNonClientHeight) {
    const Hmenu file = ui->createPopupMenu();
    ui->insertMenuItem(file, 0, {false, "E&xit", 2, 0});
    const Hmenu bar = ui->createMenu();
    ui->insertMenuItem(bar, 0, {false, "&File", 0, file});
    ui->setMenu(window, bar);
    // The title bar and the menu bar are what the outer height of 190 holds beyond the client
    // area. It is measured after setMenu, so the menu's height is included.
    const int nonClient = 190 - ui->clientSize(window).h;
    EXPECT_GT(nonClient, 0) << "the menu bar takes room";
    // Grows the window by five rows of 20, from 190 to 290. The client area must gain the whole
    // 100, because the window code makes room for further rows this way.
    ui->moveWindow(window, {112, 20, 300, 190 + 20 * 5});
    backend->settle();
    EXPECT_EQ(ui->windowRect(window), (Rect{112, 20, 300, 290}));
    EXPECT_EQ(ui->clientSize(window).h, 290 - nonClient);

    // A control's rectangle is given in its window's coordinates, and its client size equals its
    // outer size, although the style has a border.
    ui->moveWindow(input, {15, 195, 165, 20});
    EXPECT_EQ(ui->windowRect(input), (Rect{15, 195, 165, 20}));
    EXPECT_EQ(ui->clientSize(input), (Size{165, 20}));
}

TEST_P(UiContract, TheScreenHasASize) {
    const Size s = ui->screenSize();
    EXPECT_GT(s.w, 0);
    EXPECT_GT(s.h, 0);
}

// The delays are short beside the time passed, so that a busy machine cannot make a
// timer seem early or late.
TEST_P(UiContract, ATimerFiresOnceFromTheMessageLoopAfterItsDelay) {
    ui->setTimer(window, 7, 50);
    // The timer is set on the window, and the list is checked before the loop has had a chance to
    // run.
    EXPECT_TRUE(proc.timers.empty()) << "never inside setTimer";
    backend->passTime(400);
    EXPECT_EQ(proc.timers, std::vector<int>{7});
    backend->passTime(300);
    EXPECT_EQ(proc.timers, std::vector<int>{7}) << "once";
}

TEST_P(UiContract, AKilledTimerATimerOfAWindowThatWentAndOneOfAControlNeverFire) {
    Recorder help;
    help.ui = ui;
    const Hwnd other = ui->createWindow("Instructions", WS_OVERLAPPEDWINDOW, {50, 215, 640, 150}, window, &help,
                                        {255, 255, 255});
    // Of the five timers, only number 2 may fire: 1 is killed, the window of 3 is destroyed, 4 is
    // set on a control and 5 on the null handle.
    ui->setTimer(window, 1, 50);
    ui->setTimer(window, 2, 50);
    ui->setTimer(other, 3, 50);
    ui->setTimer(input, 4, 50);
    ui->setTimer(0, 5, 50);
    ui->killTimer(window, 1);
    ui->killTimer(window, 6);  // none waits: nothing happens
    ui->destroyWindow(other);
    backend->passTime(400);
    EXPECT_EQ(proc.timers, std::vector<int>{2});
    EXPECT_TRUE(help.timers.empty());
}

TEST_P(UiContract, ATimerSetAgainFromItsOwnHandlerFiresAgain) {
    proc.whileTimer = [&](int id) {
        // A timer fires once, so repeating means setting it again. onTimer has already counted the
        // current call: at sizes 1 and 2 the handler sets another, at 3 it stops. The 800 ms would
        // leave room for many more, so exactly three shows that none fires unasked.
        if (proc.timers.size() < 3) ui->setTimer(window, id, 20);
    };
    ui->setTimer(window, 9, 20);
    backend->passTime(800);
    EXPECT_EQ(proc.timers, (std::vector<int>{9, 9, 9}));
}

TEST_P(UiContract, AWindowDestroyedByItsOwnTimerGoesQuietly) {
    Recorder help;
    help.ui = ui;
    const Hwnd other = ui->createWindow("Instructions", WS_OVERLAPPEDWINDOW, {50, 215, 640, 150}, window, &help,
                                        {255, 255, 255});
    // Destroys the window while its own onTimer is still running. Timer 2, due 10 ms later, is
    // waiting at that moment and must be dropped with the window instead of calling a procedure
    // that has none.
    help.whileTimer = [&](int) { ui->destroyWindow(other); };
    ui->setTimer(other, 1, 20);
    ui->setTimer(other, 2, 30);
    backend->passTime(400);
    backend->settle();
    EXPECT_EQ(help.timers, std::vector<int>{1});
    EXPECT_FALSE(ui->isWindow(other));
}

// Runs the whole suite for each factory that contractBackends gives this test program. The name
// becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Backends, UiContract, ::testing::ValuesIn(contractBackends()),
                         [](const ::testing::TestParamInfo<BackendFactory>& info) { return info.param.name; });

}  // namespace
}  // namespace platform_test
