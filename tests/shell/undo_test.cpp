// Undo and redo for the whole tape on the main window, and the tape's keys: each kind of
// step undone and redone with everything a person sees and the window holds compared
// whole; how typing groups; the bound of the history; what Save and the recovery file
// do with it.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "shell/main_window.h"
#include "store/recovery.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using shell_test::ShellTest;
using test_support::readFile;
using ui::ScriptedResponder;

// Everything an undo step puts back, as a person sees it and as the window holds it.
struct Tape {
    test_support::Visible sheet;
    std::vector<std::string> stored;
    std::array<std::string, 3> memories, variables;
    std::string fileName;
    std::string focus;  // "input", "box N" (1 the top one), "x", "y", "z" or "other"
    int caret = 0;
    friend bool operator==(const Tape&, const Tape&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Tape& t) {
        os << t.sheet << "\n  stored [";
        for (const std::string& b : t.stored) os << '"' << b << "\" ";
        os << "] memories [" << t.memories[0] << ", " << t.memories[1] << ", " << t.memories[2] << "] variables ["
           << t.variables[0] << ", " << t.variables[1] << ", " << t.variables[2] << "] file \"" << t.fileName
           << "\" focus " << t.focus << " caret " << t.caret;
        return os;
    }
};

class UndoTest : public ShellTest {
public:
    Tape tape() {
        Tape t;
        t.sheet = visible();
        t.stored.assign(window->savedCalcs().blocks().begin(), window->savedCalcs().blocks().end());
        t.memories = sheet().memories();
        t.variables = sheet().variableTexts();
        t.fileName = window->calcFile().currentFileName();
        const ui::Hwnd focus = ui.getFocus();
        t.focus = "other";
        if (focus == input()) t.focus = "input";
        const std::vector<ui::Hwnd> boxes = test_support::popupBoxes(ui, main);
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i] == focus) t.focus = "box " + std::to_string(i + 1);
        for (int v = 0; v < 3; ++v)
            if (focus != 0 && controls().variableBoxes[v] == focus) t.focus = std::string(1, "xyz"[v]);
        t.caret = ui.caret(focus);
        return t;
    }
    // The same tape, as an undo leaves it: never clean.
    static Tape dirty(Tape t) {
        t.sheet.sheetClean = false;
        return t;
    }
    ui::Hwnd topBox() { return test_support::popupBoxes(ui, main).front(); }
    void undo() { command(shell::ID_UNDO); }
    void redo() { command(shell::ID_REDO); }
    std::string tempFile(const char* name) { return folder.file(name); }

    test_support::TempFolder folder{"undo_test_"};
};

// One kind of step: what comes before it, and the step itself.
struct StepCase {
    const char* name;
    std::function<void(UndoTest&)> before;
    std::function<void(UndoTest&)> step;
};

