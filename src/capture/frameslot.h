#pragma once
// Internal: the one place where the newest camera frame waits to be painted.
#include <QImage>
#include <cstdint>
#include <mutex>
#include <utility>

namespace xq::capture {

// The streaming thread puts every frame here and the window paints whatever is
// newest, so a slow repaint skips frames instead of queueing them.
class FrameSlot {
public:
    void put(QImage frame)
    {
        {
            std::lock_guard lock(mutex_);
            std::swap(frame_, frame);
            ++sequence_;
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

private:
    mutable std::mutex mutex_;
    QImage frame_;
    std::uint64_t sequence_ = 0;
};

} // namespace xq::capture
