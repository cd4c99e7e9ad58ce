#pragma once
// The style files compiled into the program, in the order of the generator's table. Their bytes
// live as long as the program.

#include "core/styles/StyleEngine.h"

#include <vector>

namespace velarin::resources {

std::vector<TStyleResource> EmbeddedStyleResources();

}  // namespace velarin::resources
