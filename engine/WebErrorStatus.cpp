/*
 * Maps WebKit and GIO load errors, and TLS certificate flags, to the host's error statuses. It
 * checks the error domain first, then the code. Anything unmatched falls back to Unknown for
 * errors and to CertificateIsInvalid for certificates. ShowsNoErrorPage picks out the three
 * domain-code pairs in its body.
 */
#include "engine/WebErrorStatus.h"

#include <webkit2/webkit2.h>

namespace velarin::engine {

TWebErrorStatus WebErrorStatusOf(const GError* error) {
  // A null error yields Unknown rather than failing.
  if (!error) return TWebErrorStatus::Unknown;
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    switch (error->code) {
      case WEBKIT_NETWORK_ERROR_CANCELLED:
        return TWebErrorStatus::OperationCanceled;
      case WEBKIT_NETWORK_ERROR_TRANSPORT:
        return TWebErrorStatus::CannotConnect;
      default:
        return TWebErrorStatus::Unknown;
    }
  }
  if (error->domain == WEBKIT_POLICY_ERROR) {
    // Only this policy code counts as a cancellation; every other policy error is Unknown.
    return error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE
               ? TWebErrorStatus::OperationCanceled
               : TWebErrorStatus::Unknown;
  }
  // Every resolver error is reported as a name that did not resolve, whatever its code.
  if (error->domain == G_RESOLVER_ERROR) return TWebErrorStatus::HostNameNotResolved;
  if (error->domain == G_TLS_ERROR) return TWebErrorStatus::CertificateIsInvalid;
  // Both network cancellation and I/O cancellation map to OperationCanceled.
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CANCELLED:
        return TWebErrorStatus::OperationCanceled;
      case G_IO_ERROR_TIMED_OUT:
        return TWebErrorStatus::Timeout;
      case G_IO_ERROR_CONNECTION_REFUSED:
        return TWebErrorStatus::CannotConnect;
      case G_IO_ERROR_HOST_NOT_FOUND:
        return TWebErrorStatus::HostNameNotResolved;
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_NETWORK_UNREACHABLE:
        return TWebErrorStatus::ServerUnreachable;
      case G_IO_ERROR_CONNECTION_CLOSED:
        return TWebErrorStatus::ConnectionAborted;
      case G_IO_ERROR_NOT_CONNECTED:
        return TWebErrorStatus::Disconnected;
      default:
        return TWebErrorStatus::Unknown;
    }
  }
  return TWebErrorStatus::Unknown;
}

TWebErrorStatus WebErrorStatusOf(GTlsCertificateFlags errors) {
  // Flags are tested in a fixed order, so a certificate that is both expired and for the wrong
  // host reports CertificateExpired. Flags matching none of the three, zero included, give
  // CertificateIsInvalid.
  if (errors & G_TLS_CERTIFICATE_EXPIRED) return TWebErrorStatus::CertificateExpired;
  if (errors & G_TLS_CERTIFICATE_BAD_IDENTITY) return TWebErrorStatus::CertificateCommonNameIsIncorrect;
  if (errors & G_TLS_CERTIFICATE_REVOKED) return TWebErrorStatus::CertificateRevoked;
  return TWebErrorStatus::CertificateIsInvalid;
}

bool ShowsNoErrorPage(const GError* error) {
  // A null error gives false.
  return error && ((error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) ||
                   (error->domain == WEBKIT_POLICY_ERROR &&
                    error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
                   (error->domain == WEBKIT_PLUGIN_ERROR && error->code == WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD));
}

}  // namespace velarin::engine
