// Browser figures: creation to first navigation completed, and web-message round trips (5,000
// awaited one after another, then 5,000 at once), for the browser control on the engine module
// next to the engine's floor: a minimal host on WebKitGTK itself whose page awaits the promise of
// a message handler registered with a reply. The two alternate, each in a fresh process pinned
// to one CPU; medians of five and their ratios are printed. Run under a display (xvfb-run -a).
// "--floor" runs the minimal host once and prints "RESULT <create ms> <serial> <pipelined>", for
// bench/bench_bridge.py; "--floor-memory MIB" prints how far the minimal host's memory rises while
// the page posts one message carrying MIB mebibytes of Base64 text and the host takes its text,
// "--floor-reply-memory MIB" the same for a reply of MIB mebibytes of text.

#include "core/browser/EdgeBrowser.h"
#include "platform/linux/DlopenEngineLoader.h"
#include "platform/linux/GLibUiQueue.h"
#include "platform/linux/GtkControlWindow.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
constexpr int kMessages = 5000;

double MillisSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// The page of both hosts: `call(n)` makes one round trip and gives its promise. The page times
// 5,000 calls awaited one after another, then 5,000 started at once, and posts the two rates
// with `post`, which the host takes for the end of the run.
std::string Page(const char* setup, const char* call, const char* post) {
  const std::string n = std::to_string(kMessages);
  return std::string("<!doctype html><title>bench</title><script>\n") + setup + "\nconst call = " + call +
         ";\nconst post = " + post + ";\nasync function run() {\n  let t = performance.now();\n  for (let i = 0; i < " +
         n + "; ++i) await call(i);\n  const serial = " + n +
         " / ((performance.now() - t) / 1000);\n  t = performance.now();\n  await Promise.all(Array.from({length: " +
         n + "}, (_, i) => call(i)));\n  post([serial, " + n +
         " / ((performance.now() - t) / 1000)]);\n}\nwindow.addEventListener('load', run);\n</script>";
}

std::string FloorPage() {
  const char* post = "(v) => window.webkit.messageHandlers.bench.postMessage(v)";
  return Page("", post, post);
}

struct TFigures {
  double CreateMs = 0;
  double Serial = 0;     // round trips per second, one after another
  double Pipelined = 0;  // round trips per second, all at once
};

void Print(const TFigures& figures) {
  std::printf("RESULT %.3f %.1f %.1f\n", figures.CreateMs, figures.Serial, figures.Pipelined);
}

// ---- The minimal host: WebKitGTK with nothing of ours in between ---------------------------
// The engine's floor: the page awaits the promise of a message handler registered with a reply,
// and the host answers each message at once with a short string, as vlr.hello() is answered.

struct TFloorHost {
  TClock::time_point Start;
  TFigures Figures;
  bool Loaded = false, Done = false;
  std::string Html;
};

// The minimal host's window: a web view whose "bench" scheme `scheme` serves and whose page's
// messages to the "bench" handler `message` receives, with a reply to give.
class THostView {
public:
  THostView(WebKitURISchemeRequestCallback scheme, GCallback message, gpointer host)
      : FWindow(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
        FContext(webkit_web_context_new()),
        FContent(webkit_user_content_manager_new()) {
    gtk_window_set_default_size(GTK_WINDOW(FWindow), 800, 600);
    webkit_web_context_register_uri_scheme(FContext, "bench", scheme, host, nullptr);
    g_signal_connect(FContent, "script-message-with-reply-received::bench", message, host);
    webkit_user_content_manager_register_script_message_handler_with_reply(FContent, "bench", nullptr);
    View = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", FContext, "user-content-manager", FContent, nullptr));
    gtk_container_add(GTK_CONTAINER(FWindow), GTK_WIDGET(View));
    gtk_widget_show_all(FWindow);
  }
  THostView(const THostView&) = delete;
  THostView& operator=(const THostView&) = delete;
  ~THostView() {
    gtk_widget_destroy(FWindow);
    g_object_unref(FContent);
    g_object_unref(FContext);
  }

  WebKitWebView* View;  // owned by the window

private:
  GtkWidget* FWindow;
  WebKitWebContext* FContext;
  WebKitUserContentManager* FContent;
};

void FloorScheme(WebKitURISchemeRequest* request, gpointer data) {
  auto* host = static_cast<TFloorHost*>(data);
  GInputStream* stream = g_memory_input_stream_new_from_data(g_strdup(host->Html.c_str()), -1, g_free);
  webkit_uri_scheme_request_finish(request, stream, -1, "text/html");
  g_object_unref(stream);
}

void FloorLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* host = static_cast<TFloorHost*>(data);
  if (event == WEBKIT_LOAD_FINISHED && !host->Loaded) {
    host->Loaded = true;
    host->Figures.CreateMs = MillisSince(host->Start);
  }
}

