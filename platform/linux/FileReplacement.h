#pragma once
// Replacing a file in one step: the data goes to a hidden temporary file in the target's
// folder, which Commit renames over the target.

#include "core/bridge/BridgePlatform.h"

#include <string>
#include <string_view>

namespace velarin::platform {

class TFileReplacement final : public IFileReplacement {
public:
  // Creates the temporary file beside the final target of `path` (symbolic links followed, so
  // that a link stays a link); a relative path is taken from the current folder at this call.
  // Throws EPlatformError.
  explicit TFileReplacement(const std::string& path);
  // Without Commit: removes the temporary file and leaves the target as it was.
  ~TFileReplacement() override;
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // Every failure removes the temporary file; later calls then raise the same error again, so
  // a failed replacement can never be committed.
  void Write(std::string_view data) override;
  // The replaced file keeps the permission bits of the old one; a new file gets 0666 masked
  // by the umask, as if it had been created directly.
  void Commit() override;

private:
  [[noreturn]] void Fail(const char* action, int error);
  void Discard() noexcept;

  std::string FPath;        // as the caller gave it, for the messages
  std::string FTargetPath;  // the final target, absolute
  std::string FTempPath;    // empty once renamed or removed
  int FDescriptor = -1;
  std::string FFailure;  // the message of the first failure
};

}  // namespace velarin::platform
