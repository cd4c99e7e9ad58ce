/*
 * Joins the quoted items into a JSON array text for list replies; no items give "[]".
 */
#include "core/bridge/JsonList.h"

#include "core/text/StrUtils.h"

namespace velarin {

std::string JsonStringList(const std::vector<std::string>& items) {
  std::string list = "[";
  for (const std::string& item : items) {
    if (list.size() > 1) list += ',';
    list += TStrUtils::StringToJsonString(item);
  }
  return list + "]";
}

}  // namespace velarin
