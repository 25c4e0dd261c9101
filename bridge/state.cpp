#include "bridge/state.h"

namespace pommeray::bridge {

QuarroState::QuarroState(base::Clock& clock_) : clock(clock_), wake(clock_) {}

}  // namespace pommeray::bridge
