#include "platform/page_scripts.h"

namespace pommeray::platform {
#include "page_scripts.inc"
}  // namespace pommeray::platform
