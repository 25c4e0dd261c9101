#pragma once
// Which computer and program ask the service's Quarro endpoints: the client id (kept in
// quarro-client-id), the machine name and the version, and the three headers that carry them.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/shell_link.h"
#include "bridge/state.h"
#include "platform/http_client.h"

namespace pommeray::bridge {

inline constexpr std::string_view kClientIdFile = "quarro-client-id";

struct QuarroHeaders {
  std::optional<std::string> client;
  std::optional<std::string> machine;
  std::optional<std::string> version;
};

// The cached id, else the one in the data folder, else a new one (saved when it can be).
std::optional<std::string> quarro_client_id(ShellLink& link, QuarroState& state);
std::optional<std::string> load_or_create_client_id(const std::optional<std::filesystem::path>& folder);

// COMPUTERNAME, then HOSTNAME, then the host name (gethostname); the first 64 characters.
// getenv is injectable for tests; hostname answers none when there is none.
using EnvReader = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> machine_name();
std::optional<std::string> machine_name(const EnvReader& getenv, const std::function<std::optional<std::string>()>& hostname);

QuarroHeaders quarro_header_values(const std::optional<std::string>& client_id,
                                   const std::optional<std::string>& machine, std::string_view version);
QuarroHeaders quarro_client_identity(ShellLink& link, QuarroState& state);

// "x-quarro-client", "x-quarro-machine", "x-quarro-version", each only when present.
void add_quarro_headers(platform::HttpRequest& request, const QuarroHeaders& headers);

}  // namespace pommeray::bridge
