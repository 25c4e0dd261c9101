/*
 * Shows GTK dialogs without holding the caller: each call puts its dialog up and returns, and the
 * choosers' answers reach the done callback from a later turn of the main loop. The callback is
 * moved to the heap and owned by the dialog's signal connection. The response handler reads the
 * answer while the chooser is alive, moves the callback out, drops the dialog and only then calls
 * it. Messages and the folder picker ask parent_ for their owner window each time they are shown,
 * so the owner may change or be absent between calls.
 */
#include "platform/native_dialogs.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string_view>
#include <memory>
#include <string>

#include "base/log.h"

namespace pommeray::platform {
namespace {

using Done = std::function<void(FolderAnswer)>;

// Anything but ACCEPT, closing the window included, is a cancel. A chosen place without a local
// path, such as some network locations, gives no path from GIO and is answered as unusable rather
// than cancelled, so the user can be told why.
FolderAnswer answer_of(GtkFileChooser* chooser, int response) {
  if (response != GTK_RESPONSE_ACCEPT) return FolderCancelled{};
  GFile* file = gtk_file_chooser_get_file(chooser);
  char* path = file != nullptr ? g_file_get_path(file) : nullptr;
  if (file != nullptr) g_object_unref(file);
  if (path == nullptr) return FolderUnusable{kNotAFileSystemFolder};
  // The path is turned into UTF-8 for display here, while save_answer_of keeps the bytes as GIO
  // gives them.
  char* shown = g_filename_display_name(path);
  FolderChosen chosen{shown};
  g_free(shown);
  g_free(path);
  return chosen;
}

void on_folder_response(GtkNativeDialog* dialog, int response, gpointer data) {
  // Once only: the closure's data (and with it done) goes with the dialog below.
  auto* done = static_cast<Done*>(data);
  FolderAnswer answer = answer_of(GTK_FILE_CHOOSER(dialog), response);
  // The callback has to leave the closure's storage before the unref, which may free it. Calling
  // it last also lets it open another dialog while this one is already released.
  Done call = std::move(*done);
  *done = nullptr;
  g_object_unref(dialog);
  // GTK's C code calls this handler, and a C++ exception must not unwind through C frames, so
  // whatever the callback throws ends here as a log line.
  try {
    if (call) call(std::move(answer));
  } catch (const std::exception& e) {
    base::log_line(std::string("[window] the folder picker's answer could not be handled: ") + e.what());
  } catch (...) {
    base::log_line("[window] the folder picker's answer could not be handled");
  }
}

using SaveDone = std::function<void(SaveAnswer)>;

SaveAnswer save_answer_of(GtkFileChooser* chooser, int response) {
  if (response != GTK_RESPONSE_ACCEPT) return SaveCancelled{};
  GFile* file = gtk_file_chooser_get_file(chooser);
  char* path = file != nullptr ? g_file_get_path(file) : nullptr;
  if (file != nullptr) g_object_unref(file);
  if (path == nullptr) return SaveUnusable{kNotAFileSystemFile};
  SaveChosen chosen{std::filesystem::path(path)};
  g_free(path);
  return chosen;
}

// Shared by the real dialog and the test answer, so both handle an empty callback and a throwing
// one alike.
void run_save_done(SaveDone call, SaveAnswer answer) {
  try {
    if (call) call(std::move(answer));
  } catch (const std::exception& e) {
    base::log_line(std::string("[window] the save dialog's answer could not be handled: ") + e.what());
  } catch (...) {
    base::log_line("[window] the save dialog's answer could not be handled");
  }
}

// Same order as on_folder_response: read the answer, take the callback, release the dialog, then
// call.
void on_save_response(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* done = static_cast<SaveDone*>(data);
  SaveAnswer answer = save_answer_of(GTK_FILE_CHOOSER(dialog), response);
  SaveDone call = std::move(*done);
  *done = nullptr;
  g_object_unref(dialog);
  run_save_done(std::move(call), std::move(answer));
}

#ifdef POMMERAY_TEST_HOOKS
// Answers from the environment, on a later turn of the main loop as a real dialog would.
bool answer_save_from_environment(SaveDone& done) {
  // Without the variable, done is left untouched, and the caller goes on to give it to the real
  // dialog.
  const char* answer = std::getenv("POMMERAY_TEST_SAVE_ANSWER");
  if (answer == nullptr) return false;
  // "cancel" gives SaveCancelled; "/tmp/report.csv" gives SaveChosen with that path, which is not
  // checked for existence.
  SaveAnswer given = std::string_view(answer) == "cancel" ? SaveAnswer(SaveCancelled{})
                                                          : SaveAnswer(SaveChosen{std::filesystem::path(answer)});
  struct Pending {
    SaveDone done;
    SaveAnswer answer;
  };
  // The idle source owns Pending. Its destroy function deletes it after the callback has run, or
  // when the source is removed without running.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        auto* pending = static_cast<Pending*>(data);
        run_save_done(std::move(pending->done), std::move(pending->answer));
        return G_SOURCE_REMOVE;
      },
      new Pending{std::move(done), std::move(given)}, [](gpointer data) { delete static_cast<Pending*>(data); });
  base::log_line("[window] save dialog answered by the test environment");
  return true;
}
#endif

}  // namespace