const StepCase STEP_CASES[] = {
    {"TypingInTheInput",
     [](UndoTest& t) {
         t.type("12+5");
         t.ui.pressKeys(t.main, "Up");  // away and back: the typing after it is a step of its own
         t.ui.pressKeys(t.main, "Down");
     },
     [](UndoTest& t) { t.type("67"); }},
    {"Pop", [](UndoTest& t) { t.type("4+12"); }, [](UndoTest& t) { t.type("+"); }},
    {"TypingInATermBox",
     [](UndoTest& t) {
         t.type("12+5+");
         t.ui.setFocus(t.topBox());
         t.ui.setCaret(t.topBox(), 1);
     },
     [](UndoTest& t) { t.ui.typeText(t.topBox(), "9\b\b7"); }},
    {"PasteCommand",
     [](UndoTest& t) {
         t.type("1+");
         t.ui.setClipboardText("3+4");
     },
     [](UndoTest& t) { t.command(sheet::ID_PASTE); }},
    {"PasteKeys",
     [](UndoTest& t) {
         t.type("1+");
         t.ui.setClipboardText("3\n4");
     },
     [](UndoTest& t) { t.ui.paste(t.input()); }},
    {"Clear", [](UndoTest& t) { t.type("12+5"); }, [](UndoTest& t) { t.command(sheet::ID_CLEAR_BUTTON); }},
    {"ClearSave", [](UndoTest& t) { t.type("12+5"); }, [](UndoTest& t) { t.command(sheet::ID_CLEAR_SAVE_BUTTON); }},
    {"ClearCalculations",
     [](UndoTest& t) {
         t.type("1+2");
         t.command(sheet::ID_CLEAR_SAVE_BUTTON);
         t.type("*2");
     },
     [](UndoTest& t) {
         t.responder.expectMessage("Reminder", ScriptedResponder::anyText, ui::IDNO);
         t.command(store::ID_CLEAR_CALCULATIONS);
     }},
    {"RecallCalc",
     [](UndoTest& t) {
         t.type("1+2+3");
         t.command(sheet::ID_CLEAR_BUTTON);
     },
     [](UndoTest& t) { t.command(store::recallCalcId(1)); }},
    {"NewCalculation",
     [](UndoTest& t) {
         t.type("1+2");
         t.command(sheet::ID_CLEAR_BUTTON);
         t.type("8+");
     },
     [](UndoTest& t) {
         t.responder.expectMessage("Reminder", ScriptedResponder::anyText, ui::IDNO);
         t.command(store::ID_NEW_CALCULATION);
     }},
    {"Open",
     [](UndoTest& t) {
         t.type("4+4");
         t.command(sheet::ID_CLEAR_BUTTON);
         t.type("5+");
         t.responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Save File As", t.tempFile("a.qor"));
         t.command(store::ID_SAVE_AS);
         t.type("9");
     },
     [](UndoTest& t) {
         test_support::writeFile(t.folder / "b.qor",
                                 "Calculator by Quor 2\n\n1\n2=3.00\nSaved: 3/5/2024 3:07 PM\n\n7+=7.00\n"
                                 "Saved: 3/5/2024 3:07 PM\n\n");
         t.responder.expectMessage("Reminder", ScriptedResponder::anyText, ui::IDNO);
         t.responder.expectFileDialog(ui::FileDialogRequest::Kind::Open, "Open File", t.tempFile("b.qor"));
         t.command(store::ID_OPEN);
     }},
    {"TypingAVariable",
     [](UndoTest& t) {
         t.type("x+1");
         t.command(sheet::ID_SHOW_VARIABLES);
     },
     [](UndoTest& t) { t.ui.typeText(t.controls().variableBoxes[0], "\b\b\b5"); }},
    {"SaveToX", [](UndoTest& t) { t.type("2*3"); }, [](UndoTest& t) { t.command(sheet::ID_SAVE_TO_X); }},
    {"ClearVariables",
     [](UndoTest& t) {
         t.type("2*3");
         t.command(sheet::ID_SAVE_TO_Y);
     },
     [](UndoTest& t) { t.command(sheet::ID_CLEAR_VARIABLES); }},
    {"SaveToAMemory", [](UndoTest& t) { t.type("2*3"); }, [](UndoTest& t) { t.command(sheet::ID_SAVE_2); }},
    {"RecallAMemory",
     [](UndoTest& t) {
         t.type("2*3");
         t.command(sheet::ID_SAVE_1);
         t.type("+");
     },
     [](UndoTest& t) { t.command(sheet::ID_RECALL_1); }},
};

class UndoSteps : public UndoTest, public ::testing::WithParamInterface<StepCase> {};

// Undo puts the whole tape back as it was before the step, focus and caret too, and
// leaves the sheet not clean; redo puts the step again; each is one step.
TEST_P(UndoSteps, UndoPutsTheTapeBackAndRedoPutsTheStepAgain) {
    start();
    GetParam().before(*this);
    const Tape before = tape();
    const std::size_t steps = window->history().undoSteps();
    GetParam().step(*this);
    responder.verifyDone();
    const Tape after = tape();
    ASSERT_NE(after, before) << "the step changes the tape";
    EXPECT_EQ(window->history().undoSteps(), steps + 1) << "the step is one step";

    undo();
    EXPECT_EQ(tape(), dirty(before));
    redo();
    EXPECT_EQ(tape().sheet, dirty(after).sheet);
    Tape again = tape();
    again.focus = after.focus;
    again.caret = after.caret;
    EXPECT_EQ(again, dirty(after));
    undo();
    EXPECT_EQ(tape(), dirty(before)) << "the redone step undoes again";
    EXPECT_EQ(window->history().undoSteps(), steps);
    EXPECT_EQ(window->history().redoSteps(), 1u) << "restoring records no step";
}

