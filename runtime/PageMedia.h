#pragma once
// The audio and video of the application's pages. WebKit's media player cannot read the
// application's scheme, so a loopback server (started with the first page's document script)
// sends it the files the page host's own rules find, and a script in the application's pages
// gives their media elements its addresses. Each file is held once while it is in use: being
// sent, or asked for within the last half minute (at most two files are kept that way).

#include "core/pagehost/MediaCache.h"
#include "platform/linux/MediaHttpServer.h"

#include <glib.h>

#include <optional>
#include <string>

namespace velarin::runtime {

class TBrowserForm;

class TPageMedia {
public:
  // The form's configuration is read at each request; the form must outlive this.
  explicit TPageMedia(TBrowserForm& form);
  ~TPageMedia();
  TPageMedia(const TPageMedia&) = delete;
  TPageMedia& operator=(const TPageMedia&) = delete;

  // The document script that maps the media addresses of the application's pages; the server
  // listens from now on. Empty when it cannot listen (pages then play only web addresses).
  std::string DocumentScript();

private:
  std::optional<platform::TMediaFile> Find(const std::string& fileUri);
  void ScheduleExpiry();
  static gboolean ExpireIdle(gpointer self);

  TBrowserForm& FForm;
  TMediaCache FCache;
  platform::TMediaHttpServer FServer;
  guint FExpirySource = 0;
};

}  // namespace velarin::runtime
