/*
 * Sorts files into programs and documents by their first bytes: ELF magic or "#!".
 */
#include "core/payload/ProgramImage.h"

namespace velarin {

bool IsProgramImage(std::string_view head) {
  return head.starts_with(std::string_view("\x7f"
                                           "ELF",
                                           4)) ||
         head.starts_with("#!");
}

}  // namespace velarin
