// The UTF-8 codec: sequences by hand, the bad-byte rules of its callers, and
// the encoder checked against the decoder over every code it takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "utf8.h"

namespace inkwell {
namespace {

struct DecodeCase {
  const char* name;
  std::string text;
  Utf8HighLeads highLeads;
  char32_t code;
  size_t length;
};

TEST(InkwellUtf8, DecodesOneSequence) {
  constexpr auto kAlone = Utf8HighLeads::Alone;
  constexpr auto kFour = Utf8HighLeads::FourByte;
  const DecodeCase cases[] = {
      {"Ascii", "A", kAlone, 0x41, 1},
      {"TwoBytes", "\xC3\xA4", kAlone, 0xE4, 2},
      {"ThreeBytes", "\xE2\x82\xAC", kAlone, 0x20AC, 3},
      {"FourBytes", "\xF0\x9F\x98\x80", kAlone, 0x1F600, 4},
      // Overlong forms, surrogates and codes past U+10FFFF are taken as written.
      {"OverlongNulTwoBytes", std::string("\xC0\x80", 2), kAlone, 0, 2},
      {"OverlongNulThreeBytes", std::string("\xE0\x80\x80", 3), kAlone, 0, 3},
      {"OverlongSlashFourBytes", "\xF0\x80\x80\xAF", kAlone, 0x2F, 4},
      {"HighSurrogate", "\xED\xA0\x80", kAlone, 0xD800, 3},
      {"LowSurrogate", "\xED\xBF\xBF", kAlone, 0xDFFF, 3},
      {"JustPastUnicode", "\xF4\x90\x80\x80", kAlone, 0x110000, 4},
      {"LargestFourBytes", "\xF7\xBF\xBF\xBF", kAlone, 0x1FFFFF, 4},
      // A byte that starts no whole sequence stands for itself.
      {"CutShortByTheEnd", "\xE2\x82", kAlone, 0xE2, 1},
      {"FourCutToThree", "\xF0\x9F\x98", kAlone, 0xF0, 1},
      {"LoneLead", "\xC3", kAlone, 0xC3, 1},
      {"NotContinued", "\xE2\x28\xA1", kAlone, 0xE2, 1},
      {"NotContinuedAtTheLastByte", "\xF0\x9F\x98\x41", kAlone, 0xF0, 1},
      {"StrayContinuation", "\x80\x80", kAlone, 0x80, 1},
      {"LastContinuationValue", "\xBF", kAlone, 0xBF, 1},
      // 0xF8-0xFF: alone for the line breaker, a four-byte lead for the writer.
      {"HighLeadAlone", "\xF8\x88\x80\x80\x80", kAlone, 0xF8, 1},
      {"HighLeadFourBytes", "\xF8\x88\x80\x80\x80", kFour, 0x8000, 4},
      {"HighLeadLowBitsKept", "\xFE\x80\x80\x81", kFour, 0x180001, 4},
      {"HighLeadCutShort", "\xFF\xBF", kFour, 0xFF, 1},
      {"HighLeadNotContinued", "\xFC\x80\x41\x80", kFour, 0xFC, 1},
      {"OtherLeadsIgnoreTheRule", "\xC3\xA4", kFour, 0xE4, 2},
  };
  for (const DecodeCase& c : cases) {
    const Utf8Char got = DecodeUtf8(c.text, 0, c.highLeads);
    EXPECT_EQ(static_cast<std::uint32_t>(got.code), static_cast<std::uint32_t>(c.code)) << c.name;
    EXPECT_EQ(got.length, c.length) << c.name;
  }
}

TEST(InkwellUtf8, DecodesFromTheMiddleOfATextOnly) {
  const std::string text = "a\xE2\x82\xAC\xE2\x82";
  EXPECT_EQ(DecodeUtf8(text, 1).code, U'\u20AC');
  // The euro's continuation bytes, decoded on their own, and the cut-short one at the end.
  EXPECT_EQ(DecodeUtf8(text, 2).code, 0x82u);
  EXPECT_EQ(DecodeUtf8(text, 4).code, 0xE2u);
  EXPECT_EQ(DecodeUtf8(text, 4).length, 1u);
}

TEST(InkwellUtf8, TclSurrogatePairsJoined) {
  struct Case {
    const char* name;
    std::string text;
    char32_t code;
    size_t length;
  };
  // U+1F600 is D83D DE00: 0x10000 + (0x3D << 10) + 0x200.
  const Case cases[] = {
      {"Pair", "\xED\xA0\xBD\xED\xB8\x80", 0x1F600, 6},
      {"SmallestPair", "\xED\xA0\x80\xED\xB0\x80", 0x10000, 6},
      {"LargestPair", "\xED\xAF\xBF\xED\xBF\xBF", 0x10FFFF, 6},
      {"LoneHighAtTheEnd", "\xED\xA0\xBD", 0xFFFD, 3},
      {"HighBeforeALetter", "\xED\xA0\xBDx", 0xFFFD, 3},
      {"HighBeforeAHigh", "\xED\xA0\xBD\xED\xA0\xBD", 0xFFFD, 3},
      {"LoneLow", "\xED\xB8\x80\xED\xB8\x80", 0xFFFD, 3},
      {"HighBeforeACutLow", "\xED\xA0\xBD\xED\xB8", 0xFFFD, 3},
      {"OtherCharactersAsDecoded", "\xC3\xA4", 0xE4, 2},
      {"MalformedAsDecoded", "\xE2\x28", 0xE2, 1},
      // A four-byte sequence is no surrogate.
      {"FourBytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
  };
  for (const Case& c : cases) {
    const Utf8Char got = DecodeTclUtf8(c.text, 0);
    EXPECT_EQ(static_cast<std::uint32_t>(got.code), static_cast<std::uint32_t>(c.code)) << c.name;
    EXPECT_EQ(got.length, c.length) << c.name;
  }
}

TEST(InkwellUtf8, CodePointsOfAText) {
  const std::string text = "a\xF8\x88\x80\x80\x80\xC3";
  EXPECT_EQ(Utf8CodePoints(text), (std::vector<char32_t>{U'a', 0xF8, 0x88, 0x80, 0x80, 0x80, 0xC3}));
  EXPECT_EQ(Utf8CodePoints(text, Utf8HighLeads::FourByte), (std::vector<char32_t>{U'a', 0x8000, 0x80, 0xC3}));
  EXPECT_TRUE(Utf8CodePoints("").empty());
}

TEST(InkwellUtf8, EncodesEachLength) {
  struct Case {
    char32_t code;
    std::string bytes;
  };
  const Case cases[] = {
      {0x00, std::string(1, '\0')},
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE4, "\xC3\xA4"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xD800, "\xED\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    AppendUtf8(out, c.code);
    EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<std::uint32_t>(c.code);
  }
}

TEST(InkwellUtf8, EveryCodeComesBackInItsShortestForm) {
  for (char32_t code = 0; code <= 0x1FFFFF; ++code) {
    std::string bytes;
    AppendUtf8(bytes, code);
    const size_t shortest = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    ASSERT_EQ(bytes.size(), shortest) << static_cast<std::uint32_t>(code);
    const Utf8Char back = DecodeUtf8(bytes, 0);
    ASSERT_EQ(static_cast<std::uint32_t>(back.code), static_cast<std::uint32_t>(code));
    ASSERT_EQ(back.length, shortest);
  }
}

TEST(InkwellUtf8, CountsAndPrefixesByFirstBytes) {
  const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, ä, €, U+1F600
  EXPECT_EQ(Utf8Length(""), 0u);
  EXPECT_EQ(Utf8Length(text), 4u);
  EXPECT_EQ(Utf8Prefix(text, 0), "");
  EXPECT_EQ(Utf8Prefix(text, 2), "a\xC3\xA4");
  EXPECT_EQ(Utf8Prefix(text, 3), "a\xC3\xA4\xE2\x82\xAC");
  EXPECT_EQ(Utf8Prefix(text, 4), text);
  EXPECT_EQ(Utf8Prefix(text, 9), text);
  // Bytes that are not UTF-8: every byte but a continuation byte starts a
  // character, and continuation bytes go with the character before them.
  EXPECT_EQ(Utf8Length("\xE2\x28"), 2u);
  EXPECT_EQ(Utf8Length("\xF8\x88\x80"), 1u);
  EXPECT_EQ(Utf8Length("\x80\x80"
                       "a"),
            1u);
  EXPECT_EQ(Utf8Prefix("\x80\x80"
                       "ab",
                       0),
            "\x80\x80");
  EXPECT_EQ(Utf8Prefix("a\x80\x80"
                       "b",
                       1),
            "a\x80\x80");
  EXPECT_EQ(Utf8Prefix("a\xE2\x82"
                       "b",
                       1),
            "a");  // the cut-short lead starts the second
}

}  // namespace
}  // namespace inkwell
