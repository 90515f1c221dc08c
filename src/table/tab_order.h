// The order in which Tab walks the controls: the order a user reads the
// window in, from the draw button at the top left to the log and, when the
// panel shows, its download button. The table order stays what it is for
// stacking and tag lookup; this is data of its own beside it, which every
// backend reads. Shift+Tab walks it backwards, and the first control in it
// that can take the focus has it when the window opens.
#pragma once

#include "table/controls.h"

#include <array>

// clang-format off
inline constexpr std::array<ControlId, 53> TabOrder{
    按钮1开奖, 编辑框1开奖, 按钮1停止, 按钮1随机生成,
    编辑框1预选1, 编辑框1预选2, 编辑框1预选3, 编辑框1预选4, 编辑框1预选5, 编辑框1预选6, 编辑框1预选7, 选择框1,
    编辑框2预选1, 编辑框2预选2, 编辑框2预选3, 编辑框2预选4, 编辑框2预选5, 编辑框2预选6, 编辑框2预选7, 选择框2,
    编辑框3预选1, 编辑框3预选2, 编辑框3预选3, 编辑框3预选4, 编辑框3预选5, 编辑框3预选6, 编辑框3预选7, 选择框3,
    编辑框4预选1, 编辑框4预选2, 编辑框4预选3, 编辑框4预选4, 编辑框4预选5, 编辑框4预选6, 编辑框4预选7, 选择框4,
    编辑框5预选1, 编辑框5预选2, 编辑框5预选3, 编辑框5预选4, 编辑框5预选5, 编辑框5预选6, 编辑框5预选7, 选择框5,
    编辑框1中奖1, 编辑框1中奖2, 编辑框1中奖3, 编辑框1中奖4, 编辑框1中奖5, 编辑框1中奖6, 编辑框1中奖7,
    编辑框1输出,
    按钮6,
};
// clang-format on

// The control after (forward) or before `from` in the tab order, going round
// the end, for which canFocus holds; `from` itself when no other can. A
// control outside the order starts the walk from its beginning (forward) or
// end (backward).
template <typename CanFocus>
ControlId nextInTabOrder(ControlId from, bool forward, const CanFocus& canFocus)
{
    constexpr int count = static_cast<int>(TabOrder.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (TabOrder[static_cast<std::size_t>(i)] == from)
            at = i;
    if (at < 0)
        at = forward ? count - 1 : 0;
    for (int step = 1; step <= count; ++step) {
        const int i = ((at + (forward ? step : -step)) % count + count) % count;
        const ControlId candidate = TabOrder[static_cast<std::size_t>(i)];
        if (candidate != from && canFocus(candidate))
            return candidate;
    }
    return from;
}

// Whether Tab may move to id, given what shows: while the download panel
// shows it covers the rest of the window, so only what lies in the panel
// can take the focus (a control beneath it would take it out of sight).
template <typename IsShown>
bool tabReaches(ControlId id, const IsShown& shown)
{
    if (!shown(id))
        return false;
    return id == 外形框2 || controlSpec(id).container == 外形框2 || !shown(外形框2);
}

// The control that has the focus when the window opens: the first of the
// tab order that shows (the draw button), or the download button when its
// panel shows, since the panel then covers the rest.
template <typename IsShown>
ControlId focusAtStart(const IsShown& shown)
{
    if (shown(外形框2) && shown(按钮6))
        return 按钮6;
    return nextInTabOrder(TabOrder.back(), true, shown);
}
