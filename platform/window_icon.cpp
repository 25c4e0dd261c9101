/*
 * Copies the first of GTK's default window icons into an RgbaImage of 8-bit RGBA rows without
 * padding, or gives none when there is no icon or it cannot be brought to that form.
 */
#include "platform/window_icon.h"

#include <gtk/gtk.h>

namespace pommeray::platform {

std::optional<RgbaImage> default_window_icon() {
  GList* icons = gtk_window_get_default_icon_list();
  if (icons == nullptr) return std::nullopt;
  auto* pixbuf = GDK_PIXBUF(icons->data);
  // Frees the list cells only: the pixbuf still belongs to GTK, so the code below takes a
  // reference of its own.
  g_list_free(icons);
  // Any layout GdkPixbuf may hold becomes tightly packed RGBA.
  GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(pixbuf) ? GDK_PIXBUF(g_object_ref(pixbuf)) : gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
  if (rgba == nullptr || gdk_pixbuf_get_bits_per_sample(rgba) != 8 || gdk_pixbuf_get_n_channels(rgba) != 4) {
    if (rgba != nullptr) g_object_unref(rgba);
    return std::nullopt;
  }
  RgbaImage image;
  image.width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(rgba));
  image.height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(rgba));
  const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(rgba));
  const guint8* bytes = gdk_pixbuf_read_pixels(rgba);
  image.pixels.reserve(std::size_t{image.width} * image.height * 4);
  // The stride may be longer than a row's pixels: 3 pixels take 12 bytes, and padding after them
  // must stay out of the image.
  for (std::uint32_t row = 0; row < image.height; ++row) {
    const guint8* line = bytes + row * stride;
    image.pixels.insert(image.pixels.end(), line, line + std::size_t{image.width} * 4);
  }
  g_object_unref(rgba);
  return image;
}

}  // namespace pommeray::platform
