/*
 * Turns a command line into one run and its exit status. Bad arguments end it at once, help and
 * version only print, and what remains goes to the headless or the windowed runner. Outputs are
 * checked after the control listing, so that listing never depends on them.
 */
#include "app/cli/program.h"

#include "app/cli/controls_list.h"
#include "app/cli/options.h"
#include "app/cli/output_check.h"
#include "app/runners/headless_runner.h"
#include "app/runners/windowed_runner.h"

namespace app {

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    if (std::string error; !parseOptions(args, options, error)) {
        err << "deadlane: " << error << '\n';
        return 2;
    }
    if (options.help) {
        out << usageText();
        return 0;
    }
    if (options.version) {
        out << "deadlane " << DEADLANE_VERSION << '\n';
        return 0;
    }
    // Reached only with options that parsed, so a refused command line leaves the log level alone.
    engine::log::setStderrLevel(options.logLevel);
    if (options.listControls) return runListControls(out);
    if (std::string error; !checkOutputs(options, error)) {
        err << "deadlane: " << error << '\n';
        return 2;
    }
    if (options.headless) return runHeadless(options, err, &out);
#ifdef DEADLANE_HAS_FRONTEND
    return runWindowed(options);
#else
    err << "deadlane: this build has no window (configured without DEADLANE_FRONTEND); use --headless\n";
    return 2;
#endif
}

}  // namespace app
