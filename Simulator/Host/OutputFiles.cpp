#include "Simulator/Host/OutputFiles.h"

#include "Simulator/Machine/Quoting.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace Host {

namespace {

// Why a file cannot be opened for writing, as the user would put it.
std::string Reason(int error, const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    switch (error) {
    case ENOENT:
        return "the folder " + Sim::Quoted(folder.empty() ? "." : folder) + " does not exist";
    case ENOTDIR:
        return "a part of " + Sim::Quoted(folder) + " is not a folder";
    case EISDIR:
        return "it is a folder";
    case EACCES:
    case EPERM:
        return "no permission to write it";
    case EROFS:
        return "the file system is read-only";
    default:
        return std::strerror(error);
    }
}

// The folder of the system's devices takes no files of ours, though root may make them there: a
// path such as /dev/null given as a trace prefix would leave /dev/null.presents.csv behind. A
// device or a pipe there is written as it is.
bool AmongDevices(const std::string& path)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::path real = std::filesystem::canonical(folder.empty() ? "." : folder, error);
    if (error || real != "/dev")
        return false;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    return !std::filesystem::is_character_file(status) && !std::filesystem::is_block_file(status) &&
           !std::filesystem::is_fifo(status);
}

// Empty when `path` can be written; why not otherwise.
std::string TryWriting(const std::string& path)
{
    if (AmongDevices(path))
        return "it would be a file in /dev, among the system's devices; name a folder for files";
    // Made here, so removed here: nobody else's file goes.
    int made = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (made >= 0) {
        close(made);
        unlink(path.c_str());
        return "";
    }
    if (errno != EEXIST)
        return Reason(errno, path);
    // There already: opened without truncating; O_NONBLOCK so that a FIFO cannot hold the run up.
    int existing = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (existing < 0)
        return Reason(errno, path);
    close(existing);
    return "";
}

std::string Check(const char* variable, const std::string& value, const std::string& path)
{
    std::string why = TryWriting(path);
    if (why.empty())
        return "";
    return std::string("PLAINPANE_SIM_") + variable + "=" + Sim::Quoted(value) + ": cannot write " + Sim::Quoted(path) +
           ": " + why;
}

} // namespace

std::string CheckOutputFiles(const Sim::Settings& settings)
{
    std::string error;
    if (!settings.TracePrefix.empty())
        for (const char* suffix : {".presents.csv", ".refreshes.csv"})
            if (error.empty())
                error = Check("TRACE", settings.TracePrefix, settings.TracePrefix + suffix);
    if (error.empty() && !settings.ScreenshotPath.empty())
        error = Check("SCREENSHOT", settings.ScreenshotPath, settings.ScreenshotPath);
    if (error.empty() && !settings.PacingScreenshotPath.empty())
        error = Check("PACING_SCREENSHOT", settings.PacingScreenshotPath, settings.PacingScreenshotPath);
    if (error.empty() && !settings.TimelinePath.empty())
        error = Check("TIMELINE", settings.TimelinePath, settings.TimelinePath);
    return error;
}

} // namespace Host
