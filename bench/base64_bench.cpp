// How fast documents become Base64 and submission requests. Run:
//   build/bench/base64_bench --benchmark_min_time=1
// FileToBase64 should stay at or above 1 GB/s; the request text should grow linearly with
// the document (the reported complexity is O(N)).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "service/request_texts.h"
#include "service/document_base64.h"
#include "text/base64.h"

namespace {

// Benchmark arguments are in megabytes: Arg(20) gives 20 × 1,048,576 = 20,971,520 bytes.
constexpr std::size_t kMegabyte = 1024 * 1024;

// A file of random bytes (the worst case for nothing; Base64 does not care) removed at exit.
class ScratchFile {
 public:
  // mkstemp both names and creates the file, and any failure aborts instead of timing a missing
  // file. The fixed seed makes every run read the same bytes.
  explicit ScratchFile(std::size_t size) {
    char pattern[] = "/tmp/dazizud-bench-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0) std::abort();
    path_ = pattern;
    std::mt19937_64 engine(42);
    std::string bytes(size, '\0');
    // Each draw fills eight bytes, low byte first. A tail shorter than eight bytes would stay
    // zero, which never occurs for whole megabytes.
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
      const std::uint64_t value = engine();
      for (std::size_t k = 0; k < 8; ++k) bytes[i + k] = static_cast<char>(value >> (8 * k));
    }
    // A short write aborts, since the timed loop must read the full size.
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
  }
  // Copying is deleted, so the file is removed exactly once.
  ~ScratchFile() { std::remove(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The file is read inside the loop, so the rate includes reading it. At 1 GB/s, 20,971,520 bytes
// take about 21 ms per iteration.
void BM_FileToBase64(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMegabyte;
  const ScratchFile file(size);
  for (auto _ : state) {
    std::string text = dazizud::FileToBase64(file.Path());
    // Keeps the result observable so the encoding cannot be optimised away.
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_FileToBase64)->Arg(20)->Unit(benchmark::kMillisecond);

// The same encoding on bytes already in memory, which separates encoding cost from file reading.
void BM_EncodeBase64Lines(benchmark::State& state) {
  const std::string bytes(static_cast<std::size_t>(state.range(0)) * kMegabyte, 'x');
  for (auto _ : state) {
    std::string text = dazizud::EncodeBase64Lines(bytes);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_EncodeBase64Lines)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_SendInvoiceRequestText(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMegabyte;
  const ScratchFile file(size);
  // Only the document changes between sizes; these fields stay fixed.
  dazizud::SubmissionFields fields;
  fields.session_id = "0123456789ABCDEF";
  fields.uuid = "F1E2D3C4-0000-4000-8000-000000000001";
  fields.action_date = "2021-03-10T14:05:09.007+03:00";
  fields.product_domain = "www.velmora.example";
  fields.receiver_tax_number = "1234567890";
  fields.receiver_alias = "urn:mail:defaultpk@alici.example";
  fields.sender_tax_number = "9876543210";
  fields.sender_alias = "defaultgb@gonderen.example";
  std::size_t capacity = 0;
  for (auto _ : state) {
    std::string text = dazizud::SendInvoiceRequestText(fields, file.Path());
    // Only the last iteration's capacity is kept for the counter below.
    capacity = text.capacity();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  // The document size is the N that the O(N) fit is drawn against.
  state.SetComplexityN(static_cast<std::int64_t>(size));
  // The request's own buffer relative to the document: about 1.37 when sized once.
  state.counters["buffer_per_document_byte"] = static_cast<double>(capacity) / static_cast<double>(size);
}
// Three sizes give the complexity fit points to compare.
BENCHMARK(BM_SendInvoiceRequestText)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The input is encoded once, outside the timed loop. The processed bytes count Base64 characters,
// roughly 4/3 of the 20 MiB plus line breaks.
void BM_DecodeBase64Lenient(benchmark::State& state) {
  const std::string text = dazizud::EncodeBase64Lines(std::string(static_cast<std::size_t>(state.range(0)) * kMegabyte, 'x'));
  for (auto _ : state) {
    std::string bytes = dazizud::DecodeBase64Lenient(text);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeBase64Lenient)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which parses flags such as --benchmark_min_time.
BENCHMARK_MAIN();
