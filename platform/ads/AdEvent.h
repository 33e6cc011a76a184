#pragma once
#include <functional>
#include <vector>

// An event of an ad object: handlers are called in subscription order. A handler added
// while the event is being raised is first called the next time.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
    void Raise(Args... args) const {
        const std::vector<Handler> snapshot = handlers_;
        for (const Handler& h : snapshot) h(args...);
    }

private:
    std::vector<Handler> handlers_;
};
