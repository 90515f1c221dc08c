// One draw of a run: a new ticket in the draw row, the period, every ticked
// group judged and charged, and the draw line in the log. Its results may
// still be on their way to the window when it returns (unless one is a
// first prize): the next step on the user-interface thread shows them first.
#pragma once

void drawOnce();
