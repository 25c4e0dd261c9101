#include "bridge/state.h"

namespace pommeray::bridge {

QuarroState::QuarroState(app::Clock& clock) : wake(clock) {}

}  // namespace pommeray::bridge
