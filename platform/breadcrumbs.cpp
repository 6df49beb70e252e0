/*
 * Appends each line, then drops the oldest beyond the limit.
 */
#include "platform/breadcrumbs.h"

namespace platform {

void MemoryBreadcrumbs::add(std::string_view line) {
    lines_.emplace_back(line);
    while (lines_.size() > kKept) lines_.pop_front();
}

}  // namespace platform
