// The table of the platform's rules: one name per row, each row's document lists it as the table
// has it, and each reporter prints the row's name and answers as the row's kind says.
#include "Tests/Support/MarkdownTable.h"

#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Rules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Sim {
namespace {

TEST(RulesTest, EveryRuleHasOneNameOfLowerCaseWordsAndALayer)
{
    std::set<std::string> names;
    for (const RuleRow& row : Rules) {
        std::string name = row.Name;
        EXPECT_TRUE(names.insert(name).second) << name << " names two rows";
        EXPECT_EQ(RuleNamed(name), row.Id) << name;
        bool words = !name.empty() && name.front() != '-' && name.back() != '-';
        for (char c : name)
            words = words && (std::islower(static_cast<unsigned char>(c)) || c == '-');
        EXPECT_TRUE(words) << name;
        EXPECT_NE(row.Layers, 0) << name << " is reported by no layer";
        EXPECT_NE(std::string(row.Meaning), "") << name;
    }
    EXPECT_EQ(RuleNamed("no-such-rule"), std::nullopt);
}

// The rows that name each document as their source, as the document's list writes them.
std::map<std::string, std::vector<std::string>> ListsFromTheTable()
{
    std::map<std::string, std::vector<std::string>> lists;
    for (const RuleRow& row : Rules)
        lists[row.Document].push_back(std::string("| `") + row.Name + "` | " + RuleKindName(row.Kind) + " | " +
                                      RuleLayerNames(row.Layers) + " | " + row.Meaning + " |");
    return lists;
}

std::vector<std::string> ListInDocument(const std::filesystem::path& path)
{
    return TestSupport::MarkdownTableRows(path, "| rule | kind | reported by | what breaks it |");
}

TEST(RulesTest, EachDocumentListsTheRulesThatNameItAsTheTableHasThem)
{
    std::map<std::string, std::vector<std::string>> lists = ListsFromTheTable();
    for (const auto& [document, rows] : lists)
        EXPECT_EQ(ListInDocument(std::filesystem::path(PLAINPANE_REFERENCE) / document), rows) << document;
    for (const auto& entry : std::filesystem::directory_iterator(PLAINPANE_REFERENCE)) {
        if (!lists.contains(entry.path().filename().string())) {
            EXPECT_EQ(ListInDocument(entry.path()), std::vector<std::string>{})
                << entry.path() << " lists rules that name another document";
        }
    }
}

TEST(RulesTest, TheReportersPrintTheRulesName)
{
    testing::internal::CaptureStderr();
    InvalidUse(Rule::NullArgument, "Call: a null description");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "simulator: validation: null-argument: Call: a null description\n");
    EXPECT_EXIT(Violation(Rule::QueueRace, "what happened"), testing::ExitedWithCode(70),
                "^simulator: validation: queue-race: what happened\n$");
    EXPECT_EXIT(UnrecoverableViolation(Rule::NullArgument, "Call: a null array"), testing::ExitedWithCode(70),
                "^simulator: validation: null-argument: Call: a null array\n$");
}

// A reporter given a rule of the other kind is the simulator's own mistake, never a message with
// the wrong ending.
TEST(RulesDeathTest, ARuleReportedAsTheOtherKindIsASimulatorFault)
{
    EXPECT_EXIT(Violation(Rule::NullArgument, "what"), testing::ExitedWithCode(71),
                "simulator fault: the rule null-argument, a refused call, is reported as a broken rule");
    EXPECT_EXIT(InvalidUse(Rule::QueueRace, "what"), testing::ExitedWithCode(71),
                "simulator fault: the rule queue-race, a broken rule, is reported as a refused call");
}

} // namespace
} // namespace Sim
