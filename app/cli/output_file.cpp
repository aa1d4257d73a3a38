#include "app/cli/output_file.h"

#include "app/cli/shown_text.h"

namespace app {

bool OutputFile::open(std::string& error) {
    out_.open(path_, std::ios::out | std::ios::trunc | std::ios::binary);
    if (out_) return true;
    error = std::string("cannot write ") + what_ + " " + shownPath(path_);
    return false;
}

bool OutputFile::close(std::string& error) {
    if (!out_.is_open()) return true;
    // A write that failed in the run leaves the stream bad; the flush and the close can fail after it.
    out_.flush();
    out_.close();
    if (out_) return true;
    error = std::string("writing ") + what_ + " " + shownPath(path_) + " failed (is the disk full?)";
    return false;
}

}  // namespace app
