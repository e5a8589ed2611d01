#include "fetch/member.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "json/json.h"
#include "util/utf8.h"

namespace fetch {

namespace {

// Inflates one gzip stream, keeping at most UNPACKED_MAX + 1 bytes.
util::Result<std::string> gunzip(std::string_view in) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return util::err("it is no gzipped archive (zlib could not start)");
  std::string out;
  const std::size_t bound = UNPACKED_MAX + 1;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), UINT32_MAX));
  std::size_t fed = z.avail_in;
  int r = Z_OK;
  while (r != Z_STREAM_END && out.size() < bound) {
    if (z.avail_in == 0 && fed < in.size()) {
      z.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size() - fed, UINT32_MAX));
      fed += z.avail_in;
    }
    const std::size_t have = out.size();
    const std::size_t step = std::min<std::size_t>(bound - have, std::max<std::size_t>(have, 1 << 16));
    out.resize(have + step);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + have);
    z.avail_out = static_cast<uInt>(step);
    r = inflate(&z, Z_NO_FLUSH);
    out.resize(have + (step - z.avail_out));
    if (r == Z_STREAM_END) break;
    if (r == Z_BUF_ERROR && z.avail_in == 0 && fed == in.size()) {
      inflateEnd(&z);
      return util::err("it is no gzipped archive (it ends early)");
    }
    if (r != Z_OK && r != Z_BUF_ERROR) {
      std::string why = z.msg ? z.msg : "it is damaged";
      inflateEnd(&z);
      return util::err("it is no gzipped archive (" + why + ")");
    }
  }
  const std::size_t left = z.avail_in + (in.size() - fed);
  inflateEnd(&z);
  if (out.size() > UNPACKED_MAX) return util::err("it unpacks to more than " + std::to_string(UNPACKED_MAX >> 20) + " MB");
  if (left > 0) return util::err("something follows its gzipped archive");
  return out;
}

constexpr std::size_t BLOCK = 512;

// A field up to its first NUL.
std::string_view text_field(std::string_view block, std::size_t at, std::size_t length) {
  std::string_view f = block.substr(at, length);
  return f.substr(0, f.find('\0'));
}

// A number field: octal digits, NUL and space trimmed at both ends.
std::optional<std::uint64_t> number_field(std::string_view block, std::size_t at, std::size_t length) {
  std::string_view f = block.substr(at, length);
  if (!util::utf8::valid(f)) return std::nullopt;
  auto trimmed = [](char c) { return c == '\0' || c == ' '; };
  while (!f.empty() && trimmed(f.front())) f.remove_prefix(1);
  while (!f.empty() && trimmed(f.back())) f.remove_suffix(1);
  if (f.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : f) {
    if (c < '0' || c > '7') return std::nullopt;
    if (v > (UINT64_MAX >> 3)) return std::nullopt;
    v = (v << 3) | static_cast<std::uint64_t>(c - '0');
  }
  return v;
}

std::uint64_t checksum_of(std::string_view block) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < BLOCK; ++i) {
    sum += (i >= 148 && i < 156) ? 32 : static_cast<unsigned char>(block[i]);
  }
  return sum;
}

bool all_zero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

}  // namespace

util::Result<std::string> member(std::string_view archive, std::string_view name) {
  auto unpacked = gunzip(archive);
  if (!unpacked.ok()) return unpacked;
  const std::string_view tar = *unpacked;
  std::vector<std::string> seen;
  std::optional<std::string_view> data;
  std::size_t at = 0;
  for (;;) {
    if (tar.size() - at < BLOCK) return util::err("it has no end");
    const std::string_view block = tar.substr(at, BLOCK);
    if (all_zero(block)) {
      if (!all_zero(tar.substr(at + BLOCK))) return util::err("something follows its end");
      if (!data) return util::err("it holds no " + std::string(name));
      if (data->empty()) return util::err("its " + std::string(name) + " is empty");
      return std::string(*data);
    }
    auto sum = number_field(block, 148, 8);
    if (!sum || *sum != checksum_of(block)) return util::err("it is no tar archive");
    std::string_view short_name = text_field(block, 0, 100);
    std::string_view prefix = text_field(block, 345, 155);
    if (!util::utf8::valid(short_name) || !util::utf8::valid(prefix)) return util::err("it holds a name that is no text");
    std::string full = prefix.empty() ? std::string(short_name) : std::string(prefix) + "/" + std::string(short_name);
    if (full != name) return util::err("it holds " + json::quote(full) + ", which is not expected in it");
    const char type = block[156];
    if (type != '\0' && type != '0') return util::err("its " + full + " is no regular file");
    if (std::find(seen.begin(), seen.end(), full) != seen.end()) return util::err("it holds " + full + " twice");
    auto size = number_field(block, 124, 12);
    if (!size) return util::err("its " + full + " has no size");
    const std::size_t begin = at + BLOCK;
    if (*size > tar.size() - begin) return util::err("it ends in the middle of a file");
    data = tar.substr(begin, *size);
    seen.push_back(full);
    at = begin + ((*size + BLOCK - 1) / BLOCK) * BLOCK;
    if (at > tar.size()) return util::err("it has no end");
  }
}

}  // namespace fetch
