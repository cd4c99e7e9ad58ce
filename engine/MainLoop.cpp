/*
 * Wraps a procedure and its report name in a heap record owned by a GLib idle source. The source
 * runs it once through GuardCallback, and its destroy function FreePending deletes the record.
 */
#include "engine/MainLoop.h"

#include "engine/CallbackGuard.h"

#include <glib.h>

#include <memory>
#include <utility>

namespace velarin::engine {
namespace {

struct TPendingProcedure {
  const char* Where;
  std::function<void()> Procedure;
};

gboolean RunPending(gpointer data) {
  auto* pending = static_cast<TPendingProcedure*>(data);
  GuardCallback(pending->Where, [pending] { pending->Procedure(); });
  // Removing the source after its single run is what makes GLib call FreePending.
  return G_SOURCE_REMOVE;
}

void FreePending(gpointer data) { delete static_cast<TPendingProcedure*>(data); }

}  // namespace

void InvokeLater(const char* where, std::function<void()> procedure) {
  auto pending = std::make_unique<TPendingProcedure>(TPendingProcedure{where, std::move(procedure)});
  // The source owns the procedure from here on.
  g_idle_add_full(G_PRIORITY_DEFAULT, RunPending, pending.release(), FreePending);
}

}  // namespace velarin::engine
