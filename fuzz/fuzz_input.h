// Reads a fuzz input as a little stream of choices and texts, so one byte
// string drives several decisions of a target.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  // The next byte, 0 once the input is spent.
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A text of the length the next byte gives (as far as the input reaches).
  std::string Text() {
    const std::size_t want = Byte();
    const std::size_t take = want < size_ - pos_ ? want : size_ - pos_;
    std::string out(reinterpret_cast<const char*>(data_ + pos_), take);
    pos_ += take;
    return out;
  }
  std::string Rest() {
    std::string out(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
    pos_ = size_;
    return out;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The input cut at every NUL byte, as a command line's arguments arrive.
inline std::vector<std::string> Arguments(const uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  return args;
}

}  // namespace fuzz
