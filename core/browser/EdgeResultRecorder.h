#pragma once
// The result code of a browser control's last recorded engine call. The creation's worker
// thread records too, and may still be running when a newer creation of the same control has
// begun; its late results must not overwrite the newer ones. So each write checks the creation
// generation and stores the code as one step under the lock, while reads take no lock.

#include "core/browser/EngineResult.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace velarin {

class TResultRecorder {
public:
  // Starts a new creation generation and returns it.
  std::uint64_t BeginGeneration();
  bool IsCurrent(std::uint64_t generation);

  // Stores the code; true when it is not a failure.
  bool Record(engine::HRESULT result);
  // The same for a result of the given creation; dropped when a newer one has begun.
  bool Record(std::uint64_t generation, engine::HRESULT result);

  engine::HRESULT LastErrorCode() const { return FLastErrorCode.load(); }

private:
  std::mutex FCritSec;
  std::uint64_t FGeneration = 0;
  std::atomic<engine::HRESULT> FLastErrorCode{engine::S_OK};
};

}  // namespace velarin
