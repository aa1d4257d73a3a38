/*
 * Keeps the output's device through three states: playing, lost, and searching after an open that
 * found none. The owner asks whether the device went away, takes its voices off, reports the loss,
 * and then calls the update, which counts time and retries. A successful try configures the device
 * and returns true, the owner's cue to put the voices back.
 */
#include "engine/backends/openal/al_connection.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"

namespace engine::openal {

bool AlConnection::open(const std::string& name, float masterGain, const ListenerPose& listener) {
    close();
    name_ = name;
    AlDevice::Opened opened = AlDevice::Opened::NoDevice;
    // A requested refusal is used up here, leaving -1 behind, and its seconds become the outage.
    // This must follow close(), which zeroes the outage.
    if (refuseNextOpen_ >= 0.f)
        outage_ = std::exchange(refuseNextOpen_, -1.f);
    else
        opened = device_.open(name);
    if (opened != AlDevice::Opened::Yes) {
        log::warning(opened == AlDevice::Opened::NoContext
                         ? "sound: the audio device gave no context, running silent"
                         : "sound: no audio device, running silent");
        searching_ = true;
        retryTimer_ = 0.f;
        return false;
    }
    configure(masterGain, listener);
    return true;
}

void AlConnection::close() {
    device_.close();
    lost_ = false;
    searching_ = false;
    simulatedLoss_ = false;
    outage_ = 0.f;
}

void AlConnection::lose() {
    log::warning("sound: the audio device went away; trying to reopen it");
    // A device that can reopen in place stays open with its context; otherwise the next try starts
    // from a fresh one.
    if (!device_.canReopen()) device_.close();
    lost_ = true;
    retryTimer_ = tuning_.reconnectInterval;  // the first try at once: often another device took over
}

bool AlConnection::update(float realSeconds, float masterGain, const ListenerPose& listener) {
    // A simulated loss lasts until this call, so wentAway() has to be asked earlier in the frame.
    simulatedLoss_ = false;
    outage_ = std::max(outage_ - realSeconds, 0.f);
    if (!lost_ && !searching_) return false;
    retryTimer_ += realSeconds;
    if (retryTimer_ < (searching_ ? tuning_.searchInterval : tuning_.reconnectInterval)) return false;
    retryTimer_ = 0.f;
    if (searching_) {
        ++searches_;
        // The search is counted even when a simulated outage turns it down, and the device is then
        // not touched.
        if (outage_ > 0.f || device_.open(name_, false) != AlDevice::Opened::Yes) return false;
        searching_ = false;
        log::info("sound: an audio device turned up; sound is on");
        configure(masterGain, listener);
        return true;
    }
    if (outage_ > 0.f) return false;
    // A context that survived the loss is moved to the device in place; without one, a new device
    // and context are opened.
    if (!(device_.live() ? device_.reopen(name_) : device_.open(name_) == AlDevice::Opened::Yes))
        return false;
    lost_ = false;
    ++reopens_;
    log::info("sound: audio device reopened");
    configure(masterGain, listener);
    return true;
}

void AlConnection::setMasterGain(float gain) const {
    if (device_.live()) device_.setMasterGain(gain);
}

void AlConnection::setListener(const ListenerPose& pose) const {
    if (device_.live()) device_.placeListener(pose.position, pose.forward, pose.up);
}

void AlConnection::simulateLoss(float outageSeconds) {
    simulatedLoss_ = true;
    outage_ = std::isfinite(outageSeconds) ? std::max(outageSeconds, 0.f) : 0.f;
}

void AlConnection::simulateNoDevice(float outageSeconds) {
    refuseNextOpen_ = std::isfinite(outageSeconds) ? std::max(outageSeconds, 0.f) : 0.f;
}

void AlConnection::configure(float masterGain, const ListenerPose& listener) const {
    device_.configure(masterGain, listener.position, listener.forward, listener.up);
}

}  // namespace engine::openal
