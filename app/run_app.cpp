#include "app/run_app.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "base/log.h"
#include "app/dispatch.h"
#include "app/session.h"
#include "app/settings.h"
#include "app/setup.h"
#include "app/state.h"
#include "config/app_config.h"
#include "config/context.h"
#include "platform/gpu_rendering.h"
#include "platform/known_folders.h"
#include "platform/main_thread.h"
#include "platform/message_box.h"
#include "platform/notifications.h"
#include "platform/opener.h"
#include "platform/page_scripts.h"
#include "platform/runtime_probe.h"
#include "platform/startup_marks.h"
#include "platform/webview_host.h"
#include "platform/window_state.h"
#include "web/embed/assets.h"

namespace pommeray::app {
namespace {

constexpr std::size_t kContextStack = 8 * 1024 * 1024;
// How long the loops get to end once the program is asked to: a request or a save in flight
// ends in this time; one that hangs on the network does not keep the program alive.
constexpr std::chrono::seconds kLoopsEndLimit{3};

[[noreturn]] void stop(const std::string& message) {
  base::log_line(message);
  std::_Exit(kExitStartupFailure);
}

struct ContextJob {
  const web::AssetTable* assets = nullptr;
  std::optional<config::AppContext> context;
  std::string error;
};

void* context_thread(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  try {
    job->context = config::context_thread_body(*job->assets);
  } catch (const std::exception& e) {
    job->error = e.what();
  } catch (...) {
    job->error = "unknown failure";
  }
  return nullptr;
}

// The large configuration value is built on a stack of its own, not the main thread's.
config::AppContext build_context(const web::AssetTable& assets) {
  ContextJob job;
  job.assets = &assets;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  int created = pthread_create(&thread, &attr, context_thread, &job);
  pthread_attr_destroy(&attr);
  if (created != 0) stop(std::string("unable to create thread with 8MiB stack: ") + std::strerror(created));
  pthread_setname_np(thread, "app-context");
  pthread_join(thread, nullptr);
  if (!job.error.empty()) stop("the generated application context failed during creation: " + job.error);
  if (!job.context) stop("threads should not terminate unexpectedly");
  return std::move(*job.context);
}

void set_default_icon(const config::WindowIcon& icon) {
  GBytes* bytes = g_bytes_new(icon.data(), icon.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, config::kIconSize,
                                                config::kIconSize, config::kIconSize * 4);
  g_bytes_unref(bytes);
  gtk_window_set_default_icon(pixbuf);
  g_object_unref(pixbuf);
}

std::optional<platform::AssetAnswer> serve_asset(const web::AssetTable& table, std::string_view path,
                                                 std::string_view policy) {
  auto found = web::lookup(table, path, policy);
  if (!found) return std::nullopt;
  platform::AssetAnswer answer;
  answer.body = std::move(found->body);
  answer.media_type = std::move(found->media_type);
  if (found->is_html) answer.policy = std::move(found->content_security_policy);
  return answer;
}

struct Running {
  LaunchOptions* launch;
  AppState* state;
  platform::DesktopHost* host;
  bool started = false;
};

int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer data) {
  auto* running = static_cast<Running*>(data);
  if (!g_application_command_line_get_is_remote(command_line) && !running->started) {
    running->started = true;
    running->host->create_configured_windows();
    if (auto failed = setup_app(*running->host, *running->state, *running->launch)) {
      stop("error while running the application: the setup step failed: " + *failed);
    }
    return 0;
  }
  int argc = 0;
  char** argv = g_application_command_line_get_arguments(command_line, &argc);
  on_second_instance(*running->host, *running->state, argc, argv,
                     g_application_command_line_get_cwd(command_line));
  g_strfreev(argv);
  return 0;
}

}  // namespace

LaunchOptions read_launch_options(int argc, char** argv) {
  LaunchOptions options;
  for (int i = 0; i < argc; ++i) {
    std::string_view arg = argv[i] ? argv[i] : "";
#ifdef POMMERAY_TEST_HOOKS
    if (i > 0 && arg == "--automation") {
      options.automation = true;
      continue;
    }
#endif
    if (i > 0 && arg == "--autostart") options.autostart = true;
    options.gtk_argv.push_back(argv[i]);
  }
  options.gtk_argv.push_back(nullptr);
  return options;
}

