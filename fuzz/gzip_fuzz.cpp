// The gzip reader and the chain of files a rotated log is read through.
// Input: a byte of read steps, a byte of how the chain is cut, then the bytes
// of a .gz file (any bytes: a damaged one must throw DamagedFile naming it).
// The inflated bytes, or the raw ones where they do not inflate, are then
// cut into plain and compressed files (one member or two) and chained: the
// chain must give their bytes in order, each file ending in a line end, read
// in any steps and after a seek back.
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/fake_platform.h"
#include "platform/file_chain.h"
#include "platform/gzip_file.h"

namespace {

// One gzip member of `text`, as gzip(1) writes it.
std::string Member(const std::string& text) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    std::abort();
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Everything left to read, `step` bytes at a time at most.
std::string ReadAll(qv::InputFile& file, size_t step) {
  std::string all;
  std::vector<char> buffer(step);
  for (size_t got; (got = file.Read(buffer.data(), step)) > 0;) {
    if (got > step) std::abort();
    all.append(buffer.data(), got);
  }
  return all;
}

// The inflated bytes, or nullopt where DamagedFile names the file.
std::optional<std::string> Inflated(qv::InputFile& file, size_t step, const std::string& path) {
  try {
    return ReadAll(file, step);
  } catch (const qv::DamagedFile& damaged) {
    if (damaged.path != path || damaged.reason.empty()) std::abort();
    return std::nullopt;
  }
}

std::unique_ptr<qv::InputFile> Open(qv::FakePlatform& fake, const std::string& path) {
  auto file = fake.files.OpenRead(path);
  if (!file) std::abort();
  if (qv::IsGzipName(path)) return qv::GzipInput(std::move(*file), path);
  return std::move(*file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::fuzz::Input input(data, size);
  const uint8_t steps = input.Byte();
  const uint8_t cuts = input.Byte();
  const std::string raw = input.Rest();
  // Small steps over small files; a small file may inflate to megabytes.
  const size_t step = raw.size() < 1024 ? 1 + steps % 61 : 61 + steps;
  const size_t other_step = 4097 + (steps % 4) * 4096;

  // The file as it is: the same bytes, or the same damage, however it is
  // read, again after a seek back to its start.
  qv::FakePlatform fake;
  fake.files.Put("raw.gz", raw);
  auto gz = Open(fake, "raw.gz");
  const std::optional<std::string> text = Inflated(*gz, step, "raw.gz");
  gz->Seek(0);
  if (Inflated(*gz, other_step, "raw.gz") != text) std::abort();
  if (gz->Size() != static_cast<int64_t>(raw.size())) std::abort();
  if (text && !text->empty()) {
    const size_t at = cuts % (text->size() + 1);
    gz->Seek(static_cast<int64_t>(at));
    if (ReadAll(*gz, step) != text->substr(at)) std::abort();
  }

  // A chain of up to four files cut from those bytes, each plain, one
  // member, or two members split in its middle.
  const std::string whole = (text ? *text : raw).substr(0, 1 << 16);
  const size_t files = 1 + cuts % 4;
  std::vector<std::unique_ptr<qv::InputFile>> chain;
  std::string expected;
  std::vector<size_t> edges;  // where each file's bytes begin and end
  int64_t stored = 0;
  size_t from = 0;
  for (size_t k = 0; k < files; ++k) {
    const size_t to = k + 1 == files ? whole.size() : from + (whole.size() - from) / 2;
    const std::string piece = whole.substr(from, to - from);
    from = to;
    const unsigned kind = (cuts >> (2 + 2 * (k % 3))) % 3;
    std::string bytes = piece;
    if (kind == 1) bytes = Member(piece);
    if (kind == 2) {
      bytes = Member(piece.substr(0, piece.size() / 2)) + Member(piece.substr(piece.size() / 2));
    }
    const std::string path = "part" + std::to_string(k) + (kind == 0 ? ".log" : ".log.gz");
    fake.files.Put(path, bytes);
    stored += static_cast<int64_t>(bytes.size());
    chain.push_back(Open(fake, path));
    edges.push_back(expected.size());
    expected += piece;
    edges.push_back(expected.size());
    if (!piece.empty() && piece.back() != '\n' && k + 1 < files) expected += '\n';
  }
  auto joined = qv::ChainFiles(std::move(chain));
  if (joined->Size() != stored) std::abort();
  if (ReadAll(*joined, step) != expected) std::abort();
  // A seek goes back to a place read before: inside a file, at a file's
  // edges, on a line end the chain gave between two.
  edges.push_back((static_cast<size_t>(steps) * 131 + cuts) % (expected.size() + 1));
  for (const size_t back : edges) {
    joined->Seek(static_cast<int64_t>(back));
    if (ReadAll(*joined, other_step) != expected.substr(back)) std::abort();
  }

  // A member cut short inside the chain is damage, named by its file.
  if (!whole.empty()) {
    const std::string member = Member(whole);
    fake.files.Put("cut.log.gz", member.substr(0, member.size() - 1 - cuts % member.size() / 2));
    std::vector<std::unique_ptr<qv::InputFile>> cut;
    cut.push_back(Open(fake, "cut.log.gz"));
    auto broken = qv::ChainFiles(std::move(cut));
    if (Inflated(*broken, step, "cut.log.gz")) std::abort();
  }
  return 0;
}
