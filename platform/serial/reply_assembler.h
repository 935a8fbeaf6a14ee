// Gathers the bytes of one reply as they come off the line: everything up to
// and including the first "}", at most 255 characters kept. Bytes past the
// 255th are counted and dropped, never stored; the reply still ends only at
// its "}", so an over-long reply is consumed whole and cannot spill into the
// next exchange.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "protocol/frames.h"

namespace ecf::serial {

class ReplyAssembler {
 public:
  // Takes bytes from the front of `bytes` up to the closing "}" and returns
  // how many it took; bytes after the "}" are left to the caller.
  std::size_t Feed(std::string_view bytes);
  // Ready for the next reply; the text's storage is kept for it.
  void Reset();
  // Swaps the text gathered into `into` (what `into` held is dropped at the
  // next Reset): the reply changes hands without a copy, and both keep
  // their room.
  void HandTextTo(std::string& into) { into.swap(text_); }

  bool Complete() const { return complete_; }
  const std::string& Text() const { return text_; }  // at most 255 characters
  std::size_t DroppedChars() const { return dropped_; }
  std::size_t ReceivedChars() const { return text_.size() + dropped_; }

 private:
  std::string text_;
  std::size_t dropped_ = 0;
  bool complete_ = false;
};

}  // namespace ecf::serial
