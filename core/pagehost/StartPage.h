#pragma once
// The start page as the page host reaches it: the address "file:///" followed by the setting
// IndexHtml.

#include <string>
#include <string_view>
#include <vector>

namespace velarin {

// The names, inside the application's folder, that the start address can be answered from, in
// the order the page host tries them: the name as written (its "%20" read as a space), then as
// a web server reads it (every escape decoded). Query and fragment are left out. None when the
// address can name no file of the folder whatever it holds: an empty or absolute name, a
// backslash, a control character (the engine drops or rewrites these), or an empty, "." or ".."
// segment, a folder's "/" at the end among them.
std::vector<std::string> StartPageNames(std::string_view indexHtml);

}  // namespace velarin
