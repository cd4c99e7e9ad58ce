// Archive figures: lookup-and-extract time against archive size, extraction throughput next
// to memcpy, and peak memory after loading a payload from an executable. Prints, asserts
// nothing.

#include "core/PlatformNames.h"
#include "core/archive/AppArchive.h"
#include "core/archive/ZipWriter.h"
#include "core/payload/ExeUtils.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

using namespace velarin;
namespace fs = std::filesystem;

namespace {

using TClock = std::chrono::steady_clock;
// One fixed packed DOS date-time stamps every entry, so building an archive never reads the clock.
constexpr TDosDateTime kNoon = (46u << 25) | (6u << 21) | (15u << 16) | (12u << 11);

// Builds in memory an archive of `entries` entries, each `entrySize` bytes of 'x', all written
// with kArchivePassword, and returns its bytes.
std::string BuildArchive(int entries, std::size_t entrySize) {
  std::ostringstream out;
  TZipWriter writer(out, kArchivePassword);
  const std::string data(entrySize, 'x');
  for (int i = 0; i < entries; ++i) {
    // A fresh stream for each entry, since AddFile reads the previous one to its end.
    std::istringstream in(data);
    writer.AddFile("app/file" + std::to_string(i) + ".txt", in, kNoon);
  }
  writer.Finish();
  return out.str();
}

double SecondsSince(TClock::time_point start) { return std::chrono::duration<double>(TClock::now() - start).count(); }

// Mean time of looking up and extracting one 1 KiB entry, over many different names.
double LookupAndExtractMicros(int entries) {
  const std::string bytes = BuildArchive(entries, 1024);
  TAppArchive archive;
  archive.SetPassword(kArchivePassword);
  // Open keeps pointers into `bytes` without copying, so the string must outlive `archive`; both
  // are locals here.
  archive.Open(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const int rounds = 20000;
  std::size_t total = 0;
  const auto start = TClock::now();
  for (int i = 0; i < rounds; ++i) {
    std::string stream;
    // Upper-case names exercise the ASCII folding, and the stride spreads the lookups: with 10
    // entries, i = 1 gives 7919 % 10 = 9 and i = 2 gives 15838 % 10 = 8.
    archive.ExtractToStream("APP/FILE" + std::to_string((i * 7919) % entries) + ".TXT", stream);
    total += stream.size();
  }
  const double micros = SecondsSince(start) * 1e6 / rounds;
  // Every extraction should give 1024 bytes, so 20,000 rounds give 20,480,000 in all.
  if (total != static_cast<std::size_t>(rounds) * 1024) std::cerr << "unexpected extraction size\n";
  return micros;
}

void Throughput() {
  // 64 << 20 = 67,108,864 bytes, which is exactly 64 MiB, so the printed 64 / seconds is MiB/s.
  const std::size_t size = 64u << 20;
  const std::string bytes = BuildArchive(1, size);
  TAppArchive archive;
  archive.SetPassword(kArchivePassword);
  archive.Open(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());

  // Best of three runs; 1e9 seconds only seeds std::min.
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    std::string stream;
    const auto start = TClock::now();
    archive.ExtractToStream("app/file0.txt", stream);
    best = std::min(best, SecondsSince(start));
  }
  std::string source(size, 'y'), target(size, '\0');
  double copy = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto start = TClock::now();
    std::memcpy(target.data(), source.data(), size);
    copy = std::min(copy, SecondsSince(start));
  }
  std::printf("extract 64 MiB encrypted stored entry: %.1f ms (%.0f MiB/s); memcpy of the same: %.1f ms (%.0f MiB/s)\n",
              best * 1e3, 64 / best, copy * 1e3, 64 / copy);
}

// Returns the number after the first line that starts with `field`; atol skips the spaces and
// stops at " kB". Gives -1 when no line matches.
long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  }
  return -1;
}

// Runs in a fresh process so the figures hold only the payload load.
int LoadPayload(const char* exePath) {
  // VmHWM read after loading counts the whole process since it started, so RSS is taken first to
  // show how much the load added.
  const long before = StatusKiB("VmRSS:");
  TBytes bytes;
  TExeUtils exe{fs::path(exePath)};
  const auto start = TClock::now();
  if (!exe.GetZipFromExe(bytes)) return 1;
  TAppArchive archive;
  archive.SetPassword(kArchivePassword);
  archive.Open(bytes.data(), bytes.size());
  const double seconds = SecondsSince(start);
  const long peak = StatusKiB("VmHWM:");
  std::printf("load a %.1f MiB payload: %.1f ms; peak memory %.1f MiB, %.1f MiB above the %.1f MiB before loading\n",
              bytes.size() / 1048576.0, seconds * 1e3, peak / 1024.0, (peak - before) / 1024.0, before / 1024.0);
  return 0;
}

void PeakMemory(const char* self) {
  // A scratch folder for the runtime copy and its archive, removed at the end.
  const fs::path dir = fs::temp_directory_path() / ("velarin-bench-" + std::to_string(std::rand()));
  fs::create_directories(dir);
  const fs::path exe = dir / "app", zip = dir / "app.zip";
  // velarin-runtime is expected in the same folder as this benchmark.
  fs::copy_file(fs::path(self).parent_path() / "velarin-runtime", exe);
  {
    std::ofstream out(zip, std::ios::binary);
    TZipWriter writer(out, kArchivePassword);
    // 100 entries of 1 MiB each make a payload of about 100 MiB.
    std::string chunk(1 << 20, 'z');
    for (int i = 0; i < 100; ++i) {
      std::istringstream in(chunk);
      writer.AddFile("app/part" + std::to_string(i), in, kNoon);
    }
    writer.Finish();
  }
  TExeUtils(exe).AppendZipToExe(zip, exe);
  // Flushed so this process's output is printed before the child's.
  std::fflush(stdout);
  // The quotes keep paths with spaces as single arguments to the shell.
  const std::string command = "'" + std::string(self) + "' --load '" + exe.string() + "'";
  if (std::system(command.c_str()) != 0) std::cerr << "payload load failed\n";
  fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  // The child mode that PeakMemory starts.
  if (argc == 3 && std::strcmp(argv[1], "--load") == 0) return LoadPayload(argv[2]);

  const double small = LookupAndExtractMicros(10);
  const double large = LookupAndExtractMicros(10000);
  std::printf("lookup and extract a 1 KiB entry: %.2f us among 10 entries, %.2f us among 10,000 (ratio %.2f)\n", small,
              large, large / small);
  Throughput();
  // Resolved to the real path so that PeakMemory finds velarin-runtime beside it.
  PeakMemory(fs::canonical("/proc/self/exe").c_str());
  return 0;
}
