#pragma once
// The error status of a failed navigation.

#include "core/browser/EngineInterface.h"

#include <gio/gio.h>

namespace velarin::engine {

// The status of a load error reported by WebKit (network, policy, I/O and resolver errors).
TWebErrorStatus WebErrorStatusOf(const GError* error);

// The status of a certificate that WebKit refused.
TWebErrorStatus WebErrorStatusOf(GTlsCertificateFlags errors);

// True for errors after which WebKit shows no error page of its own (a cancelled load, a load
// stopped by a policy decision or handed to a plug-in).
bool ShowsNoErrorPage(const GError* error);

}  // namespace velarin::engine
