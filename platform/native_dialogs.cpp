#include "platform/native_dialogs.h"

#include <exception>
#include <memory>
#include <string>

#include "base/log.h"

namespace pommeray::platform {
namespace {

using Done = std::function<void(FolderAnswer)>;

FolderAnswer answer_of(GtkFileChooser* chooser, int response) {
  if (response != GTK_RESPONSE_ACCEPT) return FolderCancelled{};
  GFile* file = gtk_file_chooser_get_file(chooser);
  char* path = file != nullptr ? g_file_get_path(file) : nullptr;
  if (file != nullptr) g_object_unref(file);
  if (path == nullptr) return FolderUnusable{kNotAFileSystemFolder};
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
  Done call = std::move(*done);
  *done = nullptr;
  g_object_unref(dialog);
  try {
    if (call) call(std::move(answer));
  } catch (const std::exception& e) {
    base::log_line(std::string("[window] the folder picker's answer could not be handled: ") + e.what());
  } catch (...) {
    base::log_line("[window] the folder picker's answer could not be handled");
  }
}

}  // namespace

void NativeDialogs::show_message(const std::string& title, const std::string& text) {
  GtkWindow* parent = parent_ ? parent_() : nullptr;
  GtkWidget* dialog = gtk_message_dialog_new(parent, parent != nullptr ? GTK_DIALOG_DESTROY_WITH_PARENT
                                                                        : static_cast<GtkDialogFlags>(0),
                                             GTK_MESSAGE_INFO, GTK_BUTTONS_OK, nullptr);
  // The text as data, never as a format or markup.
  g_object_set(dialog, "text", text.c_str(), nullptr);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
  base::log_line("[window] message shown: " + title);
}

void NativeDialogs::choose_folder(const std::string& title, const std::optional<std::filesystem::path>& start,
                                  std::function<void(FolderAnswer)> done) {
  GtkWindow* parent = parent_ ? parent_() : nullptr;
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), parent != nullptr);
  // A starting folder that is not there leaves the picker where it would start anyway.
  if (start) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start->c_str());
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_folder_response), new Done(std::move(done)),
                        +[](gpointer data, GClosure*) { delete static_cast<Done*>(data); }, G_CONNECT_DEFAULT);
  // Our reference keeps the dialog until it answers.
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  base::log_line("[window] folder picker shown: " + title);
}

}  // namespace pommeray::platform
