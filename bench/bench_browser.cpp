// Browser figures: creation to first navigation completed, and web-message round trips (a page
// posting 5,000 messages one after another, each answered by the host), for the browser control
// on the engine module next to a minimal host that uses WebKitGTK directly. Each measurement runs
// in a fresh process; the median of five is printed. Run under a display (xvfb-run -a).
// "--floor-rate serial|pipelined" prints only the minimal host's round trips per second, with the
// page posting one message at a time or all 5,000 at once, for bench/bench_bridge.py;
// "--floor-memory MIB" prints how far the minimal host's memory rises above its size before the
// page posts one message carrying MIB mebibytes of Base64 text and the host takes its text.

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

// The page of both hosts; `post` and the reply hook differ.
std::string Page(const char* post, const char* listen) {
  return std::string("<!doctype html><title>bench</title><script>\n") + "const post = " + post +
         ";\nlet n = 0;\nfunction reply(value) { if (++n < " + std::to_string(kMessages) +
         ") post(n); else post(-1); }\n" + listen + "\npost(0);\n</script>";
}

// All messages posted at once; the page counts the replies, then posts -1.
std::string PipelinedPage(const char* post, const char* listen) {
  return std::string("<!doctype html><title>bench</title><script>\n") + "const post = " + post +
         ";\nlet n = 0;\nfunction reply(value) { if (++n == " + std::to_string(kMessages) +
         ") post(-1); }\n" + listen + "\nfor (let i = 0; i < " + std::to_string(kMessages) +
         "; ++i) post(i);\n</script>";
}

struct TFigures {
  double CreateMs = 0;
  double RoundTripsPerSecond = 0;
};

void Print(const TFigures& figures) { std::printf("RESULT %.3f %.1f\n", figures.CreateMs, figures.RoundTripsPerSecond); }

// ---- The minimal host: WebKitGTK with nothing of ours in between ---------------------------

struct TFloorHost {
  TClock::time_point Start, FirstMessage;
  TFigures Figures;
  bool Loaded = false, Done = false;
  WebKitWebView* View = nullptr;
  std::string Html;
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

void FloorMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* host = static_cast<TFloorHost*>(data);
  const int n = jsc_value_to_int32(webkit_javascript_result_get_js_value(result));
  if (n == 0) host->FirstMessage = TClock::now();
  if (n < 0) {
    host->Figures.RoundTripsPerSecond = kMessages / (MillisSince(host->FirstMessage) / 1000.0);
    host->Done = true;
    return;
  }
  const std::string script = "reply(" + std::to_string(n) + ")";
  webkit_web_view_evaluate_javascript(host->View, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

int RunFloor(bool pipelined) {
  TFloorHost host;
  const char* post = "(v) => window.webkit.messageHandlers.bench.postMessage(v)";
  host.Html = pipelined ? PipelinedPage(post, "") : Page(post, "");
  host.Start = TClock::now();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "bench", FloorScheme, &host, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::bench", G_CALLBACK(FloorMessage), &host);
  webkit_user_content_manager_register_script_message_handler(content, "bench");
  host.View = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  g_signal_connect(host.View, "load-changed", G_CALLBACK(FloorLoadChanged), &host);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(host.View));
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(host.View, "bench:///index.html");
  while (!(host.Loaded && host.Done)) g_main_context_iteration(nullptr, TRUE);
  Print(host.Figures);
  gtk_widget_destroy(window);
  g_object_unref(content);
  g_object_unref(context);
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

struct TMemoryHost {
  WebKitWebView* View = nullptr;
  std::string Html;
  long BeforeKib = 0;
  bool Done = false;
};

void MemoryMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* host = static_cast<TMemoryHost*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (jsc_value_is_number(value)) {
    // The page is ready: from here on the peak is the message's own.
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", refs);
      std::fclose(refs);
    }
    host->BeforeKib = StatusKib("VmRSS");
    webkit_web_view_evaluate_javascript(host->View, "send()", -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    return;
  }
  g_free(jsc_value_to_string(value));
  std::printf("MEMORY %.1f\n", (StatusKib("VmHWM") - host->BeforeKib) / 1024.0);
  host->Done = true;
}

void MemoryScheme(WebKitURISchemeRequest* request, gpointer data) {
  auto* host = static_cast<TMemoryHost*>(data);
  GInputStream* stream = g_memory_input_stream_new_from_data(g_strdup(host->Html.c_str()), -1, g_free);
  webkit_uri_scheme_request_finish(request, stream, -1, "text/html");
  g_object_unref(stream);
}

int RunFloorMemory(int mebibytes) {
  TMemoryHost host;
  // Posted the way a page's call reaches a host: as the JSON text of the call object.
  host.Html = "<!doctype html><script>const post = (v) => window.webkit.messageHandlers.bench.postMessage(v);\n"
              "let contents = 'QUJD'.repeat(" + std::to_string(mebibytes) + " * 1024 * 1024 / 3 + 1);\n"
              "function send() { post(JSON.stringify({id: 90001, uuid: 'u', data: {filePath: 'p', contents}})); }\n"
              "window.addEventListener('load', () => post(1));\n</script>";
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "bench", MemoryScheme, &host, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::bench", G_CALLBACK(MemoryMessage), &host);
  webkit_user_content_manager_register_script_message_handler(content, "bench");
  host.View = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(host.View));
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(host.View, "bench:///index.html");
  while (!host.Done) g_main_context_iteration(nullptr, TRUE);
  gtk_widget_destroy(window);
  g_object_unref(content);
  g_object_unref(context);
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
  TClock::time_point firstMessage;
  const std::string html = Page("(v) => window.chrome.webview.postMessage(v)",
                                "window.chrome.webview.addEventListener('message', (e) => reply(e.data));");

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
    TEdgeBrowser browser(loader, queue);
    controlWindow.OnResize = [&] { browser.Resize(); };
    WebView2LoaderPath = modulePath;

