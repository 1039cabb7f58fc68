#pragma once
// Internal: the one place where the newest camera frame waits to be painted.
#include <QImage>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

namespace xq::capture {

// The streaming thread puts every frame here and the window paints whatever is
// newest, so a slow repaint skips frames instead of queueing them.
class FrameSlot {
public:
    using Clock = std::chrono::steady_clock;

    void put(QImage frame)
    {
        const Clock::time_point now = Clock::now();
        {
            std::lock_guard lock(mutex_);
            std::swap(frame_, frame);
            ++sequence_;
            arrived_ = now;
        }
        // The frame replaced is released here, outside the lock.
    }
    // The newest frame and its number (0 before the first one).
    std::pair<QImage, std::uint64_t> newest() const
    {
        std::lock_guard lock(mutex_);
        return {frame_, sequence_};
    }
    std::uint64_t sequence() const
    {
        std::lock_guard lock(mutex_);
        return sequence_;
    }
    // When the newest frame came; nothing before the first one.
    std::optional<Clock::time_point> arrived() const
    {
        std::lock_guard lock(mutex_);
        return sequence_ ? std::optional(arrived_) : std::nullopt;
    }

private:
    mutable std::mutex mutex_;
    QImage frame_;
    std::uint64_t sequence_ = 0;
    Clock::time_point arrived_;
};

} // namespace xq::capture
