// CapturePreview: a snapshot of the visible part of the page.

#include "engine/CallbackGuard.h"
#include "engine/ImageEncoding.h"
#include "engine/WebView.h"

namespace velarin::engine {
namespace {

struct TCaptureCall {
  TImageFormat Format;
  TCapturePreviewCompleted Completed;
  platform::TGObjectPtr<GCancellable> Cancellable;
};

void SnapshotTaken(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<TCaptureCall> call(static_cast<TCaptureCall*>(data));
  const platform::TGlibPtr<cairo_surface_t, cairo_surface_destroy> surface(
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
  // The web view was closed meanwhile: its completions are dropped.
  if (g_cancellable_is_cancelled(call->Cancellable.get()) || !call->Completed) return;
  GuardCallback("CapturePreview completion", [&] {
    const auto image = surface ? EncodeImage(surface.get(), call->Format) : std::nullopt;
    if (image) {
      call->Completed(S_OK, *image);
    } else {
      call->Completed(E_FAIL, {});
    }
  });
}

}  // namespace

HRESULT TWebView::CapturePreview(TImageFormat format, TCapturePreviewCompleted completed) {
  if (FClosed) return E_OBJECT_CLOSED;
  if (format != TImageFormat::Png && format != TImageFormat::Jpeg) return E_INVALIDARG;
  auto call = std::make_unique<TCaptureCall>(
      TCaptureCall{format, std::move(completed), platform::RefGObject(FCancellable.get())});
  // The call is handed over to the callback, which frees it.
  webkit_web_view_get_snapshot(FView.get(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                               FCancellable.get(), SnapshotTaken, call.release());
  return S_OK;
}

}  // namespace velarin::engine
