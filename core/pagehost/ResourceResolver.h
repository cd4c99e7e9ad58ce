#pragma once
// Maps the page's "file:///" requests to the bytes that answer them: an entry of the
// application's archive, a file beside the executable, or a file named by an absolute path.

#include <string>
#include <string_view>

namespace velarin {

class IAppFiles;

// What the resolver may look at; tests put a fake in its place.
class IResourceLookup {
public:
  virtual ~IResourceLookup() = default;
  virtual bool HasArchive() const = 0;
  // Archive names match with ASCII letters folded.
  virtual bool HasEntry(const std::string& name) const = 0;
  // True for a regular file (through symbolic links), false for folders and missing paths.
  virtual bool IsRegularFile(const std::string& path) const = 0;
};

// The application's archive (none when null) and the local file system.
class TResourceLookup final : public IResourceLookup {
public:
  explicit TResourceLookup(const IAppFiles* archive) : FArchive(archive) {}
  bool HasArchive() const override;
  bool HasEntry(const std::string& name) const override;
  bool IsRegularFile(const std::string& path) const override;

private:
  const IAppFiles* FArchive;
};

struct TResourceRequestSettings {
  bool HandleRequests = false;
  // Folder of the web application inside the archive; empty skips the archive.
  std::string AppDirName;
  // Folder of the running executable, ending with "/".
  std::string AppDirPath;
};

enum class TResourceSourceKind { NotHandled, ArchiveEntry, DiskFile };

struct TResourceSource {
  TResourceSourceKind Kind = TResourceSourceKind::NotHandled;
  std::string Name;         // the archive entry's name or the file's path
  std::string ContentType;  // empty when not handled
};

// The rules of the page host first, exactly; an address they leave unanswered is then read as a
// web server would (query and fragment left out, every percent-escape decoded) and tried again.
TResourceSource ResolveResourceRequest(std::string_view uri, const TResourceRequestSettings& settings,
                                       const IResourceLookup& lookup);

// Text of some kind: text/*, scripts, JSON, XML and the types built on them (SVG among them).
bool IsTextContentType(std::string_view contentType);

// The header lines of a resource response: the content type, with a UTF-8 charset for text.
std::string ResourceResponseHeaders(std::string_view contentType);

}  // namespace velarin
