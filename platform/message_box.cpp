/*
 * Asks one question at start in a modal GTK box and turns the reply into a bool. The box runs its
 * own nested main loop, so the caller is held there until a button is pressed or the window
 * closes. With the test hooks built in, handlers connected before that loop starts press the
 * button instead: the map event logs the title, then an idle callback sends the response.
 */
#include "platform/message_box.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <cstdlib>
#include <cstring>

#include "base/log.h"

namespace pommeray::platform {
namespace {

#ifdef POMMERAY_TEST_HOOKS
gboolean answer_later(gpointer data) {
  auto* dialog = static_cast<GtkDialog*>(data);
  gtk_dialog_response(dialog, GPOINTER_TO_INT(g_object_get_data(G_OBJECT(dialog), "pommeray-test-answer")));
  return G_SOURCE_REMOVE;
}

gboolean on_mapped(GtkWidget* dialog, GdkEvent*, gpointer) {
  base::log_line(std::string("[window] message box shown: ") + gtk_window_get_title(GTK_WINDOW(dialog)));
  std::fflush(stderr);
  // Answered from an idle callback, so the map event is fully handled before the response ends the
  // dialog's loop.
  g_idle_add(answer_later, dialog);
  return FALSE;
}

// Must run before gtk_dialog_run, or the map event could be missed. An unset or unknown answer
// leaves the box to the user.
void answer_when_shown(GtkWidget* dialog) {
  const char* answer = std::getenv("POMMERAY_TEST_BOX_ANSWER");
  if (answer == nullptr) return;
  int response = 0;
  if (std::strcmp(answer, "ok") == 0)
    response = GTK_RESPONSE_OK;
  else if (std::strcmp(answer, "cancel") == 0)
    response = GTK_RESPONSE_CANCEL;
  else
    return;
  g_object_set_data(G_OBJECT(dialog), "pommeray-test-answer", GINT_TO_POINTER(response));
  g_signal_connect(dialog, "map-event", G_CALLBACK(on_mapped), nullptr);
}
#endif

}  // namespace

bool show_runtime_missing_box() {
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK_CANCEL, nullptr);
  // Markup with the text escaped: plain weight, the text exactly as written.
  char* escaped = g_markup_escape_text(kRuntimeMissingText, -1);
  gtk_message_dialog_set_markup(GTK_MESSAGE_DIALOG(dialog), escaped);
  g_free(escaped);
  gtk_window_set_title(GTK_WINDOW(dialog), kRuntimeMissingTitle);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
#ifdef POMMERAY_TEST_HOOKS
  answer_when_shown(dialog);
#endif
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  // Closing the window gives GTK_RESPONSE_DELETE_EVENT, which counts as Cancel here.
  return response == GTK_RESPONSE_OK;
}

}  // namespace pommeray::platform
