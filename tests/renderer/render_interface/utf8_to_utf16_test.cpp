// UTF-8 to UTF-16: well-formed input, every kind of ill-formed input, and
// the length limit.
#include <gtest/gtest.h>

#include <string>

#include "platform/memory.h"
#include "torvid/utf8_to_utf16.h"

namespace {

using win32::Utf8ToUtf16;

// The test parameter. The texts are std::string and std::u16string, not plain pointers, so that
// they know their length and may contain zero characters.
struct Valid {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

void PrintTo(const Valid& c, std::ostream* os) {
    *os << c.name;
}

class Utf8ToUtf16Valid : public testing::TestWithParam<Valid> {};

TEST_P(Utf8ToUtf16Valid, Converts) {
    EXPECT_EQ(Utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

// The cases with an embedded zero pass the length 3 explicitly, since building a string from the
// bare literal would stop after the first letter. The name of each case becomes part of the test
// name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ToUtf16Valid,
    testing::Values(Valid{"Empty", "", u""},
                    Valid{"Ascii", "Lumbrix Workload", u"Lumbrix Workload"},
                    Valid{"TwoByte", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
                    Valid{"ThreeByte", "\xE2\x82\xAC", u"\u20AC"},
                    Valid{"FourByteIsASurrogatePair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
                    Valid{"EmbeddedZeroIsAChar", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                    Valid{"Boundaries", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
                          u"\u007F\u0080\u07FF\u0800\uD7FF\uE000\uFFFF"},
                    Valid{"HighestCodePoint", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
                    Valid{"LowestFourByte", "\xF0\x90\x80\x80", u"\xD800\xDC00"}),
    [](const testing::TestParamInfo<Valid>& caseInfo) { return std::string(caseInfo.param.name); });

struct Invalid {
    const char* name;
    std::string utf8;
};

void PrintTo(const Invalid& c, std::ostream* os) {
    *os << c.name;
}

class Utf8ToUtf16Invalid : public testing::TestWithParam<Invalid> {};

// An ill-formed input has to throw; no partial text and no replacement character may come back.
TEST_P(Utf8ToUtf16Invalid, ThrowsTheConversionErrorWithCode1113) {
    // Each input sits in a buffer of its exact size, so that a read past the
    // end shows under AddressSanitizer.
    const std::string& bytes = GetParam().utf8;
    // std::string keeps a zero after its last character, and a converter reading one byte too far
    // would find it and go unnoticed. This copy has no such byte.
    auto exact = std::make_unique<char[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), exact.get());
    try {
        // The view carries the length, as the buffer has no terminator. Truncated inputs must
        // therefore be recognised by the length alone.
        Utf8ToUtf16(std::string_view(exact.get(), bytes.size()));
        // Reached only when nothing was thrown. FAIL returns from the test, and the buffer is
        // freed by its owner.
        FAIL() << "no exception";
    } catch (const win32::Utf8ConversionException& error) {
        EXPECT_EQ(error.errorCode(), 1113u);
        EXPECT_STREQ(error.what(), "Invalid UTF-8 sequence found in input string.");
    }
}

// The cases cover misplaced and missing continuation bytes, encodings longer than needed,
// surrogates, values above the highest code point and lead bytes that UTF-8 does not have. The
// last one puts valid text first, so the error has to be found after part of the input was
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8ToUtf16Invalid,
    testing::Values(Invalid{"BadContinuation", "\xC3\x28"},
                    Invalid{"StrayContinuation", "a\x80"},
                    Invalid{"TruncatedTwoByte", "ab\xC3"},
                    Invalid{"TruncatedThreeByte", "\xE2\x82"},
                    Invalid{"TruncatedFourByte", "\xF0\x9F\x98"},
                    Invalid{"OverlongTwoByte", "\xC0\xAF"},
                    Invalid{"OverlongC1", "\xC1\xBF"},
                    Invalid{"OverlongThreeByte", "\xE0\x80\xAF"},
                    Invalid{"OverlongFourByte", "\xF0\x80\x80\xAF"},
                    Invalid{"EncodedSurrogate", "\xED\xA0\x80"},
                    Invalid{"AboveHighestCodePoint", "\xF4\x90\x80\x80"},
                    Invalid{"LeadF5", "\xF5\x80\x80\x80"},
                    Invalid{"LeadFF", "\xFF"},
                    Invalid{"ThirdByteNotContinuation", "\xE2\x82\x41"},
                    Invalid{"FourthByteNotContinuation", "\xF0\x9F\x98\xC3"},
                    Invalid{"InvalidAfterValidText", "Lumbrix \xC3\xA9\xE9"}),
    [](const testing::TestParamInfo<Invalid>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(Utf8ToUtf16Test, ConversionErrorIsARuntimeError) {
    const win32::Utf8ConversionException error("text", 7);
    // Binding the base reference compiles only while the class derives publicly from
    // std::runtime_error. Callers that catch the standard type still get the message, but not the
    // code.
    const std::runtime_error& base = error;
    EXPECT_STREQ(base.what(), "text");
    EXPECT_EQ(error.errorCode(), 7u);
}

TEST(Utf8ToUtf16Test, InputLongerThanTheLargestIntIsRefusedBeforeItIsRead) {
    // The bytes are address space without access: reading any of them
    // would fault, so the length alone must decide.
    const std::size_t size = std::size_t{1} << 31;  // 2147483648
    void* bytes = platform::reserve_address_space(size);
    ASSERT_NE(bytes, nullptr);
    try {
        Utf8ToUtf16(std::string_view(static_cast<const char*>(bytes), size));
        // ADD_FAILURE lets the test go on, where FAIL would return and skip the release of the
        // address space below.
        ADD_FAILURE() << "no exception";
    } catch (const std::overflow_error& error) {
        // A length error has another type than an encoding error, so a handler for
        // Utf8ConversionException is not the one that has to catch it.
        EXPECT_STREQ(error.what(), "Input string too long: size_t-length doesn't fit into int.");
    }
    // The same size must be given back as was reserved, so it is kept in one constant.
    platform::release_address_space(bytes, size);
}

}  // namespace
