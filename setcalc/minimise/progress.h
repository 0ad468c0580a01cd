// Progress lines of every long search ("QM", "QMMODELS", "SCFREQS", the
// sufficiency analysis): nothing during the first two seconds, then at most
// one line a second, "setcalc: COMMAND: what", on the diagnostics stream only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

namespace setcalc::classic {

class Progress {
public:
    using Clock = std::function<double()>;  // seconds since any fixed moment

    // Lines go to `out` as "setcalc: " + `command` + ": " + the description.
    // Without a stream nothing is ever written.
    Progress(std::ostream* out, std::string command, Clock clock = steadySeconds)
        : out_(out), command_(std::move(command)), clock_(std::move(clock)) {
        if (out_ != nullptr) start_ = clock_();
    }

    // Cheap enough to call in inner loops: the clock is read every 256th
    // call. `describe` gives the text of a line when one is due.
    template <typename Describe>
    void tick(Describe&& describe) {
        if (out_ == nullptr || (++ticks_ & 0xFF) != 0) return;
        report(std::forward<Describe>(describe));
    }

    // The same for work that reports now and then rather than in a loop:
    // the clock is read at every call.
    template <typename Describe>
    void report(Describe&& describe) {
        if (out_ == nullptr) return;
        const double now = clock_();
        if (now - start_ < kQuietSeconds || now - last_ < kInterval) return;
        last_ = now;
        *out_ << "setcalc: " << command_ << ": " << describe() << '\n' << std::flush;
    }

    static constexpr double kQuietSeconds = 2.0;
    static constexpr double kInterval = 1.0;

    static double steadySeconds() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

private:
    std::ostream* out_;
    std::string command_;
    Clock clock_;
    double start_ = 0.0;
    double last_ = -1e300;
    std::uint32_t ticks_ = 0;
};

// Whole numbers in a progress line: "12345", "1.2 million".
std::string progressCount(std::size_t count);

}  // namespace setcalc::classic
