#pragma once
// The master's limiter: the mix never reaches full scale, however many loud voices sound at once. OpenAL
// mixes the voices itself, so the limiter works from what it is given: the sum over the voices sounding of
// each one's gain times its clip's peak, the most the mix can reach were their peaks to meet. Past the
// ceiling the master comes down at once by as much as that sum is over it, and goes back up over the
// release time as the voices end.

#include <algorithm>
#include <cmath>

namespace engine::openal {

class MixLimiter {
public:
    /// of full scale: -1 dB
    static constexpr float kCeiling = 0.89f;
    /// seconds for the master to come back up to its own gain once the mix has room again
    static constexpr float kRelease = 0.25f;

    /// The factor on the master for a mix whose voices can reach `peakSum` together, after `seconds`.
    float update(float peakSum, float seconds) {
        const float wanted = std::isfinite(peakSum) && peakSum > kCeiling ? kCeiling / peakSum : 1.f;
        if (wanted <= factor_) {
            factor_ = wanted;
        } else {
            const float share =
                std::isfinite(seconds) && seconds > 0.f ? std::min(seconds / kRelease, 1.f) : 0.f;
            factor_ += (wanted - factor_) * share;
        }
        return factor_;
    }
    float factor() const { return factor_; }

private:
    float factor_ = 1.f;
};

}  // namespace engine::openal
