#pragma once
// Starting another program by name, found on PATH, without a shell: the name and arguments go
// to exec as they are, so nothing in them is interpreted.
#include <optional>
#include <string>
#include <vector>

namespace pommeray::platform {

// Starts the program and returns at once; none when it started, else the reason. The child
// is reaped when it ends (through the main loop), so it never lingers as a zombie.
std::optional<std::string> start_program(const std::string& name, const std::vector<std::string>& args = {});

}  // namespace pommeray::platform
