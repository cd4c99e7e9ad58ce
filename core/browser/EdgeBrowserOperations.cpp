// The browser control's operations: each forwards to the web view and records the result.

#include "core/browser/EdgeBrowser.h"

#include <algorithm>
#include <fstream>
#include <utility>

namespace velarin {

using namespace engine;

namespace {

// Spaces and control characters only (or nothing at all).
bool IsBlank(const std::string& text) {
  // The cast to unsigned char keeps bytes of 0x80 and above, such as UTF-8 sequences, from turning
  // negative and counting as blank. An empty string counts as blank.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

TImageFormat ToImageFormat(TPreviewFormat format) {
  // Every format other than JPEG is captured as PNG.
  return format == TPreviewFormat::JPEG ? TImageFormat::Jpeg : TImageFormat::Png;
}

bool WriteImage(std::ostream& stream, const std::vector<std::uint8_t>& image) {
  stream.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  stream.flush();
  // The stream's state after the write and the flush is returned. A file stream that failed to
  // open also makes this false.
  return static_cast<bool>(stream);
}

}  // namespace

// Without a web view, the URL is kept for ControllerCompleted to navigate to once the web view
// exists. A blank URL never overwrites a stored one.
void TCustomEdgeBrowser::Navigate(const std::string& url) {
  if (FWebView) {
    Record(FWebView->Navigate(url));
  } else if (!IsBlank(url)) {
    FLastURL = url;
  }
}

void TCustomEdgeBrowser::NavigateToString(const std::string& htmlContent) {
  // Unlike Navigate, nothing is remembered here: content sent before the web view exists is
  // dropped.
  if (FWebView) Record(FWebView->NavigateToString(htmlContent));
}

void TCustomEdgeBrowser::ExecuteScript(const std::string& javaScript) {
  if (!FWebView) return;
  // The result is neither recorded nor kept: a failed script reaches only OnExecuteScript, along
  // with its JSON result.
  FWebView->ExecuteScript(javaScript, [control = Weak()](HRESULT result, const std::string& resultObjectAsJson) {
    TCustomEdgeBrowser* self = control.lock().get();
    if (!self) return;
    if (auto handler = self->OnExecuteScript) handler(*self, result, resultObjectAsJson);
  });
}

void TCustomEdgeBrowser::GoBack() {
  if (FWebView) Record(FWebView->GoBack());
}

void TCustomEdgeBrowser::GoForward() {
  if (FWebView) Record(FWebView->GoForward());
}

void TCustomEdgeBrowser::Refresh() {
  if (FWebView) Record(FWebView->Reload());
}

void TCustomEdgeBrowser::Stop() {
  if (FWebView) Record(FWebView->Stop());
}

void TCustomEdgeBrowser::AddWebResourceRequestedFilter(const std::string& url, TWebResourceContext resourceContext) {
  if (FWebView) Record(FWebView->AddWebResourceRequestedFilter(url, resourceContext));
}

void TCustomEdgeBrowser::RemoveWebResourceRequestedFilter(const std::string& url, TWebResourceContext resourceContext) {
  if (FWebView) Record(FWebView->RemoveWebResourceRequestedFilter(url, resourceContext));
}

void TCustomEdgeBrowser::CapturePreview(const std::string& fileName, TPreviewFormat previewFormat) {
  if (!FWebView) {
    // Without a web view, the failure shows only in LastErrorCode; OnCapturePreviewCompleted is
    // not raised.
    Record(E_FAIL);
    return;
  }
  // Written even if the control is gone by then: the file is the caller's, not the control's.
  StartCapture(previewFormat, [fileName](const std::vector<std::uint8_t>& image) {
    // The file is opened and truncated only when the capture completes, not when it is requested.
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    return WriteImage(file, image);
  });
}

void TCustomEdgeBrowser::CapturePreview(std::ostream& stream, TPreviewFormat previewFormat) {
  if (!FWebView) {
    Record(E_FAIL);
    return;
  }
  // Writing starts at the beginning of the stream; seekp does not shorten a stream that already
  // holds more data.
  stream.seekp(0);
  // Written only while the control exists: the caller keeps the stream until the event, and
  // a destroyed control raises none.
  StartCapture(previewFormat, [&stream, control = Weak()](const std::vector<std::uint8_t>& image) {
    return !control.expired() && WriteImage(stream, image);
  });
}

void TCustomEdgeBrowser::StartCapture(TPreviewFormat previewFormat,
                                      std::function<bool(const std::vector<std::uint8_t>&)> write) {
  // Precondition: FWebView is set, which both CapturePreview overloads check. A write that fails
  // turns a successful capture into E_FAIL before the event is raised.
  Record(FWebView->CapturePreview(
      ToImageFormat(previewFormat),
      [control = Weak(), write = std::move(write)](HRESULT result, const std::vector<std::uint8_t>& image) {
        if (Succeeded(result) && !write(image)) result = E_FAIL;
        TCustomEdgeBrowser* self = control.lock().get();
        if (!self) return;
        if (auto handler = self->OnCapturePreviewCompleted) handler(*self, result);
      }));
}

}  // namespace velarin
