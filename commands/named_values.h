// The values of a panel record, keyed by control name. A record over a base
// holds a handful and goes through them; the base holds hundreds and finds
// a name through an index of its own. Each name's hash is kept beside it,
// so that one hash of a looked-up name serves the record and its base.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace ecf {

namespace name_bytes {
// Little-endian words read a byte at a time, so that a name's hash can be
// worked out at compile time; the compiler makes each one load.
constexpr std::uint64_t Word8(const char* p) {
  return static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) |
         static_cast<std::uint64_t>(static_cast<unsigned char>(p[1])) << 8 |
         static_cast<std::uint64_t>(static_cast<unsigned char>(p[2])) << 16 |
         static_cast<std::uint64_t>(static_cast<unsigned char>(p[3])) << 24 |
         static_cast<std::uint64_t>(static_cast<unsigned char>(p[4])) << 32 |
         static_cast<std::uint64_t>(static_cast<unsigned char>(p[5])) << 40 |
         static_cast<std::uint64_t>(static_cast<unsigned char>(p[6])) << 48 |
         static_cast<std::uint64_t>(static_cast<unsigned char>(p[7])) << 56;
}
constexpr std::uint32_t Word4(const char* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}
}  // namespace name_bytes

// Control names are short identifiers: hashed from at most two words of
// their bytes, inline, rather than byte by byte.
constexpr std::size_t NameHash(std::string_view name) {
  const char* const at = name.data();
  const std::size_t n = name.size();
  std::uint64_t a = 0, b = 0;
  if (n >= 8) {
    a = name_bytes::Word8(at);
    b = name_bytes::Word8(at + n - 8);
  } else if (n >= 4) {
    a = name_bytes::Word4(at);
    b = name_bytes::Word4(at + n - 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) a = a << 8 | static_cast<unsigned char>(at[i]);
  }
  std::uint64_t h = (a ^ (b * 0x9E3779B97F4A7C15ull)) + n;
  h ^= h >> 32;
  h *= 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  return static_cast<std::size_t>(h);
}

// A name with its NameHash, worked out once (at compile time for a name
// written in the code, when the panels are built for a control's): its
// lookups hash nothing.
struct NameKey {
  std::string_view name;
  std::size_t hash = 0;
};

constexpr NameKey KeyOf(std::string_view name) { return {name, NameHash(name)}; }

// Two names of the same hash and length compared in place, a word at a
// time, without a call for so few bytes.
inline bool SameName(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n >= 8) {
    if (n > 16) return std::memcmp(a.data(), b.data(), n) == 0;
    std::uint64_t x, y, z, w;
    std::memcpy(&x, a.data(), 8);
    std::memcpy(&y, b.data(), 8);
    std::memcpy(&z, a.data() + n - 8, 8);
    std::memcpy(&w, b.data() + n - 8, 8);
    return x == y && z == w;
  }
  if (n >= 4) {
    std::uint32_t x, y, z, w;
    std::memcpy(&x, a.data(), 4);
    std::memcpy(&y, b.data(), 4);
    std::memcpy(&z, a.data() + n - 4, 4);
    std::memcpy(&w, b.data() + n - 4, 4);
    return x == y && z == w;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

template <typename T>
class NamedValues {
 public:
  struct Entry {
    std::size_t hash;
    std::string name;
    T value;
  };

  // The value of `name` (whose NameHash is `hash`), or null.
  const T* Find(std::string_view name, std::size_t hash) const {
    if (index_.empty()) {
      if (!(present_ & Bit(hash))) return nullptr;
      for (const Entry& e : entries_)
        if (e.hash == hash && SameName(e.name, name)) return &e.value;
      return nullptr;
    }
    const std::size_t mask = index_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const std::uint32_t slot = index_[i];
      if (slot == 0) return nullptr;
      const Entry& e = entries_[slot - 1];
      if (e.hash == hash && SameName(e.name, name)) return &e.value;
    }
  }

  // The value of `name`, made (value-initialised) when there is none.
  T& Set(std::string_view name, std::size_t hash) {
    if (const T* found = Find(name, hash)) return const_cast<T&>(*found);
    if (entries_.empty()) entries_.reserve(kScannedAtMost);
    Entry& made = entries_.emplace_back();
    made.hash = hash;
    present_ |= Bit(hash);
    made.name.assign(name.data(), name.size());
    if (!index_.empty() || entries_.size() > kScannedAtMost) Index();
    return entries_.back().value;
  }

  bool empty() const { return entries_.empty(); }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  // Up to this many, going through them costs less than an index.
  static constexpr std::size_t kScannedAtMost = 8;

  // Keeps the index at most half full: adds the last entry, or builds it anew.
  void Index() {
    if (entries_.size() * 2 > index_.size()) {
      std::size_t size = 16;
      while (size < entries_.size() * 2) size *= 2;
      index_.assign(size, 0);
      for (std::size_t k = 0; k < entries_.size(); ++k) Place(k);
    } else {
      Place(entries_.size() - 1);
    }
  }
  void Place(std::size_t k) {
    const std::size_t mask = index_.size() - 1;
    std::size_t i = entries_[k].hash & mask;
    while (index_[i] != 0) i = (i + 1) & mask;
    index_[i] = static_cast<std::uint32_t>(k + 1);
  }

  // One bit of the hash's top six a name held: most names looked up in a
  // record over a base are not its own, and are told so without a scan.
  static constexpr std::uint64_t Bit(std::size_t hash) {
    return std::uint64_t{1} << (static_cast<std::uint64_t>(hash) >> 58);
  }

  std::uint64_t present_ = 0;  // Bit of every entry's hash
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> index_;  // entry + 1 by hash, 0 for none; empty while they are few
};

}  // namespace ecf
