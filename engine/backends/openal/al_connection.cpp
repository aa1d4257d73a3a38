#include "engine/backends/openal/al_connection.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine::openal {

bool AlConnection::open(const std::string& name, float masterGain, const ListenerPose& listener) {
    close();
    name_ = name;
    if (!device_.open(name, false)) return false;
    configure(masterGain, listener);
    return true;
}

void AlConnection::close() {
    device_.close();
    lost_ = false;
    simulatedLoss_ = false;
    outage_ = 0.f;
}

void AlConnection::lose() {
    log::warning("sound: the audio device went away; trying to reopen it");
    if (!device_.canReopen()) device_.close();
    lost_ = true;
    retryTimer_ = tuning_.reconnectInterval;  // the first try at once: often another device took over
}

bool AlConnection::update(float realSeconds, float masterGain, const ListenerPose& listener) {
    simulatedLoss_ = false;
    outage_ = std::max(outage_ - realSeconds, 0.f);
    if (!lost_) return false;
    retryTimer_ += realSeconds;
    if (retryTimer_ < tuning_.reconnectInterval) return false;
    retryTimer_ = 0.f;
    if (outage_ > 0.f) return false;
    if (!(device_.live() ? device_.reopen(name_) : device_.open(name_, true))) return false;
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

void AlConnection::configure(float masterGain, const ListenerPose& listener) const {
    device_.configure(masterGain, listener.position, listener.forward, listener.up);
}

}  // namespace engine::openal
