#pragma once
// The device the output plays on, kept over the output's life: opened with its context, watched for going
// away (a disconnect, or one simulated by a test) and brought back after a loss, at the tuning's interval.
// An output that opened without a device looks for one now and then (past the first open, a failed look
// takes OpenAL Soft well under a millisecond), quietly: one log line when it starts silent, one when a
// device turns up.
// It holds no voices: the output detaches them when the device goes and attaches them when it is back.

#include <string>

#include "engine/backends/openal/al_device.h"
#include "engine/backends/openal/al_output.h"

namespace engine::openal {

class AlConnection {
public:
    explicit AlConnection(const OutputTuning& tuning) : tuning_(tuning) {}
    AlConnection(const AlConnection&) = delete;
    AlConnection& operator=(const AlConnection&) = delete;

    /// Opens the named device (empty: the default one); logs why not, and then looks for it at updates.
    bool open(const std::string& name, float masterGain, const ListenerPose& listener);
    /// Destroys the context and closes the device; the context's sources and buffers must be gone.
    void close();

    /// A device plays (false while a lost one is away).
    bool audible() const { return device_.live() && !lost_; }
    /// A context exists, current, though its device may be away.
    bool live() const { return device_.live(); }
    /// A lost device keeps its context, sources and buffers while it is away.
    bool canReopen() const { return device_.canReopen(); }

    /// Whether the playing device has just gone away; then every device source has stopped.
    bool wentAway() const { return audible() && (simulatedLoss_ || !device_.connected()); }
    /// Takes note of the loss and closes the device unless it can come back in place; the voices must be
    /// off it (and, when it cannot come back, its sources and buffers gone) before.
    void lose();
    /// Counts real seconds; while the device is lost or was never there, tries to get one now and then.
    /// True on the frame one plays, configured with the gain and listener given.
    bool update(float realSeconds, float masterGain, const ListenerPose& listener);

    void setMasterGain(float gain) const;
    void setListener(const ListenerPose& pose) const;

    /// The next wentAway says so; getting the device back fails until `outageSeconds` have passed.
    void simulateLoss(float outageSeconds);
    /// The next open finds no device; looking again fails until `outageSeconds` have passed.
    void simulateNoDevice(float outageSeconds);
    int reopens() const { return reopens_; }
    int searches() const { return searches_; }

private:
    void configure(float masterGain, const ListenerPose& listener) const;

    const OutputTuning& tuning_;
    AlDevice device_;
    std::string name_;
    bool lost_ = false;       // had a device, lost it, trying to get it back
    bool searching_ = false;  // opened without a device, looking for one
    float retryTimer_ = 0.f;
    bool simulatedLoss_ = false;
    float outage_ = 0.f;           // seconds a simulated loss still keeps the device away
    float refuseNextOpen_ = -1.f;  // seconds of outage the next open starts, when not negative
    int reopens_ = 0;
    int searches_ = 0;
};

}  // namespace engine::openal
