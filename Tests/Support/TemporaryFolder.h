// A fresh folder of one test's own in the temporary folder ($TMPDIR, else /tmp), removed with all
// it holds when the object goes: at the end of the test, also when the test fails.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace TestSupport {

class TemporaryFolder {
public:
    // The folder is named plainpane-test-NAME-XXXXXX, the Xs chosen so that no other run has it.
    // Throws (failing the test) when it cannot be made.
    explicit TemporaryFolder(const std::string& name)
        : Folder((std::filesystem::temp_directory_path() / ("plainpane-test-" + name + "-XXXXXX")).string())
    {
        if (!mkdtemp(Folder.data()))
            throw std::system_error(errno, std::generic_category(), "cannot make the test's folder " + Folder);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return Folder; }
    // A path in the folder.
    std::string operator/(const std::string& name) const { return Folder + "/" + name; }

private:
    std::string Folder;
};

} // namespace TestSupport
