#pragma once
// A file the program writes as it runs (--trace, --record): opened before the run, so that a name that
// cannot be written stops the program at once, and checked when the run ends and at its close, so that a
// write that failed on the way (a full disk) is said and the program exits 1, never 0 with a short file.

#include <fstream>
#include <string>

namespace app {

class OutputFile {
public:
    /// what names the file in messages ("trace file"); an empty path is no file (nothing opened).
    OutputFile(const char* what, std::string path) : what_(what), path_(std::move(path)) {}

    /// Creates or empties the file. False with a one-line message when it cannot be written.
    bool open(std::string& error);
    bool isOpen() const { return out_.is_open(); }
    const std::string& path() const { return path_; }
    std::ostream& stream() { return out_; }

    /// Flushes and closes the file. False with a one-line message when any write, the flush or the close
    /// failed. Nothing to do (true) when it was never opened.
    bool close(std::string& error);

private:
    const char* what_;
    std::string path_;
    std::ofstream out_;
};

}  // namespace app
