#pragma once
// The box shown at start when the web runtime is missing.

namespace pommeray::platform {

inline constexpr const char* kRuntimeMissingTitle = "Vantrelle";
inline constexpr const char* kRuntimeMissingText =
    "Vantrelle needs Microsoft Edge WebView2. It comes with Windows 11 and almost every Windows 10 "
    "computer, but it's missing here.\n\nClick OK to download it from Microsoft, run the file, then start "
    "Vantrelle again.";

// A modal warning box with no parent, OK and Cancel. Returns true when the user pressed OK.
// GTK must be initialised. Test builds answer by themselves once the box is on screen when
// POMMERAY_TEST_BOX_ANSWER is "ok" or "cancel", after writing "[window] message box shown: {title}".
bool show_runtime_missing_box();

}  // namespace pommeray::platform
