// The rows of a table in a Markdown file, as written: the lines after the table's header line and
// its rule, up to the first line that is not a row. None when the file has no such header.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

inline std::vector<std::string> MarkdownTableRows(const std::filesystem::path& path, std::string_view header)
{
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    std::vector<std::string> rows;
    bool inTable = false;
    for (std::string line; std::getline(file, line);) {
        if (line == header) {
            inTable = true;
            std::getline(file, line); // the header's rule
            continue;
        }
        if (inTable && !line.starts_with("|"))
            break;
        if (inTable)
            rows.push_back(line);
    }
    return rows;
}

} // namespace TestSupport
