#pragma once
// What the game asks of the device beyond drawing and sound: opening a link, keeping the screen awake.
//
// The desktop implementation hands links to `xdg-open` as a single argument (no shell ever sees them) and
// does not wait for it. Keeping the screen on is recorded here; a front end that owns the window honours it
// (for instance by overriding setKeepScreenOn).

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DeviceServices {
public:
    DeviceServices() = default;
    virtual ~DeviceServices();
    DeviceServices(const DeviceServices&) = delete;
    DeviceServices& operator=(const DeviceServices&) = delete;

    /// False, with a log line, for a refused URL (see acceptableUrl) or when the opener cannot be started.
    virtual bool openUrl(std::string_view url);

    virtual void setKeepScreenOn(bool on) { keepScreenOn_ = on; }
    bool keepScreenOn() const { return keepScreenOn_; }

    /// Blocks until every opener started so far has exited. For tools and tests, not the frame.
    void waitForOpeners();
    /// Collects the openers that have exited, without waiting: a front end calls it every frame so that
    /// no finished opener lingers as a defunct process.
    void reapFinishedOpeners();
    /// Openers started and not yet collected.
    std::size_t openersRunning() const { return openers_.size(); }

protected:
    /// Refuses, with a log line, an empty URL, one starting with '-' (an opener would take it for an option)
    /// and one holding control characters.
    static bool acceptableUrl(std::string_view url);

private:
    bool keepScreenOn_ = false;
    std::vector<pid_t> openers_;
};

/// Opens nothing: keeps the URLs it was asked to open, after the same checks as the desktop version.
class RecordingDeviceServices : public DeviceServices {
public:
    bool openUrl(std::string_view url) override;
    const std::vector<std::string>& openedUrls() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

/// The services game code uses: the ones installed with setDeviceServices, else a process-wide desktop
/// instance.
DeviceServices& deviceServices();
/// Installs services as the current ones (nullptr goes back to the default). Not owned.
void setDeviceServices(DeviceServices* services);

}  // namespace engine
