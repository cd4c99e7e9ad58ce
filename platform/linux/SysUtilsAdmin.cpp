#include <glib.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/SysUtils.h"
#include "platform/linux/GLibHandles.h"
#include "platform/linux/ShellArguments.h"
#include "platform/linux/SysUtilsError.h"

namespace velarin {

namespace {

// pkexec's own exit codes: the user dismissed the authentication dialog (126), or was not
// authorized or pkexec failed (127). A program of ours that exits with one of these reads as
// declined too.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

struct TChildExit {
  bool Done = false;
  int WaitStatus = 0;
};

void ChildExited(GPid pid, gint waitStatus, gpointer data) {
  auto* child = static_cast<TChildExit*>(data);
  child->WaitStatus = waitStatus;
  child->Done = true;
  g_spawn_close_pid(pid);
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

  std::vector<std::string> texts{pkexec.get(), filePath};
  texts.insert(texts.end(), arguments->begin(), arguments->end());
  const std::vector<const char*> argv = platform::ArgumentVector(texts);
  GPid pid = 0;
  GError* error = nullptr;
  if (!g_spawn_async_with_pipes_and_fds(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                                        -1, -1, -1, nullptr, nullptr, 0, &pid, nullptr, nullptr, nullptr, &error)) {
    platform::FailWithGError(error);
    return 0;
  }

  // The main loop keeps running meanwhile, so windows repaint and timers and other calls are
  // handled. The watch source is gone once it has reported.
  TChildExit child;
  g_child_watch_add(pid, ChildExited, &child);
  while (!child.Done) g_main_context_iteration(nullptr, TRUE);

  if (WIFSIGNALED(child.WaitStatus)) return 128 + WTERMSIG(child.WaitStatus);  // as shells report it
  const int code = WEXITSTATUS(child.WaitStatus);
  if (code == kPkexecDismissed || code == kPkexecNotAuthorized) {
    platform::FailWithErrno(EACCES);
    return 0;
  }
  return static_cast<std::uint32_t>(code);
}

}  // namespace velarin
