#include <glib-unix.h>
#include <csignal>
#include <sys/wait.h>

#include <array>
#include <cerrno>

#include "platform/SysUtils.h"
#include "platform/linux/GLibHandles.h"
#include "platform/linux/ProgramSpawn.h"
#include "platform/linux/ShellArguments.h"
#include "platform/linux/SysUtilsError.h"

namespace velarin {

namespace {

// pkexec's own exit codes: the user dismissed the authentication dialog (126), or was not
// authorized or pkexec failed (127). A program of ours that exits with one of these reads as
// declined too.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

// What asks a process to end: the session or `kill` (SIGTERM), Ctrl+C (SIGINT), a closed
// terminal (SIGHUP).
constexpr std::array kEndRequests{SIGTERM, SIGINT, SIGHUP};

struct TWait {
  bool Done = false;
  int WaitStatus = 0;
  bool AskedToEnd = false;
};

void ChildExited(GPid pid, gint waitStatus, gpointer data) {
  auto* wait = static_cast<TWait*>(data);
  wait->WaitStatus = waitStatus;
  wait->Done = true;
  g_spawn_close_pid(pid);
}

gboolean EndRequested(gpointer data) {
  static_cast<TWait*>(data)->AskedToEnd = true;
  return G_SOURCE_CONTINUE;
}

void DestroySource(GSource* source) {
  g_source_destroy(source);
  g_source_unref(source);
}

// A source of the default main context, removed when this goes.
using TAttachedSource = platform::TGlibPtr<GSource, DestroySource>;

TAttachedSource Attach(GSource* source, GSourceFunc callback, gpointer data) {
  g_source_set_callback(source, callback, data, nullptr);
  g_source_attach(source, nullptr);
  return TAttachedSource(source);
}

}  // namespace

std::uint32_t TSysUtils::ShellExecAsAdminAndWait(const std::string& filePath, const std::string& params) {
  const platform::TGlibPtr<gchar, g_free> pkexec(g_find_program_in_path("pkexec"));
  if (!pkexec || filePath.empty() || platform::HasNulByte(filePath)) {
    platform::FailWithErrno(pkexec && !filePath.empty() ? EINVAL : ENOENT);
    return 0;
  }
  const auto arguments = platform::SplitArguments(params);
  if (!arguments) return 0;

  std::vector<std::string> argv{pkexec.get(), filePath};
  argv.insert(argv.end(), arguments->begin(), arguments->end());
  const std::optional<pid_t> pid = platform::SpawnProgram(argv);
  if (!pid) return 0;

  // The main loop keeps running meanwhile, so windows repaint and timers and other calls are
  // handled. A request to end this process ends the wait; the program goes on by itself.
  TWait wait;
  const TAttachedSource child = Attach(g_child_watch_source_new(*pid), G_SOURCE_FUNC(ChildExited), &wait);
  std::vector<TAttachedSource> endRequests;
  endRequests.reserve(kEndRequests.size());
  for (const int signal : kEndRequests)
    endRequests.push_back(Attach(g_unix_signal_source_new(signal), EndRequested, &wait));
  while (!wait.Done && !wait.AskedToEnd) g_main_context_iteration(nullptr, TRUE);
  if (!wait.Done) return kStillActive;

  if (WIFSIGNALED(wait.WaitStatus)) return 128 + WTERMSIG(wait.WaitStatus);  // as shells report it
  const int code = WEXITSTATUS(wait.WaitStatus);
  if (code == kPkexecDismissed || code == kPkexecNotAuthorized) {
    platform::FailWithErrno(EACCES);
    return 0;
  }
  return static_cast<std::uint32_t>(code);
}

}  // namespace velarin
