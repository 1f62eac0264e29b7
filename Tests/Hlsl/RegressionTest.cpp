// Replays every input the fuzzer once found to fail; each must now pass through quietly.
#include "Tests/Hlsl/HlslFuzzDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

TEST(Regressions, EveryFoundInputNowPasses)
{
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(HLSL_REGRESSIONS_DIR)) {
        if (!entry.is_regular_file() || entry.path().filename() == "README.md")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        HlslFuzz::FuzzOne(bytes.data(), bytes.size());
        ++replayed;
    }
    // An empty or misplaced folder would replay nothing and pass: that is a broken test, not a clean run.
    EXPECT_GT(replayed, 0) << "no input found in " << HLSL_REGRESSIONS_DIR;
    RecordProperty("replayed", replayed);
}

}
