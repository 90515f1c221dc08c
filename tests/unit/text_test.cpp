/*
 * Checks the text helpers against fixed expected values. The helpers read numbers from half-width
 * or full-width text: 32-bit reads wrap and 64-bit reads clamp. They write integers and reals, and
 * they edit, search, split and join text by bytes. A change to how any helper handles empty input,
 * stray characters or byte positions shows up here as a failed expectation.
 */
#include "text/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

namespace {

// One row of the parameterised read test: the input text and the 32-bit value textToInt must give
// for it.
struct IntCase {
    const char* text;
    std::int32_t value;
};

// Lets the test framework name a failing case by its quoted text rather than by the struct's raw
// bytes.
void PrintTo(const IntCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class TextToIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(TextToIntTest, ReadsAsTheProgramReadsNumbers)
{
    EXPECT_EQ(textToInt(GetParam().text), GetParam().value) << GetParam().text;
}

// Overflow wraps rather than clamps. 2147483648 becomes the smallest int32, 4294967297 is 2^32 + 1
// and gives 1, and 99999999999 minus 23 × 4294967296 leaves 1215752191. A sign followed by another
// sign or by a space reads as 0.
INSTANTIATE_TEST_SUITE_P(Cases, TextToIntTest,
                         testing::Values(IntCase{"100", 100}, IntCase{"", 0}, IntCase{"abc", 0}, IntCase{"12abc", 12},
                                         IntCase{"  7", 7}, IntCase{"\t\n\v\f\r 8", 8}, IntCase{"-3", -3},
                                         IntCase{"+5", 5}, IntCase{"+-5", 0}, IntCase{"- 5", 0}, IntCase{"0042", 42},
                                         IntCase{"１２", 12},      // full-width digits
                                         IntCase{"　－１２", -12}, // full-width space and sign
                                         IntCase{"1２3", 123},     // mixed widths
                                         IntCase{"2147483647", 2147483647},
                                         IntCase{"2147483648", std::numeric_limits<std::int32_t>::min()},
                                         IntCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                                         IntCase{"4294967297", 1}, // wraps modulo 2^32
                                         IntCase{"99999999999", 1215752191}, IntCase{"已中桨", 0}));

TEST(IntToText, WritesPlainDecimalDigits)
{
    EXPECT_EQ(intToText(0), "0");
    EXPECT_EQ(intToText(57), "57");
    EXPECT_EQ(intToText(-8), "-8");
    // The smallest value has no positive counterpart in 32 bits, yet all ten digits must come out.
    EXPECT_EQ(intToText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(RealToText, UsesThirteenSignificantDigits)
{
    EXPECT_EQ(realToText(0.0), "0");
    EXPECT_EQ(realToText(5000000.0), "5000000");
    EXPECT_EQ(realToText(2.5), "2.5");
    EXPECT_EQ(realToText(9999999999999.0), "9999999999999");
    // 12345678901234 has fourteen digits, one more than thirteen, so the real writer falls back to
    // exponent form and loses the last digit.
    EXPECT_EQ(realToText(12345678901234.0), "1.234567890123e+13");
    // Past 10^13 the tallies stay plain digits.
    EXPECT_EQ(wholeToText(12345678901234.0), "12345678901234");
    EXPECT_EQ(wholeToText(5000210.0), "5000210");
}

TEST(WholeToText, WritesWhatThirteenSignificantDigitsWriteBelowTenToTheThirteen)
{
    for (const double value : {0.0, -0.0, 1.0, -5.0, 2.5, 5000210.0, 9999999999999.0, -9999999999999.0})
        EXPECT_EQ(wholeToText(value), realToText(value)) << value;
}

TEST(TextToWhole, ReadsPastThe32BitRange)
{
    EXPECT_EQ(textToWhole("2147483648"), 2147483648LL);
    EXPECT_EQ(textToWhole("１２"), 12);
    // Unlike textToInt, too many digits clamp to the largest int64 instead of wrapping.
    EXPECT_EQ(textToWhole("99999999999999999999999"), std::numeric_limits<std::int64_t>::max());
}

// Plain digits take a short way; what is not only digits, or too long for
// it, reads as before.
TEST(TextToWhole, ReadsDigitsSignsAndSpacesAlike)
{
    EXPECT_EQ(textToWhole("0"), 0);
    EXPECT_EQ(textToWhole("007"), 7);
    EXPECT_EQ(textToWhole("999999999999999999"), 999999999999999999LL); // 18 digits
    EXPECT_EQ(textToWhole("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(textToWhole("9223372036854775808"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(textToWhole("12a3"), 12);
    EXPECT_EQ(textToWhole(" -12"), -12);
    EXPECT_EQ(textToWhole(""), 0);
}

// Texts set over every length before and after: shorter, the same (short
// and long), longer, empty.
TEST(SetText, GivesTheTextWhateverWasThere)
{
    // The list holds lengths 0, 1 and 2, two mixed texts, and two equal-length texts over sixteen
    // bytes. Every pair then covers growing, shrinking and same-size overwrites.
    const std::vector<Text> values{"",
                                   "7",
                                   "33",
                                   "第123期",
                                   "共消费1234567890",
                                   "a text well past sixteen bytes",
                                   "a text well past sixteen bytez"};
    for (const auto& before : values) {
        for (const auto& after : values) {
            Text text = before;
            setText(text, after);
            EXPECT_EQ(text, after) << before;
        }
    }
    Text text = "第123期";
    // The source is a view into the target itself. The expectation shows that the first character
    // takes two bytes.
    setText(text, std::string_view(text).substr(2)); // a piece of itself
    EXPECT_EQ(text, "123期");
}

TEST(JoinTexts, PutsThePiecesTogether)
{
    Text out = "left over from before, long enough to be on the heap";
    // The earlier long content is replaced, not appended to.
    joinTexts(out, {"第7期", ":", "1  2 + 3"});
    EXPECT_EQ(out, "第7期:1  2 + 3");
    joinTexts(out, {});
    EXPECT_EQ(out, "");
    const Text longPiece(300, 'x'); // past the buffer it is put together in
    joinTexts(out, {"a", longPiece, "b"});
    EXPECT_EQ(out, "a" + longPiece + "b");
}

TEST(FindText, GivesOneBasedBytePositions)
{
    // Positions count bytes from 1. The search text starts at byte 4 only if each dot takes two
    // bytes. -1 means not found, and an empty needle also gives -1.
    EXPECT_EQ(findText("·1·15·", "·15·"), 4);
    EXPECT_EQ(findText("·1·15·", "·5·"), -1);
    EXPECT_EQ(findText("", "x"), -1);
    EXPECT_EQ(findText("x", ""), -1);
}

TEST(DropLeft, DropsBytes)
{
    // Six bytes are three two-byte characters here, leaving the digits. Dropping more bytes than
    // the text holds gives empty.
    EXPECT_EQ(dropLeft("已中桨210", 6), "210");
    EXPECT_EQ(dropLeft("已中桨", 6), "");
    EXPECT_EQ(dropLeft("", 6), "");
    EXPECT_EQ(dropLeft("abc", 0), "abc");
}

TEST(SplitText, KeepsEveryField)
{
    EXPECT_EQ(splitText("2+4+5+15+31+32+1", "+").size(), 7u);
    // An empty text still yields one empty field, and adjacent separators give an empty field
    // between them.
    EXPECT_EQ(splitText("", "+"), std::vector<Text>{""});
    EXPECT_EQ(splitText("a++b", "+"), (std::vector<Text>{"a", "", "b"}));
}

TEST(BytesToText, StopsAtTheFirstZeroByte)
{
    // Bytes after the first zero are lost even when they are non-zero. Without a zero, every byte
    // is kept.
    EXPECT_EQ(bytesToText(Bytes{'a', 'b', 0, 'c'}), "ab");
    EXPECT_EQ(bytesToText(Bytes{}), "");
    EXPECT_EQ(bytesToText(Bytes{'a', 'b'}), "ab");
}

} // namespace
