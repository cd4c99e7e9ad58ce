#pragma once
// The one way to report an error that must not travel further: one that would otherwise unwind
// through the toolkit's or the engine's C code, end a queued procedure, or answer a bridge call.
// Each is one line on standard error, "velarin: <where>: <what>".

#include <exception>
#include <string_view>

namespace velarin {

// Says what the error is: its message for a standard exception, "unknown error" otherwise.
void PrintError(std::string_view where, std::exception_ptr error) noexcept;

}  // namespace velarin
