/*
 * Plays a queue of expected prompts against the ones the program raises. The expect functions
 * append steps to script_; the three prompt overrides each build a Prompt from their arguments,
 * pass it to take(), record it in prompts_ and answer from the step they get back, or as a
 * dismissal when they get none. next_ divides used steps from waiting ones, and since steps are
 * not erased it only moves forward. The failures are GoogleTest's non-fatal kind, so the code
 * under test carries on after a mismatch.
 */
#include "platform/testing/scripted_responder.h"

#include <gtest/gtest.h>

namespace ui {

namespace {

const char* kindName(ScriptedResponder::Prompt::Kind k) {
    switch (k) {
    case ScriptedResponder::Prompt::Kind::Message: return "message box";
    case ScriptedResponder::Prompt::Kind::FileDialog: return "file dialog";
    case ScriptedResponder::Prompt::Kind::Print: return "print dialog";
    }
    return "?";
}

const char* fileKindName(FileDialogRequest::Kind k) { return k == FileDialogRequest::Kind::Open ? "Open" : "Save"; }

}  // namespace

ScriptedResponder::~ScriptedResponder() { verifyDone(); }

ScriptedResponder& ScriptedResponder::expectMessage(std::string caption, std::optional<std::string> text, int answer,
                                                    std::function<void()> whileOpen) {
    // The nullopt fills flags, so this short form accepts a box with any flags; a test that cares
    // about them passes a MessageExpectation.
    return expectMessage(MessageExpectation{std::move(caption), std::move(text), answer, std::nullopt,
                                            std::move(whileOpen)});
}

ScriptedResponder& ScriptedResponder::expectMessage(MessageExpectation expectation) {
    Step s;
    s.kind = Prompt::Kind::Message;
    s.message = std::move(expectation);
    script_.push_back(std::move(s));
    return *this;
}

ScriptedResponder& ScriptedResponder::expectFileDialog(FileDialogRequest::Kind kind, std::string title,
                                                       std::optional<std::string> answer,
                                                       std::function<void(const FileDialogRequest&)> check) {
    Step s;
    s.kind = Prompt::Kind::FileDialog;
    s.fileKind = kind;
    s.fileTitle = std::move(title);
    s.fileAnswer = std::move(answer);
    s.fileCheck = std::move(check);
    script_.push_back(std::move(s));
    return *this;
}

ScriptedResponder& ScriptedResponder::expectPrint(std::optional<PrintTarget> answer) {
    Step s;
    s.kind = Prompt::Kind::Print;
    s.printAnswer = std::move(answer);
    script_.push_back(std::move(s));
    return *this;
}

std::vector<std::string> ScriptedResponder::messageLines() const {
    std::vector<std::string> out;
    for (const Prompt& p : prompts_)
        if (p.kind == Prompt::Kind::Message) out.push_back(p.caption + ": " + p.text);
    return out;
}

std::string ScriptedResponder::describe(const Prompt& p) {
    std::string d = kindName(p.kind);
    switch (p.kind) {
    case Prompt::Kind::Message:
        d += " caption \"" + p.caption + "\" text \"" + p.text + "\" flags " + std::to_string(p.flags);
        break;
    case Prompt::Kind::FileDialog:
        d += std::string(" ") + fileKindName(p.request.kind) + " titled \"" + p.request.title + "\"";
        break;
    case Prompt::Kind::Print: d += " for window " + std::to_string(p.owner); break;
    }
    return d;
}

std::string ScriptedResponder::describe(const Step& s) {
    std::string d = kindName(s.kind);
    switch (s.kind) {
    case Prompt::Kind::Message:
        d += " caption \"" + s.message.caption + "\" text " +
             (s.message.text ? "\"" + *s.message.text + "\"" : std::string("(any)"));
        if (s.message.flags) d += " flags " + std::to_string(*s.message.flags);
        break;
    case Prompt::Kind::FileDialog:
        d += std::string(" ") + fileKindName(s.fileKind) + " titled \"" + s.fileTitle + "\"";
        break;
    // A print step holds nothing but its answer, so its kind says all that was expected.
    case Prompt::Kind::Print: break;
    }
    return d;
}

// A mismatch leaves next_ alone, so the same step is tried against the next prompt. With A then B
// scripted, asking for B first fails and leaves both waiting; A and then B can still match. The
// pointer returned leads into script_ and dies when an expect call makes the vector reallocate.
const ScriptedResponder::Step* ScriptedResponder::take(const Prompt& p) {
    if (next_ >= script_.size()) {
        ADD_FAILURE() << "Unexpected " << describe(p);
        return nullptr;
    }
    const Step& s = script_[next_];
    // For a print dialog the kind is the whole test: the owner is recorded and described but not
    // compared.
    bool match = s.kind == p.kind;
    if (match && s.kind == Prompt::Kind::Message) {
        match = s.message.caption == p.caption && (!s.message.text || *s.message.text == p.text) &&
                (!s.message.flags || *s.message.flags == p.flags);
    } else if (match && s.kind == Prompt::Kind::FileDialog) {
        match = s.fileKind == p.request.kind && s.fileTitle == p.request.title;
    }
    if (!match) {
        ADD_FAILURE() << "Expected " << describe(s) << "\n  but was asked " << describe(p);
        return nullptr;
    }
    ++next_;
    return &s;
}

int ScriptedResponder::messageBox(std::string_view text, std::string_view caption, std::uint32_t flags) {
    Prompt p;
    p.kind = Prompt::Kind::Message;
    p.caption = std::string(caption);
    p.text = std::string(text);
    p.flags = flags;
    const Step* s = take(p);
    p.expected = s != nullptr;
    // Recorded before whileOpen runs, so the callback finds this box in prompts(), and any prompt
    // it raises is listed after it.
    prompts_.push_back(p);
    if (!s) return dismissAnswer(flags);
    // Copy what is needed: whileOpen may add to the script.
    const int answer = s->message.answer;
    std::function<void()> whileOpen = s->message.whileOpen;
    // The step is already used here, so a box raised inside the callback is matched against the
    // following step, although this one has not answered yet.
    if (whileOpen) whileOpen();
    return answer;
}

std::optional<std::string> ScriptedResponder::fileDialog(const FileDialogRequest& request) {
    Prompt p;
    p.kind = Prompt::Kind::FileDialog;
    p.caption = request.title;
    p.request = request;
    const Step* s = take(p);
    p.expected = s != nullptr;
    prompts_.push_back(p);
    if (!s) return std::nullopt;
    std::optional<std::string> answer = s->fileAnswer;
    std::function<void(const FileDialogRequest&)> check = s->fileCheck;
    // Runs only once kind and title have matched; its findings do not alter the answer.
    if (check) check(request);
    return answer;
}

std::optional<PrintTarget> ScriptedResponder::printDialog(Hwnd owner) {
    Prompt p;
    p.kind = Prompt::Kind::Print;
    p.owner = owner;
    const Step* s = take(p);
    p.expected = s != nullptr;
    prompts_.push_back(p);
    if (!s) return std::nullopt;
    // No callback has run since take(), so the step is still in place and can be read directly.
    return s->printAnswer;
}

void ScriptedResponder::verifyDone() {
    // Advancing next_ itself brings pending() to 0, so the destructor does not report the same
    // steps again. With three steps and one used, this adds two failures and leaves next_ at 3.
    for (; next_ < script_.size(); ++next_) ADD_FAILURE() << "Expected but never asked: " << describe(script_[next_]);
}

}  // namespace ui
