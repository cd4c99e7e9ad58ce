/*
 * Keeps a creation generation counter and the last result code under one mutex, so that checking
 * the generation and storing the code happen as one step.
 */
#include "core/browser/EdgeResultRecorder.h"

namespace velarin {

std::uint64_t TResultRecorder::BeginGeneration() {
  const std::lock_guard lock(FCritSec);
  return ++FGeneration;
}

bool TResultRecorder::IsCurrent(std::uint64_t generation) {
  const std::lock_guard lock(FCritSec);
  return generation == FGeneration;
}

bool TResultRecorder::Record(engine::HRESULT result) {
  const std::lock_guard lock(FCritSec);
  FLastErrorCode.store(result);
  return engine::Succeeded(result);
}

// A result from an older generation is not stored, but whether it succeeded is still returned to
// the caller.
bool TResultRecorder::Record(std::uint64_t generation, engine::HRESULT result) {
  const std::lock_guard lock(FCritSec);
  if (generation == FGeneration) FLastErrorCode.store(result);
  return engine::Succeeded(result);
}

}  // namespace velarin
