/*
 * Event arguments for navigation starting and completion, source changes, content loading and
 * new-window requests. Each object holds values fixed at construction and hands them out through
 * getters that copy into an out parameter and return S_OK via Out. The two classes with a setter
 * also keep a flag a handler may change (Cancel, Handled), which the C++ side reads back through
 * Cancelled() or Handled().
 */
#pragma once
// Arguments of the navigation events of the web view.

#include "core/browser/EngineInterface.h"
#include "engine/OutValue.h"

#include <string>
#include <utility>

namespace velarin::engine {

class TNavigationStartingEventArgs final : public INavigationStartingEventArgs {
public:
  TNavigationStartingEventArgs(std::string uri, bool userInitiated, bool redirected, std::uint64_t navigationId)
      : FUri(std::move(uri)), FUserInitiated(userInitiated), FRedirected(redirected), FNavigationId(navigationId) {}

  HRESULT get_Uri(std::string& uri) override { return Out(uri, FUri); }
  HRESULT get_IsUserInitiated(bool& value) override { return Out(value, FUserInitiated); }
  HRESULT get_IsRedirected(bool& value) override { return Out(value, FRedirected); }
  HRESULT get_NavigationId(std::uint64_t& id) override { return Out(id, FNavigationId); }
  HRESULT get_Cancel(bool& cancel) override { return Out(cancel, FCancel); }
  // Out is called with its arguments swapped, so the field is the target; the call never fails and
  // a later call overrides an earlier one.
  HRESULT put_Cancel(bool cancel) override { return Out(FCancel, cancel); }

  // Gives the C++ side the value the handlers left; false when none of them set Cancel.
  bool Cancelled() const { return FCancel; }

private:
  std::string FUri;
  bool FUserInitiated;
  bool FRedirected;
  std::uint64_t FNavigationId;
  // Starts false, so a navigation proceeds unless a handler cancels it.
  bool FCancel = false;
};

class TNavigationCompletedEventArgs final : public INavigationCompletedEventArgs {
public:
  TNavigationCompletedEventArgs(bool success, TWebErrorStatus status, std::uint64_t navigationId)
      : FSuccess(success), FStatus(status), FNavigationId(navigationId) {}

  HRESULT get_IsSuccess(bool& success) override { return Out(success, FSuccess); }
  HRESULT get_WebErrorStatus(TWebErrorStatus& status) override { return Out(status, FStatus); }
  HRESULT get_NavigationId(std::uint64_t& id) override { return Out(id, FNavigationId); }

private:
  bool FSuccess;
  TWebErrorStatus FStatus;
  std::uint64_t FNavigationId;
};

class TSourceChangedEventArgs final : public ISourceChangedEventArgs {
public:
  explicit TSourceChangedEventArgs(bool newDocument) : FNewDocument(newDocument) {}
  HRESULT get_IsNewDocument(bool& value) override { return Out(value, FNewDocument); }

private:
  bool FNewDocument;
};

class TContentLoadingEventArgs final : public IContentLoadingEventArgs {
public:
  TContentLoadingEventArgs(bool errorPage, std::uint64_t navigationId)
      : FErrorPage(errorPage), FNavigationId(navigationId) {}
  HRESULT get_IsErrorPage(bool& value) override { return Out(value, FErrorPage); }
  HRESULT get_NavigationId(std::uint64_t& id) override { return Out(id, FNavigationId); }

private:
  bool FErrorPage;
  std::uint64_t FNavigationId;
};

class TNewWindowRequestedEventArgs final : public INewWindowRequestedEventArgs {
public:
  TNewWindowRequestedEventArgs(std::string uri, bool userInitiated)
      : FUri(std::move(uri)), FUserInitiated(userInitiated) {}

  HRESULT get_Uri(std::string& uri) override { return Out(uri, FUri); }
  HRESULT get_IsUserInitiated(bool& value) override { return Out(value, FUserInitiated); }
  HRESULT get_Handled(bool& handled) override { return Out(handled, FHandled); }
  // Same swapped use of Out as put_Cancel; the last handler to call it decides the value.
  HRESULT put_Handled(bool handled) override { return Out(FHandled, handled); }

  // False unless some handler marked the request handled.
  bool Handled() const { return FHandled; }

private:
  std::string FUri;
  bool FUserInitiated;
  // Starts false, so with no handler the request counts as unhandled.
  bool FHandled = false;
};

}  // namespace velarin::engine
