/*
 * Helpers shared by the media tests: a log recorder that works for as long as it lives, a colour
 * check with a tolerance, and a windowless renderer whose camera, port and overlay match its size.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/gfx/renderer.h"

namespace media_test {

// Collects what is logged while a test runs.
class LogCapture {
  public:
    LogCapture() {
        // The sink captures `this`, so the object must stay where it is until its destructor puts
        // the old sink back.
        old_ = engine::set_log_sink([this](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    }
    ~LogCapture() { engine::set_log_sink(std::move(old_)); }
    int count_containing(const std::string& s) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(s) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;

  private:
    engine::LogSink old_;
};

inline bool is_colour(engine::Rgba p, int r, int g, int b, int tol = 2) {
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

inline std::unique_ptr<engine::Renderer> headless(int w = 200, int h = 100) {
    auto r = engine::Renderer::create_headless(w, h);
    // A failed creation comes back as null, so callers assert on the result first.
    if (r) {
        r->set_camera(0, 0, w, h);
        r->set_port(w, h);
        r->set_overlay_size(w, h);
    }
    return r;
}

}  // namespace media_test
