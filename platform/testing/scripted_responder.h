// A responder for tests: answers each prompt from a script, in order, and records
// every prompt it was shown.
//
// A prompt that the script does not expect next (or that differs from what it
// expects) fails the running test with a description of what was asked and is
// answered as if dismissed (Cancel, or OK for an OK-only box; no file; no
// printer), so nothing waits for a person. Expectations left unused when the
// responder is destroyed, or at verifyDone(), fail the test too.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_ops.h"

namespace ui {

class ScriptedResponder : public Responder {
public:
    // Matches any text of a message box.
    static constexpr std::nullopt_t anyText = std::nullopt;

    struct Prompt {
        enum class Kind { Message, FileDialog, Print } kind = Kind::Message;
        std::string caption;  // message box caption, or the file dialog's title
        std::string text;     // message box text
        std::uint32_t flags = 0;
        FileDialogRequest request;  // file dialogs
        Hwnd owner = 0;             // print dialogs
        bool expected = false;      // answered from the script
    };

    struct MessageExpectation {
        std::string caption;
        std::optional<std::string> text;      // nothing: any text
        int answer = IDOK;
        std::optional<std::uint32_t> flags;   // nothing: any flags
        // Runs while the box is open, before it answers: what a person does
        // in other windows meanwhile (the boxes have no owner).
        std::function<void()> whileOpen;
    };

    ScriptedResponder() = default;
    ScriptedResponder(const ScriptedResponder&) = delete;
    ScriptedResponder& operator=(const ScriptedResponder&) = delete;
    ~ScriptedResponder() override;

    ScriptedResponder& expectMessage(std::string caption, std::optional<std::string> text, int answer = IDOK,
                                     std::function<void()> whileOpen = {});
    ScriptedResponder& expectMessage(MessageExpectation expectation);
    // A file dialog of this kind and title; the answer is the chosen path, or
    // nothing for Cancel. check, when given, looks at the whole request.
    ScriptedResponder& expectFileDialog(FileDialogRequest::Kind kind, std::string title,
                                        std::optional<std::string> answer,
                                        std::function<void(const FileDialogRequest&)> check = {});
    // The print dialog; the chosen target, or nothing for Cancel.
    ScriptedResponder& expectPrint(std::optional<PrintTarget> answer);

    // Every prompt shown so far, expected or not, in order.
    const std::vector<Prompt>& prompts() const { return prompts_; }
    // Only the message boxes, as "Caption: text" lines.
    std::vector<std::string> messageLines() const;
    // How many expectations are still waiting.
    int pending() const { return static_cast<int>(script_.size() - next_); }
    // Fails the test for each expectation not yet used, and forgets them.
    void verifyDone();

    int messageBox(std::string_view text, std::string_view caption, std::uint32_t flags) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    std::optional<PrintTarget> printDialog(Hwnd owner) override;

private:
    struct Step {
        Prompt::Kind kind = Prompt::Kind::Message;
        MessageExpectation message;
        FileDialogRequest::Kind fileKind = FileDialogRequest::Kind::Open;
        std::string fileTitle;
        std::optional<std::string> fileAnswer;
        std::function<void(const FileDialogRequest&)> fileCheck;
        std::optional<PrintTarget> printAnswer;
    };
    static std::string describe(const Prompt& p);
    static std::string describe(const Step& s);
    // The next step when it matches p; otherwise the test fails and it is null.
    const Step* take(const Prompt& p);

    std::vector<Step> script_;
    std::size_t next_ = 0;
    std::vector<Prompt> prompts_;
};

}  // namespace ui