int run_app(int argc, char** argv) {
#ifdef POMMERAY_TEST_HOOKS
  // Test builds: the hydrated line and the start-up marks the benchmark reads.
  const char* hydration = std::getenv("POMMERAY_TEST_REPORT_HYDRATION");
  const bool report_hydration = hydration && std::string_view(hydration) == "1";
  if (report_hydration) platform::enable_startup_marks();
#else
  const bool report_hydration = false;
#endif
  platform::startup_mark("main entered");
  platform::mark_main_thread();
  LaunchOptions launch = read_launch_options(argc, argv);
  int gtk_argc = static_cast<int>(launch.gtk_argv.size()) - 1;

  // 1. The webview runtime. Without it: the box, and an end without a window.
  if (!platform::installed_runtime_version()) {
    if (gtk_init_check(nullptr, nullptr)) {
      if (platform::show_runtime_missing_box()) (void)platform::open_address(config::kRuntimeDownloadAddress);
    } else {
      base::log_line("[window] the webview runtime is missing and no display can show why");
    }
    return 0;
  }

  // Without a GPU, accelerated compositing and GTK's own GL go through Mesa's software driver:
  // time and memory for nothing the window shows. Not under WebDriver (test builds only): its
  // screenshots never answer without compositing. Painting stays on the CPU either way.
  const bool gpu = platform::hardware_rendering_available(platform::read_gpu_facts());
  const bool hardware_rendering = launch.automation || gpu;
  if (!gpu) platform::paint_on_cpu();
  if (!hardware_rendering) platform::hide_gl_while_starting();

  // 2. The application. A second launch hands its command line to the running one and ends.
  auto flags = static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_COMMAND_LINE |
                                              (launch.automation ? G_APPLICATION_NON_UNIQUE : 0));
  GtkApplication* gtk_app = gtk_application_new(std::string(config::kIdentifier).c_str(), flags);
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(gtk_app), nullptr, &error)) {
    stop(std::string("error while running the application: ") + (error ? error->message : "unknown"));
  }
  platform::restore_gtk_gl();
  if (g_application_get_is_remote(G_APPLICATION(gtk_app))) {
    g_application_run(G_APPLICATION(gtk_app), gtk_argc, launch.gtk_argv.data());
    g_object_unref(gtk_app);
    return 0;
  }

  // 3. The application state with the one shared HTTP client.
  std::unique_ptr<AppState> state;
  try {
    state = std::make_unique<AppState>(platform::HttpClient::build());
  } catch (const platform::HttpClientBuildError& e) {
    stop(std::string("could not build the HTTP client: ") + e.what());
  }

  // 5. The application context, on a thread of its own.
  const web::AssetTable& assets = web::embedded_assets();
  config::AppContext context = build_context(assets);

  platform::HostOptions options;
  options.identifier = context.identifier;
  options.product_name = context.package.name;
  options.version = std::string(config::kVersion);
  options.developer_tools = context.development;
  options.automation = launch.automation;
  options.report_hydration = report_hydration;
  options.hardware_rendering = hardware_rendering;
  options.website_data_dir = (platform::local_app_data_folder(context.identifier) / "webview").string();
  if (!launch.automation) options.window_state_file = platform::window_state_file(context.identifier).string();

  set_default_icon(context.icon);
  // The state and the host live until the process ends: tasks on the pools may still hold them.
  platform::DesktopHost& host =
      *new platform::WebviewHost(gtk_app, options,
                                 [&assets, policy = context.content_security_policy](std::string_view path) {
                                   return serve_asset(assets, path, policy);
                                 },
                                 {platform::kBridgeScript, platform::kRelayScript, platform::kLinkClickScript});
  set_session_notifier(platform::show_notification);
  // 4. The command dispatcher.
  AppState& app_state = *state.release();
  host.set_command_sink([&host, &app_state](platform::Invocation call) {
    return dispatch_command(host, app_state, std::move(call));
  });

  // A session ending (SIGTERM) or Ctrl-C quits like the Quit item, so window state is kept.
  for (int signal_number : {SIGTERM, SIGINT}) {
    g_unix_signal_add(signal_number, +[](gpointer data) -> gboolean {
      static_cast<platform::DesktopHost*>(data)->request_exit(0);
      return G_SOURCE_CONTINUE;
    }, &host);
  }

  // The loops are stopped while the event loop still runs: what they end with may need it.
  host.before_exit([&app_state](std::function<void()> done) { stop_loops(app_state, std::move(done)); },
                   kLoopsEndLimit);

  Running running{&launch, &app_state, &host};
  g_signal_connect(gtk_app, "command-line", G_CALLBACK(on_command_line), &running);
  int status = g_application_run(G_APPLICATION(gtk_app), gtk_argc, launch.gtk_argv.data());
  // A loop still running past the limit gets no more main-thread work, and no longer waits for it.
  platform::end_main_loop();
  platform::flush_window_states();
  flush_close_path_saves();  // a close just before Quit still records its notice
  return host.exit_status() != 0 ? host.exit_status() : status;
}

}  // namespace pommeray::app