// Returns at once, since no nested loop is run. The box is not modal; it goes when the user
// answers, or with its parent if it has one.
void NativeDialogs::show_message(const std::string& title, const std::string& text) {
  GtkWindow* parent = parent_ ? parent_() : nullptr;
  GtkWidget* dialog = gtk_message_dialog_new(parent, parent != nullptr ? GTK_DIALOG_DESTROY_WITH_PARENT
                                                                        : static_cast<GtkDialogFlags>(0),
                                             GTK_MESSAGE_INFO, GTK_BUTTONS_OK, nullptr);
  // The text as data, never as a format or markup.
  g_object_set(dialog, "text", text.c_str(), nullptr);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  // gtk_widget_destroy fits as the handler because the dialog is the signal's first argument; the
  // response is ignored.
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
  base::log_line("[window] message shown: " + title);
}

void NativeDialogs::choose_folder(const std::string& title, const std::optional<std::filesystem::path>& start,
                                  std::function<void(FolderAnswer)> done) {
  GtkWindow* parent = parent_ ? parent_() : nullptr;
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  // Modal only with a parent, as there is no window to block otherwise.
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), parent != nullptr);
  // A starting folder that is not there leaves the picker where it would start anyway.
  if (start) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start->c_str());
  // The connection's destroy function frees the callback when the dialog goes, so it is not leaked
  // if no response ever comes.
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_folder_response), new Done(std::move(done)),
                        +[](gpointer data, GClosure*) { delete static_cast<Done*>(data); }, G_CONNECT_DEFAULT);
  // Our reference keeps the dialog until it answers.
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  base::log_line("[window] folder picker shown: " + title);
}

}  // namespace pommeray::platform

namespace pommeray::platform {

void NativeDialogs::choose_save_path(const SaveRequest& request, std::function<void(SaveAnswer)> done) {
#ifdef POMMERAY_TEST_HOOKS
  // True means the callback has been moved away, so nothing below may use it.
  if (answer_save_from_environment(done)) return;
#endif
  // No title and no owner window: the dialog stands for the download, not for a window.
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // GTK asks before an existing file is chosen, so an accepted path may name a file that is to be
  // replaced.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (request.start) gtk_file_chooser_set_current_folder(chooser, request.start->c_str());
  gtk_file_chooser_set_current_name(chooser, request.name.c_str());
  if (request.filter) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, request.filter->label.c_str());
    // The extension comes without its dot: "csv" gives the pattern "*.csv". The filter narrows
    // what is listed and does not add an extension to a typed name.
    gtk_file_filter_add_pattern(filter, ("*." + request.filter->extension).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_save_response), new SaveDone(std::move(done)),
                        +[](gpointer data, GClosure*) { delete static_cast<SaveDone*>(data); }, G_CONNECT_DEFAULT);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  base::log_line("[window] save dialog shown");
}

}  // namespace pommeray::platform
