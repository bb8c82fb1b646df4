#pragma once
#include <exception>

namespace nvx {

// A silent stop: an event handler throws it to abandon the operation in progress
// (an insertion refused, a post cancelled) without any message to the user.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace nvx
