// Writes what installs the program like a desktop program: its icons, drawn from the window's
// own icon, and its desktop entry, whose Exec names the installed program.
//   write_desktop_files icons FOLDER    FOLDER/{N}x{N}/apps/{identifier}.png
//   write_desktop_files entry FILE PROGRAM
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/app_config.h"
#include "config/icon.h"
#include "platform/autostart_entry.h"

namespace {

using namespace pommeray;

constexpr int kSizes[] = {16, 32, 64, 128, 256};

int fail(const std::string& message) {
  std::fprintf(stderr, "write_desktop_files: %s\n", message.c_str());
  return 1;
}

// Stops at the first size that cannot be written; the icons saved before it stay. Folder creation
// reports failure by throwing, not through fail.
int write_icons(const std::filesystem::path& folder) {
  // The pixbuf below borrows these pixels and has no function to free them, so they must outlive
  // it; static storage sees to that.
  static const config::WindowIcon icon = config::draw_icon();
  GdkPixbuf* drawn = gdk_pixbuf_new_from_data(icon.data(), GDK_COLORSPACE_RGB, TRUE, 8, config::kIconSize,
                                              config::kIconSize, config::kIconSize * 4, nullptr, nullptr);
  for (const int size : kSizes) {
    // Whole multiples keep the drawing's pixels sharp; smaller is averaged.
    GdkPixbuf* scaled =
        gdk_pixbuf_scale_simple(drawn, size, size, size < config::kIconSize ? GDK_INTERP_BILINEAR : GDK_INTERP_NEAREST);
    const auto file = folder / (std::to_string(size) + "x" + std::to_string(size)) / "apps" /
                      (std::string(config::kIdentifier) + ".png");
    std::filesystem::create_directories(file.parent_path());
    GError* error = nullptr;
    const bool saved = gdk_pixbuf_save(scaled, file.c_str(), "png", &error, nullptr);
    // Released before the result is checked, so both outcomes free it.
    g_object_unref(scaled);
    if (!saved) {
      std::string message = error != nullptr ? error->message : "unknown error";
      g_clear_error(&error);
      g_object_unref(drawn);
      return fail("could not write " + file.string() + ": " + message);
    }
  }
  g_object_unref(drawn);
  return 0;
}

int write_entry(const std::filesystem::path& file, const std::string& program) {
  GKeyFile* keys = g_key_file_new();
  const char* group = G_KEY_FILE_DESKTOP_GROUP;
  const std::string identifier(config::kIdentifier);
  g_key_file_set_string(keys, group, G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
  g_key_file_set_string(keys, group, G_KEY_FILE_DESKTOP_KEY_NAME, "Vantrelle");
  g_key_file_set_string(keys, group, G_KEY_FILE_DESKTOP_KEY_COMMENT, std::string(config::kDescription).c_str());
  // Exec is split into arguments by the desktop, so the path is quoted for that first;
  // g_key_file_set_string then adds the key file's own escaping.
  g_key_file_set_string(keys, group, G_KEY_FILE_DESKTOP_KEY_EXEC, platform::quote_exec_argument(program).c_str());
  // An icon name without folder or extension, which the desktop looks up in its icon theme; it
  // must match the file name write_icons uses.
  g_key_file_set_string(keys, group, G_KEY_FILE_DESKTOP_KEY_ICON, identifier.c_str());
  g_key_file_set_boolean(keys, group, G_KEY_FILE_DESKTOP_KEY_TERMINAL, FALSE);
  g_key_file_set_string(keys, group, G_KEY_FILE_DESKTOP_KEY_CATEGORIES, "Office;");
  gsize length = 0;
  // The text is a separate allocation, so it outlives the key file and is freed with g_free after
  // writing.
  gchar* data = g_key_file_to_data(keys, &length, nullptr);
  g_key_file_free(keys);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(length));
  g_free(data);
  // Closing flushes the buffer, so a full disk shows in the check below; a file that never opened
  // is caught there too.
  out.close();
  if (!out) return fail("could not write " + file.string());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // The counts include the program name and the mode, so a missing or extra argument falls through
  // to the usage message and status 1.
  if (mode == "icons" && argc == 3) return write_icons(argv[2]);
  if (mode == "entry" && argc == 4) return write_entry(argv[2], argv[3]);
  return fail("usage: write_desktop_files icons FOLDER | entry FILE PROGRAM");
}
