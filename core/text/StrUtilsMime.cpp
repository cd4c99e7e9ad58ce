/*
 * Gives a file name's MIME type by a lookup in the table ProcessMimeTable returns.
 */
#include "core/text/MimeTypes.h"
#include "core/text/StrUtils.h"

namespace velarin {

std::string TStrUtils::GetFileMIMEType(std::string_view fileName) { return ProcessMimeTable().Lookup(fileName); }

}  // namespace velarin
