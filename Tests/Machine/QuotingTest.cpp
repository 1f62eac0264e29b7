// Values from outside as messages show them: the first 200 characters, with everything a terminal
// would act on (and every byte that is not UTF-8) escaped.
#include "Simulator/Machine/Quoting.h"
#include "Simulator/Machine/Settings.h"
#include "Tests/Support/CaseName.h"

#include <gtest/gtest.h>

namespace Sim {
namespace {

struct QuotingCase {
    std::string Text;
    std::string Shown;
};

void PrintTo(const QuotingCase& c, std::ostream* out)
{
    *out << '"' << c.Shown << '"';
}

class QuotingTest : public testing::TestWithParam<QuotingCase> {};

TEST_P(QuotingTest, ShowsTheTextWithControlsAndBadBytesEscaped)
{
    EXPECT_EQ(Quoted(GetParam().Text), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuotingTest,
    testing::Values(QuotingCase{"", ""}, QuotingCase{"/tmp/run 1.png", "/tmp/run 1.png"},
                    QuotingCase{"a\x1b[2Jb", "a\\x1B[2Jb"}, // an escape sequence that would clear the screen
                    QuotingCase{"line\nnext\ttab\rback", "line\\nnext\\ttab\\rback"},
                    QuotingCase{std::string("nul\0end", 7), "nul\\x00end"}, QuotingCase{"del\x7f", "del\\x7F"},
                    QuotingCase{"C:\\dir", "C:\\\\dir"}, // a backslash, so that escapes stay unambiguous
                    QuotingCase{"gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80",
                                "gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80"},
                    QuotingCase{"csi\xc2\x9b"
                                "2J",
                                "csi\\xC2\\x9B2J"}, // U+009B, the one-character escape sequence
                    QuotingCase{"\xff\xfe", "\\xFF\\xFE"}, QuotingCase{"\xc0\xaf", "\\xC0\\xAF"}, // an overlong '/'
                    QuotingCase{"\xed\xa0\x80", "\\xED\\xA0\\x80"},                               // a surrogate
                    QuotingCase{"\xe2\x82", "\\xE2\\x82"},                                        // a cut sequence
                    QuotingCase{"\xf5\x80\x80\x80", "\\xF5\\x80\\x80\\x80"}),
    TestSupport::PrintedName());

TEST(QuotingTest, KeepsTheFirst200CharactersAndTellsTheLength)
{
    EXPECT_EQ(Quoted(std::string(200, 'a')), std::string(200, 'a'));
    EXPECT_EQ(Quoted(std::string(201, 'a')), std::string(200, 'a') + "... (201 bytes in all)");
    // Characters, not bytes: 200 two-byte characters are kept whole, never cut in the middle.
    std::string umlauts;
    for (int i = 0; i < 201; ++i)
        umlauts += "\xc3\xbc";
    EXPECT_EQ(Quoted(umlauts), umlauts.substr(0, 400) + "... (402 bytes in all)");
}

TEST(QuotingTest, ABadSettingsMessageQuotesAtMost200CharactersOfTheValue)
{
    std::string huge = "\x1b]0;title\x07" + std::string(128 * 1024, 'x');
    for (const char* name : {"PLAINPANE_SIM_REFRESH_HZ", "PLAINPANE_SIM_SCRIPT"}) {
        std::string error;
        EXPECT_FALSE(ParseSettings({{name, huge}}, error));
        EXPECT_LT(error.size(), 1000u) << error;
        EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
        EXPECT_EQ(error.find('\x07'), std::string::npos) << error;
        EXPECT_NE(error.find(std::string(name) + "=\\x1B]0;title\\x07xxx"), std::string::npos) << error;
        EXPECT_NE(error.find("xxx... (131082 bytes in all)"), std::string::npos) << error;
    }
}

TEST(QuotingTest, AnUnknownVariablesNameIsQuotedToo)
{
    std::string error;
    EXPECT_FALSE(ParseSettings({{"PLAINPANE_SIM_\x1b[31m" + std::string(1000, 'X'), "1"}}, error));
    std::string message = error.substr(0, error.find('\n'));
    EXPECT_EQ(message.find('\x1b'), std::string::npos) << message;
    EXPECT_NE(message.find("PLAINPANE_SIM_\\x1B[31mXXX"), std::string::npos) << message;
    EXPECT_LT(message.size(), 300u) << message;
}

} // namespace
} // namespace Sim
