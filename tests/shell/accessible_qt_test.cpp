// The real main window on the Qt back end as Qt's accessibility layer shows it to a
// screen reader: the tree under the window, with the names and descriptions the
// bridges (AT-SPI) read, after real key clicks.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_ui.h"
#include "platform/testing/scripted_responder.h"
#include "shell/main_window.h"

namespace {

// "role name | description" of every object under iface that has a name, in the
// order a screen reader walks them.
void walk(QAccessibleInterface* iface, std::vector<std::string>& out) {
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child) continue;
        const QString name = child->text(QAccessible::Name);
        const QString description = child->text(QAccessible::Description);
        if (!name.isEmpty()) out.push_back((name + (description.isEmpty() ? "" : " | " + description)).toStdString());
        walk(child, out);
    }
}

TEST(QtAccessibleWindow, AScreenReaderWalkingTheWindowMeetsEveryNameAndTheMarksText) {
    ui::QtUi ui;
    ui::ScriptedResponder responder;
    ui.setResponder(&responder);
    auto window = std::make_unique<shell::MainWindow>(ui, [] { return store::LocalTime{2024, 3, 5, 15, 7}; });
    const ui::Hwnd main = window->create();
    ui.showWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ui.widget(main)));
    QTest::keyClicks(ui.widget(window->sheet().controls().inputBox), "12+5-3+4,5");

    std::vector<std::string> heard;
    walk(QAccessible::queryAccessibleInterface(ui.widget(main)), heard);
    const auto has = [&](const std::string& what) {
        for (const std::string& h : heard)
            if (h == what) return true;
        return false;
    };
    const std::string mark = ui.widget(window->sheet().controls().inputBox)->toolTip().toStdString();
    ASSERT_FALSE(mark.empty());
    // A button's tooltip, which names its keys as well, is read after its name.
    const sheet::SheetControls& c = window->sheet().controls();
    const auto tip = [&](ui::Hwnd button) { return " | " + ui.widget(button)->toolTip().toStdString(); };
    for (const std::string& wanted :
         {std::string("Term 1 of 3"), std::string("Term 2 of 3"), std::string("Term 3 of 3"), "Input | " + mark,
          "Clear/Save (Ctrl+Enter)" + tip(c.clearSaveButton), "Clear (Ctrl+L)" + tip(c.clearButton),
          std::string("Degrees")}) {
        EXPECT_TRUE(has(wanted)) << wanted << " is not among what a screen reader meets: "
                                 << ::testing::PrintToString(heard);
    }
    bool answerMarked = false;
    for (const std::string& h : heard) answerMarked = answerMarked || h.starts_with("Answer | ");
    EXPECT_TRUE(answerMarked) << ::testing::PrintToString(heard);

    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
