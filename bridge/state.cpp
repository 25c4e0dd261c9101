#include "bridge/state.h"

namespace pommeray::bridge {

QuarroState::QuarroState(base::Clock& clock) : wake(clock) {}

}  // namespace pommeray::bridge