INSTANTIATE_TEST_SUITE_P(EachKind, UndoSteps, ::testing::ValuesIn(STEP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The typing in one box is one step until the person types into another box, a term
// pops, or a command runs.
TEST_F(UndoTest, TypingGroupsByBoxAndEndsAtAPopOrACommand) {
    start();
    type("12");
    ui.pressKeys(main, "Ctrl+C");  // the box's own key: the typing goes on
    type("3");
    type("+4");  // a pop, then typing after it
    command(sheet::ID_SHOW_VARIABLES);
    ui.typeText(controls().variableBoxes[1], "7");
    type("5");
    command(sheet::ID_DEGREES);  // changes nothing undoable, but ends the typing
    type("6");
    const std::vector<std::pair<std::vector<std::string>, std::string>> expected = {
        {{"123"}, "+45"}, {{"123"}, "+4"}, {{"123"}, "+4"}, {{"123"}, "+"}, {{}, "123"}, {{}, ""}};
    for (const auto& [boxes, inputText] : expected) {
        undo();
        EXPECT_EQ(visible().boxes, boxes);
        EXPECT_EQ(visible().input, inputText);
    }
    EXPECT_EQ(sheet().variableTexts()[1], "0.0");
    EXPECT_EQ(window->history().undoSteps(), 0u);
    undo();  // nothing left: nothing happens
    EXPECT_EQ(visible().input, "");
    EXPECT_EQ(window->history().redoSteps(), expected.size());
}

// With nothing to undo or redo, both do nothing at all, and a clean sheet stays clean.
TEST_F(UndoTest, NothingToUndoOrRedoDoesNothing) {
    start();
    const Tape at = tape();
    undo();
    redo();
    EXPECT_EQ(tape(), at);
    EXPECT_TRUE(sheet().isClean());
    type("1");
    undo();
    redo();
    redo();
    EXPECT_EQ(visible().input, "1");
}

// A new step after an undo drops what could have been redone.
TEST_F(UndoTest, ANewStepAfterAnUndoDropsTheRedo) {
    start();
    type("1+");
    undo();
    type("7");
    redo();
    EXPECT_EQ(visible().input, "17");
    EXPECT_EQ(window->history().redoSteps(), 0u);
}

// The history keeps the newest MAX_STEPS steps and no more, in little memory.
TEST_F(UndoTest, TheHistoryHoldsAThousandStepsAndNoMore) {
    start();
    command(sheet::ID_SHOW_VARIABLES);
    const std::size_t total = shell::TapeHistory::MAX_STEPS + 100;
    // Typing into the input and into x by turns: each is a step.
    for (std::size_t i = 0; i < total / 2; ++i) {
        type("1");
        ui.typeText(controls().variableBoxes[0], "1");
    }
    EXPECT_EQ(window->history().undoSteps(), shell::TapeHistory::MAX_STEPS);
    EXPECT_LT(window->history().bytes(), std::size_t{4} << 20);
    for (std::size_t i = 0; i < total; ++i) undo();
    // The oldest 100 steps went: 50 ones in each box stay.
    EXPECT_EQ(visible().input, std::string(50, '1'));
    EXPECT_EQ(sheet().variableTexts()[0], std::string(50, '1') + "0.0");
    EXPECT_EQ(window->history().redoSteps(), shell::TapeHistory::MAX_STEPS);
    for (std::size_t i = 0; i < total; ++i) redo();
    EXPECT_EQ(visible().input, std::string(total / 2, '1'));
}

// Save is no step: undoing after it takes back the typing before it, and the file
// stays as it was written.
TEST_F(UndoTest, UndoDoesNotUndoSave) {
    start();
    type("12+5");
    const std::string path = tempFile("saved.qor");
    responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Save File As", path);
    command(store::ID_SAVE_AS);
    responder.verifyDone();
    const std::string written = readFile(path);
    ASSERT_FALSE(written.empty());
    undo();
    EXPECT_EQ(visible().input, "+");
    EXPECT_EQ(visible().boxes, std::vector<std::string>{"12"});
    EXPECT_EQ(window->calcFile().currentFileName(), path) << "the name came with the save, not with a step";
    EXPECT_FALSE(sheet().isClean());
    EXPECT_EQ(readFile(path), written);
}

// Each undo and redo keeps the recovery file up to date, as any change does.
TEST_F(UndoTest, UndoKeepsTheRecoveryFileUpToDate) {
    ui.setScreenSize({1024, 768});
    ui.setNonClientHeight(44);
    window = std::make_unique<shell::MainWindow>(ui, shell_test::fixedTime);
    main = window->create();
    window->startRecovery(folder.file(""));
    ui.showWindow(main);
    type("12+5");
    const std::string path = tempFile("saved.qor");
    responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Save File As", path);
    command(store::ID_SAVE_AS);
    ui.advanceTime(store::RECOVERY_DELAY_MS);
    EXPECT_FALSE(window->recovery()->holdsWork()) << "everything is in the file";
    undo();
    ui.advanceTime(store::RECOVERY_DELAY_MS);
    ASSERT_TRUE(window->recovery()->holdsWork());
    EXPECT_EQ(readFile(window->recovery()->recoveryPath()), window->calcFile().fileText());
    redo();
    ui.advanceTime(store::RECOVERY_DELAY_MS);
    EXPECT_EQ(readFile(window->recovery()->recoveryPath()), window->calcFile().fileText());
}

// The Edit menu's keys work in every box; Ctrl+Shift+Z redoes too.
TEST_F(UndoTest, TheUndoKeysWorkInEveryBox) {
    start();
    type("12+5");
    ui.setFocus(topBox());
    EXPECT_TRUE(ui.pressKeys(main, "Ctrl+Z"));
    EXPECT_EQ(visible().input, "+");
    EXPECT_EQ(tape().focus, "input") << "where the typing was";
    EXPECT_TRUE(ui.pressKeys(main, "Ctrl+Y"));
    EXPECT_EQ(visible().input, "+5");
    EXPECT_TRUE(ui.pressKeys(main, "Ctrl+Z"));
    EXPECT_TRUE(ui.pressKeys(main, "Ctrl+Shift+Z"));
    EXPECT_EQ(visible().input, "+5");
    EXPECT_EQ(tape().focus, "box 1") << "where it was when the step was undone";
}

// Enter pops the input's term as a typed "+" would, where it could pop; Ctrl+Enter is
// Clear/Save and Ctrl+L Clear, in any box; Up and Down walk the column and the input.
TEST_F(UndoTest, TheTapesKeys) {
    start();
    type("12");
    EXPECT_TRUE(ui.pressKeys(main, "Enter"));
    EXPECT_EQ(visible().boxes, std::vector<std::string>{"12"});
    EXPECT_EQ(visible().input, "+");
    type("(3");
    ui.pressKeys(main, "Enter");
    EXPECT_EQ(visible().input, "+(3") << "an open parenthesis does not pop";
    type(")");
    ui.pressKeys(main, "Enter");
    type("4");
    EXPECT_EQ(visible().boxes, (std::vector<std::string>{"12", "+(3)"}));
    EXPECT_EQ(visible().input, "+4");

    EXPECT_FALSE(ui.pressKeys(main, "Down")) << "nothing below the input";
    EXPECT_TRUE(ui.pressKeys(main, "Up"));
    EXPECT_EQ(tape().focus, "box 2") << "the newest box";
    EXPECT_EQ(tape().caret, 4);
    ui.pressKeys(main, "Up");
    ui.pressKeys(main, "Up");
    EXPECT_EQ(tape().focus, "box 1") << "the oldest stays";
    ui.pressKeys(main, "Down");
    ui.pressKeys(main, "Down");
    EXPECT_EQ(tape().focus, "input");
    ui.pressKeys(main, "Up");
    ui.pressKeys(main, "Enter");
    EXPECT_EQ(tape().focus, "input") << "Enter in a box goes back to the input";

    ui.setFocus(topBox());
    EXPECT_TRUE(ui.pressKeys(main, "Ctrl+Enter"));
    EXPECT_EQ(window->savedCalcs().count(), 1);
    EXPECT_EQ(visible().input, "19.00");
    EXPECT_TRUE(ui.pressKeys(main, "Ctrl+L"));
    EXPECT_EQ(window->savedCalcs().count(), 2);
    EXPECT_EQ(visible().input, "");
    EXPECT_EQ(visible().boxes, std::vector<std::string>{});
    undo();
    EXPECT_EQ(visible().input, "19.00") << "a key's command is a step";

    // The buttons say which keys are theirs.
    EXPECT_NE(ui.toolTip(controls().clearSaveButton).find("(Ctrl+Enter)"), std::string::npos);
    EXPECT_NE(ui.toolTip(controls().clearButton).find("(Ctrl+L)"), std::string::npos);
}

}  // namespace
