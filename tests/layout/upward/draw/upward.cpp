// A draw/ file that reaches up into app/: scripts/check_includes.sh refuses
// the first include and lets the second pass.
#include "app/startup.h"
#include "window/control_model.h"