gboolean FloorMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* host = static_cast<TFloorHost*>(data);
  if (jsc_value_is_array(value)) {
    // The page's figures: the run is over.
    for (const auto& [index, figure] : {std::pair{0u, &TFigures::Serial}, std::pair{1u, &TFigures::Pipelined}}) {
      JSCValue* item = jsc_value_object_get_property_at_index(value, index);
      host->Figures.*figure = jsc_value_to_double(item);
      g_object_unref(item);
    }
    host->Done = true;
    return TRUE;
  }
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "2022.7");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

int RunFloor() {
  TFloorHost host;
  host.Html = FloorPage();
  host.Start = TClock::now();
  const THostView view(FloorScheme, G_CALLBACK(FloorMessage), &host);
  g_signal_connect(view.View, "load-changed", G_CALLBACK(FloorLoadChanged), &host);
  webkit_web_view_load_uri(view.View, "bench:///index.html");
  while (!(host.Loaded && host.Done)) g_main_context_iteration(nullptr, TRUE);
  Print(host.Figures);
  return 0;
}

// ---- The minimal host's memory for one large message ----------------------------------------

long StatusKib(const char* field) {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long value = 0;
  const std::size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') value = std::atol(line + length + 1);
  }
  std::fclose(status);
  return value;
}

void ResetPeak() {
  if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}

struct TMemoryHost {
  int Mebibytes = 0;
  std::string Html;
  long BeforeKib = 0;
  bool Done = false;
};

// The page posts 1 when it is ready, then either its large call (a string) or 2 to ask for a
// large reply, then 3 when it has that reply.
gboolean MemoryMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* host = static_cast<TMemoryHost*>(data);
  const int step = jsc_value_is_number(value) ? jsc_value_to_int32(value) : 0;
  if (step == 1) {
    // From here on the peak is the message's own.
    ResetPeak();
    host->BeforeKib = StatusKib("VmRSS");
  } else if (step == 2) {
    // The text of the reply is held by the host first, as a command's output would be.
    const std::string text(static_cast<std::size_t>(host->Mebibytes) << 20, 'a');
    JSCValue* answer =
        jsc_value_new_string_from_bytes(jsc_value_get_context(value), g_bytes_new_static(text.data(), text.size()));
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
  } else {
    if (step == 0) g_free(jsc_value_to_string(value));
    std::printf("MEMORY %.1f\n", (StatusKib("VmHWM") - host->BeforeKib) / 1024.0);
    host->Done = true;
  }
  return TRUE;
}

void MemoryScheme(WebKitURISchemeRequest* request, gpointer data) {
  auto* host = static_cast<TMemoryHost*>(data);
  GInputStream* stream = g_memory_input_stream_new_from_data(g_strdup(host->Html.c_str()), -1, g_free);
  webkit_uri_scheme_request_finish(request, stream, -1, "text/html");
  g_object_unref(stream);
}

int RunFloorMemory(int mebibytes, bool reply) {
  TMemoryHost host;
  host.Mebibytes = mebibytes;
  // A call is posted the way a page's call reaches a host: as the JSON text of the call object.
  const std::string send =
      reply ? "await post(2); await post(3);"
            : "let contents = 'QUJD'.repeat(" + std::to_string(mebibytes) +
                  " * 1024 * 1024 / 3 + 1);\n  await post(1);\n"
                  "  await post(JSON.stringify({id: 90001, uuid: 'u', data: {filePath: 'p', contents}}));";
  host.Html =
      "<!doctype html><script>const post = (v) => window.webkit.messageHandlers.bench.postMessage(v);\n"
      "window.addEventListener('load', async () => {\n  " +
      std::string(reply ? "await post(1); " : "") + send + "\n});\n</script>";
  const THostView view(MemoryScheme, G_CALLBACK(MemoryMessage), &host);
  webkit_web_view_load_uri(view.View, "bench:///index.html");
  while (!host.Done) g_main_context_iteration(nullptr, TRUE);
  return 0;
}

// A minimal viewer of a page on disk whose window title follows the page's title, for the
// start-up comparisons of bench/bench_startup.py. Runs until it is killed.
void FloorTitleChanged(WebKitWebView* view, GParamSpec*, gpointer window) {
  const char* title = webkit_web_view_get_title(view);
  gtk_window_set_title(GTK_WINDOW(window), title != nullptr ? title : "");
}

int RunFloorViewer(const char* uri) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget* view = webkit_web_view_new();
  g_signal_connect(view, "notify::title", G_CALLBACK(FloorTitleChanged), window);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
  gtk_main();
  return 0;
}

// ---- Our host: the browser control on the engine module ------------------------------------

