#pragma once
// The bridge script (the Quarro webview's initialization script) and the three driving
// scripts the desktop side runs in Quarro's page, compiled in from bridge/scripts/, with the
// app host and the GraphQL endpoint (config/app_config.h) written into them.
#include <string>

namespace pommeray::bridge {

std::string bridge_script();
std::string status_script();
// Holds the jobs marker (kJobsMarker) where run's argument goes: see start_script_for.
std::string start_script();
std::string take_script();

}  // namespace pommeray::bridge