    browser.OnCreateWebViewCompleted = [](TCustomEdgeBrowser& sender, engine::HRESULT) {
      sender.AddWebResourceRequestedFilter("*", engine::TWebResourceContext::All);
    };
    browser.OnWebResourceRequested = [&](TCustomEdgeBrowser& sender, TWebResourceRequestedEventArgs& args) {
      std::shared_ptr<engine::IWebResourceResponse> response;
      sender.EnvironmentInterface()->CreateWebResourceResponse(html, 200, "OK", "Content-Type: text/html; charset=utf-8",
                                                               response);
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
      const int n = std::atoi(json.c_str());
      if (n == 0) firstMessage = TClock::now();
      if (n < 0) {
        figures.RoundTripsPerSecond = kMessages / (MillisSince(firstMessage) / 1000.0);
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

TFigures RunChild(const std::string& self, const std::string& mode) {
  const std::string command = "'" + self + "' " + mode;
  TFigures figures;
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return figures;
  char line[256];
  while (std::fgets(line, sizeof line, child) != nullptr) {
    std::sscanf(line, "RESULT %lf %lf", &figures.CreateMs, &figures.RoundTripsPerSecond);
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
    return RunFloor(false);
  }
  if (argc >= 3 && std::strcmp(argv[1], "--floor-rate") == 0) {
    if (!gtk_init_check(&argc, &argv)) return 1;
    return RunFloor(std::strcmp(argv[2], "pipelined") == 0);
  }
  if (argc >= 3 && std::strcmp(argv[1], "--floor-memory") == 0) {
    if (!gtk_init_check(&argc, &argv)) return 1;
    return RunFloorMemory(std::atoi(argv[2]));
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
  std::vector<double> floorCreate, floorRate, oursCreate, oursRate;
  for (int round = 0; round < 5; ++round) {
    const TFigures floor = RunChild(self.string(), "--floor");
    const TFigures ours = RunChild(self.string(), "--ours '" + module + "'");
    floorCreate.push_back(floor.CreateMs);
    floorRate.push_back(floor.RoundTripsPerSecond);
    oursCreate.push_back(ours.CreateMs);
    oursRate.push_back(ours.RoundTripsPerSecond);
  }
  const double fc = Median(floorCreate), oc = Median(oursCreate), fr = Median(floorRate), orr = Median(oursRate);
  std::printf("creation to first navigation completed: %.1f ms (minimal WebKitGTK host %.1f ms, ratio %.2f)\n", oc, fc,
              fc > 0 ? oc / fc : 0.0);
  std::printf("web-message round trips: %.0f per second (minimal WebKitGTK host %.0f per second, ratio %.2f)\n", orr, fr,
              orr > 0 ? fr / orr : 0.0);
  return 0;
}
