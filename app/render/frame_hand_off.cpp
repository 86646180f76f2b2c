#include "app/render/frame_hand_off.h"

#include <utility>

static void writeFrames(FrameHandOff* h) {
    std::unique_lock<std::mutex> held(h->lock);
    for (;;) {
        h->changed.wait(held, [h] { return h->pending || h->closing; });
        if (!h->pending) return;   // closing with nothing left
        // Written without the lock: the drawing thread only touches the
        // frame again after pending is cleared.
        held.unlock();
        const bool ok = h->write(h->frame);
        held.lock();
        h->pending = false;
        if (ok)
            h->written++;
        else
            h->failed = true;
        h->changed.notify_all();
    }
}

void tarnOpenHandOff(FrameHandOff* h, std::function<bool(const std::vector<unsigned char>&)> write) {
    tarnCloseHandOff(h);
    h->write = std::move(write);
    h->pending = h->failed = h->closing = false;
    h->written = 0;
    h->thread = new std::thread(writeFrames, h);
}

bool tarnHandOver(FrameHandOff* h, std::vector<unsigned char>* frame) {
    std::unique_lock<std::mutex> held(h->lock);
    h->changed.wait(held, [h] { return !h->pending; });
    if (h->failed || !h->thread) return false;
    std::swap(h->frame, *frame);
    h->pending = true;
    h->changed.notify_all();
    return true;
}

bool tarnDrainHandOff(FrameHandOff* h) {
    std::unique_lock<std::mutex> held(h->lock);
    h->changed.wait(held, [h] { return !h->pending; });
    return !h->failed;
}

void tarnCloseHandOff(FrameHandOff* h) {
    if (!h->thread) return;
    {
        std::lock_guard<std::mutex> held(h->lock);
        h->closing = true;
    }
    h->changed.notify_all();
    h->thread->join();
    delete h->thread;
    h->thread = nullptr;
}

int32_t tarnHandOffWritten(FrameHandOff* h) {
    std::lock_guard<std::mutex> held(h->lock);
    return h->written;
}

void tarnBgraToRgb(const unsigned char* bgra, unsigned char* rgb, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        rgb[0] = bgra[2];
        rgb[1] = bgra[1];
        rgb[2] = bgra[0];
        bgra += 4;
        rgb += 3;
    }
}