int RunOurs(const char* modulePath) {
  using namespace velarin;
  TFigures figures;
  bool loaded = false, done = false;
  // The host sends each message back; the page pairs it with its call by its number.
  const std::string html = Page(
      "const waiting = new Map();\nwindow.chrome.webview.addEventListener('message', (e) => {\n"
      "  const resolve = waiting.get(e.data);\n  waiting.delete(e.data);\n  resolve();\n});",
      "(n) => new Promise((resolve) => { waiting.set(n, resolve); window.chrome.webview.postMessage(n); })",
      "(v) => window.chrome.webview.postMessage(v)");

  const auto start = TClock::now();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_show_all(window);
  {
    platform::TDlopenEngineLoader loader;
    platform::TGLibUiQueue queue;
    platform::TGtkControlWindow controlWindow(box);
    TEdgeBrowser browser(loader, queue, modulePath);
    controlWindow.OnResize = [&] { browser.Resize(); };

    browser.OnCreateWebViewCompleted = [](TCustomEdgeBrowser& sender, engine::HRESULT) {
      sender.AddWebResourceRequestedFilter("*", engine::TWebResourceContext::All);
    };
    browser.OnWebResourceRequested = [&](TCustomEdgeBrowser& sender, TWebResourceRequestedEventArgs& args) {
      std::shared_ptr<engine::IWebResourceResponse> response;
      sender.EnvironmentInterface()->CreateWebResourceResponse(html, 200, "OK",
                                                               "Content-Type: text/html; charset=utf-8", response);
      args.ArgsInterface().put_Response(response);
    };
    browser.OnNavigationCompleted = [&](TCustomEdgeBrowser&, bool, engine::TWebErrorStatus) {
      if (!loaded) figures.CreateMs = MillisSince(start);
      loaded = true;
    };
    browser.OnWebMessageReceived = [&](TCustomEdgeBrowser& sender, TWebMessageReceivedEventArgs& args) {
      std::string_view view;
      args.ArgsInterface().get_WebMessageAsJson(view);
      const std::string json(view);
      if (json.starts_with('[')) {
        std::sscanf(json.c_str(), "[%lf,%lf]", &figures.Serial, &figures.Pipelined);
        done = true;
        return;
      }
      sender.DefaultInterface()->PostWebMessageAsJson(json);
    };
    browser.Navigate("file:///index.html");
    browser.SetParent(&controlWindow);
    while (!(loaded && done)) g_main_context_iteration(nullptr, TRUE);
    Print(figures);
  }
  gtk_widget_destroy(window);
  return 0;
}

// ---- Driver ----------------------------------------------------------------------------------

// Runs a mode of this program pinned to one CPU (with the engine processes it starts).
TFigures RunChild(const std::string& self, const std::string& mode) {
  const std::string command = "taskset -c 1 '" + self + "' " + mode;
  TFigures figures;
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return figures;
  char line[256];
  while (std::fgets(line, sizeof line, child) != nullptr) {
    std::sscanf(line, "RESULT %lf %lf %lf", &figures.CreateMs, &figures.Serial, &figures.Pipelined);
  }
  pclose(child);
  return figures;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--floor") == 0) {
    if (!gtk_init_check(&argc, &argv)) return 1;
    return RunFloor();
  }
  if (argc >= 3 && (std::strcmp(argv[1], "--floor-memory") == 0 || std::strcmp(argv[1], "--floor-reply-memory") == 0)) {
    if (!gtk_init_check(&argc, &argv)) return 1;
    return RunFloorMemory(std::atoi(argv[2]), std::strcmp(argv[1], "--floor-reply-memory") == 0);
  }
  if (argc >= 3 && std::strcmp(argv[1], "--view") == 0) {
    if (!gtk_init_check(&argc, &argv)) return 1;
    return RunFloorViewer(argv[2]);
  }
  if (argc >= 3 && std::strcmp(argv[1], "--ours") == 0) {
    if (!gtk_init_check(&argc, &argv)) return 1;
    return RunOurs(argv[2]);
  }
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
  const std::string module = (self.parent_path() / "libvelarin-engine.so").string();
  std::vector<TFigures> floor, ours;
  for (int round = 0; round < 5; ++round) {
    floor.push_back(RunChild(self.string(), "--floor"));
    ours.push_back(RunChild(self.string(), "--ours '" + module + "'"));
  }
  const auto median = [](const std::vector<TFigures>& runs, double TFigures::*figure) {
    std::vector<double> values;
    values.reserve(runs.size());
    for (const TFigures& run : runs) values.push_back(run.*figure);
    return Median(values);
  };
  const double fc = median(floor, &TFigures::CreateMs), oc = median(ours, &TFigures::CreateMs);
  std::printf("creation to first navigation completed: %.1f ms (minimal WebKitGTK host %.1f ms, ratio %.2f)\n", oc, fc,
              fc > 0 ? oc / fc : 0.0);
  for (const auto& [label, figure] :
       {std::pair{"one after another", &TFigures::Serial}, std::pair{"5,000 at once", &TFigures::Pipelined}}) {
    const double f = median(floor, figure), o = median(ours, figure);
    std::printf(
        "web-message round trips, %s: %.0f per second (minimal WebKitGTK host with a reply handler %.0f, "
        "ratio %.2f of the floor)\n",
        label, o, f, f > 0 ? o / f : 0.0);
  }
  return 0;
}
