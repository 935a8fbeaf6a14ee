// The code page's two ways out, to UTF-8 and one unit of UTF-16 a byte,
// agree on every byte, and the defined ones come back through UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "protocol/text_cp1252.h"

namespace {

using namespace ecf;

TEST(TextCp1252, EveryByteIsTheSameCharacterInUtf8AndUtf16) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = Utf8FromCp1252(byte);
    char32_t codePoint = 0;
    ASSERT_EQ(Utf8SequenceAt(utf8, 0, codePoint), utf8.size());
    EXPECT_EQ(static_cast<char32_t>(Utf16FromCp1252(static_cast<unsigned char>(b))), codePoint);
    if (codePoint != 0xFFFD) {
      EXPECT_EQ(Cp1252FromUtf8(utf8), byte);
    }
  }
  EXPECT_EQ(Utf16FromCp1252(0x80), u'\u20AC');
  EXPECT_EQ(Utf16FromCp1252(0x81), u'\uFFFD');
  EXPECT_EQ(Utf16FromCp1252(0xE9), u'\u00E9');
}

}  // namespace
