# The platform utilities' sources, relative to platform/.
set(POMMERAY_PLATFORM_UTIL_SOURCES
  atomic_file.cpp
  known_folders.cpp
  opener.cpp
  window_state.cpp
  runtime_probe.cpp
  message_box.cpp
)
