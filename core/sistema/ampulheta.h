#pragma once

namespace nvx::core {

// The hourglass cursor over the whole program for a scope, restored on every way
// out; `desliga` and `liga` take it off and put it back around a question. Without
// a window system (the command-line tools) it does nothing.
class Ampulheta {
public:
    Ampulheta() { liga(); }
    ~Ampulheta() { desliga(); }
    Ampulheta(const Ampulheta&) = delete;
    Ampulheta& operator=(const Ampulheta&) = delete;

    void liga();
    void desliga();

private:
    bool ligada_ = false;
};

} // namespace nvx::core
