// Running totals: beside every box, the total of the terms from the top down to it.
#include <algorithm>
#include <bit>
#include <string>

#include "sheet/sheet.h"

namespace sheet {

namespace {

constexpr std::uint32_t TOTAL_STYLE =
    ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::ES_AUTOHSCROLL | ui::ES_RIGHT | ui::ES_READONLY;

// Bit for bit: a NaN variable is the same context as the last NaN.
bool sameValues(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::ranges::equal(a, b, [](double l, double r) {
        return std::bit_cast<std::uint64_t>(l) == std::bit_cast<std::uint64_t>(r);
    });
}

std::string totalOf(engine::ExprParser& parser, std::string_view joined, const TotalsContext& c) {
    const auto& v = c.variables;
    const engine::Evaluation e = engine::evaluate(parser, evaluatedPart(joined), c.angle, v[0], v[1], v[2]);
    return formatResult(e.displayedValue(), c.mode).text;
}

}  // namespace

std::vector<std::string> runningTotals(std::span<const std::string> terms, const TotalsContext& context) {
    engine::ExprParser parser;  // no sink: the answer's refresh shows the messages
    std::vector<std::string> totals;
    totals.reserve(terms.size());
    std::string joined;
    for (const std::string& term : terms) {
        appendAssembled(joined, term);
        totals.push_back(totalOf(parser, joined, context));
    }
    return totals;
}

TotalsContext Sheet::totalsContext() const {
    return {state_.angle,
            {lastVariables_[0].value, lastVariables_[1].value, lastVariables_[2].value},
            state_.displayMode};
}

void Sheet::setRunningTotals(bool shown) {
    if (state_.runningTotals == shown) return;
    state_.runningTotals = shown;
    const ui::Rect r = ui_.windowRect(controls_.mainWindow);
    ui_.moveWindow(controls_.mainWindow, {r.x, r.y, windowWidth(), r.h});
    totalsMemo_.known = 0;
    placeTotalBoxes(state_.panelOffset, boxCount());
    nameBoxes();
    updateTotals();
    showModeChecks();
}

// While totals are shown every box has its total box on its row; otherwise none has.
void Sheet::placeTotalBoxes(int p, int n) {
    for (int i = 1; i < MAX_POPUP; ++i) {
        ui::Hwnd& total = state_.totalBoxes[i];
        const bool wanted = state_.runningTotals && i <= n;
        if (!wanted) {
            if (total) ui_.destroyWindow(total);
            total = 0;
            continue;
        }
        const ui::Rect place = SheetLayout::totalBox(p, n, i);
        if (total) {
            ui_.moveWindow(total, place);
        } else {
            total = ui_.createControl(ui::ControlClass::Edit, "", TOTAL_STYLE, place, controls_.mainWindow,
                                      toInt(ID_TOTAL_BOX));
            totalsMemo_.shown[i].clear();
        }
    }
}

void Sheet::updateTotals() {
    if (!state_.runningTotals) return;
    TotalsMemo& memo = totalsMemo_;
    const TotalsContext context = totalsContext();
    if (memo.angle != context.angle || memo.mode != context.mode || !sameValues(memo.variables, context.variables)) {
        memo.known = 0;
        memo.angle = context.angle;
        memo.mode = context.mode;
        memo.variables = context.variables;
    }
    engine::ExprParser parser;
    std::string joined;
    const int n = state_.nextPopup;
    for (int k = 1; k < n; ++k) {
        appendAssembled(joined, state_.termSlots[k]);
        if (k <= memo.known && memo.prefixes[k] == joined) continue;
        memo.prefixes[k] = joined;
        state_.totalTexts[k] = totalOf(parser, joined, context);
        memo.known = std::max(memo.known, k);
    }
    // Box i stands beside slot n - i; only a text that changed is written.
    const SuppressChange quiet(*this);
    for (int i = 1; i < n; ++i) {
        const std::string& text = state_.totalTexts[n - i];
        if (memo.shown[i] == text) continue;
        memo.shown[i] = text;
        ui_.setText(state_.totalBoxes[i], text);
    }
}

}  // namespace sheet
