// A backend file that reaches into the runtime: refused, while the services
// header and the table pass.
#include "platform/platform.h"
#include "table/controls.h"
#include "window/control_model.h"
