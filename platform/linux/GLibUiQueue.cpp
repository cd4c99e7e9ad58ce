#include "platform/linux/GLibUiQueue.h"

#include "platform/linux/UncaughtErrors.h"

#include <glib.h>

#include <memory>
#include <utility>

namespace velarin::platform {
namespace {

using TProcedure = std::function<void()>;

gboolean RunProcedure(gpointer data) {
  try {
    (*static_cast<TProcedure*>(data))();
  } catch (...) {
    ReportUncaughtError(std::current_exception());
  }
  return G_SOURCE_REMOVE;
}

void FreeProcedure(gpointer data) { delete static_cast<TProcedure*>(data); }

}  // namespace

void TGLibUiQueue::Post(std::function<void()> procedure) {
  if (!procedure) return;
  auto held = std::make_unique<TProcedure>(std::move(procedure));
  // The source owns the procedure from here on and frees it through FreeProcedure.
  g_idle_add_full(G_PRIORITY_DEFAULT, RunProcedure, held.release(), FreeProcedure);
}

}  // namespace velarin::platform
