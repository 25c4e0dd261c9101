#pragma once
// The main window's menu bar: File, Documents, View and Help.
#include <string_view>

#include "app/state.h"
#include "platform/app_handle.h"
#include "platform/window_menu.h"

namespace pommeray::app {

// The menu, built once; it never changes afterwards.
platform::MenuBar build_app_menu();

// A chosen item, by id; ids it does not know are ignored. Main thread.
void handle_app_menu(platform::AppHandle& app, AppState& state, std::string_view id);

}  // namespace pommeray::app
