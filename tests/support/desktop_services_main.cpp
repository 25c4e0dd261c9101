// The desktop's notification server and file manager for the end-to-end tests: owns
// org.freedesktop.Notifications and org.freedesktop.FileManager1 on the session bus of its
// environment, writes "ready" once it owns both, then one line per call it gets:
//   notify<TAB>{summary}<TAB>{body}
//   show<TAB>{uri}
// and leaves the bus when its standard input closes.
#include <gio/gio.h>

#include <cstdio>
#include <string>

#include "tests/support/until_input_ends.h"

namespace {

// Plays two desktop services with fixed replies and prints what they were asked, so a test can
// follow the calls through standard output. main registers both objects before it requests their
// names, so whoever sees a name owned also finds its object. From then on on_call handles the
// calls of both interfaces while main sits in run_until_input_ends. GDBus checks arguments against
// this XML before it calls on_call, which can therefore unpack them without testing their types.
constexpr const char* kInterfaces = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
    <method name="ShowFolders"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>)";

// Names acquired so far; "ready" is printed when the second one arrives, in whichever order they
// come.
int owned = 0;
guint next_id = 1;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  // Into a pipe, stdout is buffered in blocks, and a test waiting for the line would not see it
  // until much later.
  std::fflush(stdout);
}

// Every branch has to answer the invocation, or the caller would wait until its call times out.
void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  const std::string name = method;
  if (name == "GetCapabilities") {
    const gchar* caps[] = {"body", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
  } else if (name == "Notify") {
    const gchar* summary = nullptr;
    const gchar* body = nullptr;
    // Arguments count from 0, so 3 and 4 are the fourth and fifth: summary and body. "&s" lends a
    // pointer into parameters, so nothing is freed here.
    g_variant_get_child(parameters, 3, "&s", &summary);
    g_variant_get_child(parameters, 4, "&s", &body);
    say(std::string("notify\t") + summary + "\t" + body);
    // The line is printed before the reply, so a caller that has its id can rely on the line being
    // out. Ids count up from 1.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", next_id++));
  } else if (name == "GetServerInformation") {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "test", "pommeray", "1", "1.2"));
  } else if (name == "ShowItems" || name == "ShowFolders") {
    GVariantIter* uris = nullptr;
    // "as" allocates the iterator, which is freed below; the strings it yields are borrowed.
    g_variant_get_child(parameters, 0, "as", &uris);
    const gchar* uri = nullptr;
    while (g_variant_iter_next(uris, "&s", &uri)) say((name == "ShowItems" ? "show\t" : "folder\t") + std::string(uri));
    g_variant_iter_free(uris);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else {
    // CloseNotification ends here; it has no out arguments, so a null value makes a valid empty
    // reply.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
  (void)interface;
}

}  // namespace

int main() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    std::fprintf(stderr, "no session bus: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaces, nullptr);
  static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
  // The index follows the order in the XML: 0 is the notifications interface, 1 the file manager.
  g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", node->interfaces[0], &vtable, nullptr,
                                    nullptr, nullptr);
  g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[1], &vtable, nullptr,
                                    nullptr, nullptr);
  auto acquired = [](GDBusConnection*, const gchar*, gpointer) {
    if (++owned == 2) say("ready");
  };
  // Without both names "ready" is never printed; this line on stderr tells which one was missing.
  auto lost = [](GDBusConnection*, const gchar* name, gpointer) { std::fprintf(stderr, "could not own %s\n", name); };
  g_bus_own_name_on_connection(bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE, acquired, lost,
                               nullptr, nullptr);
  g_bus_own_name_on_connection(bus, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE, acquired, lost,
                               nullptr, nullptr);
  // Blocks until the input closes; the process then exits, which drops the connection and with it
  // both names.
  run_until_input_ends();
  return 0;
}
