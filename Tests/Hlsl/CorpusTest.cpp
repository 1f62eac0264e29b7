// Replays the fuzzer's corpus (Tests/Fuzz/HlslCorpus): the seeds and every input that once crashed
// the compiler, hung it or made it leak, each a test of its own named after its file.
#include "Tests/Hlsl/HlslFuzzDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The corpus files, relative to HLSL_CORPUS_DIR ("Seeds/branches.hlsl"), as CMake found them.
std::vector<std::string> CorpusFiles()
{
    std::vector<std::string> files;
    std::stringstream list(HLSL_CORPUS_FILES);
    for (std::string file; std::getline(list, file, ',');)
        files.push_back(file);
    return files;
}

TEST(Corpus, BothFoldersHoldInputs)
{
    // An empty or misplaced folder would replay nothing and pass: that is a broken test, not a clean run.
    std::vector<std::string> files = CorpusFiles();
    for (std::string folder : {"Seeds/", "Regressions/"}) {
        EXPECT_TRUE(
            std::any_of(files.begin(), files.end(), [&](const std::string& f) { return f.starts_with(folder); }))
            << "no input found in " << HLSL_CORPUS_DIR << "/" << folder;
    }
}

class CorpusInput : public testing::TestWithParam<std::string> {};

TEST_P(CorpusInput, PassesThroughTheFuzzersStepQuietly)
{
    std::string path = std::string(HLSL_CORPUS_DIR) + "/" + GetParam();
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.good()) << "cannot read " << path << "; if it was removed, configure again";
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(HlslFuzz::FindFault(bytes.data(), bytes.size()), "");
}

std::string TestName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param.substr(0, info.param.rfind('.'));
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(uint8_t(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusInput, testing::ValuesIn(CorpusFiles()), TestName);

}
