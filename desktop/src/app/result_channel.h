// The one way back from worker threads to the window thread: an unbounded channel with any
// number of senders and one receiver whose receive never waits.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace desk {

template <class T>
class Channel {
    struct State {
        std::mutex mutex;
        std::deque<T> queue;
        bool receiver_alive = true;
    };

public:
    class Sender {
    public:
        // Dropped without a word when the receiver is gone.
        void send(T message) const {
            std::lock_guard lock(state_->mutex);
            if (state_->receiver_alive) state_->queue.push_back(std::move(message));
        }

    private:
        friend class Channel;
        explicit Sender(std::shared_ptr<State> s) : state_(std::move(s)) {}
        std::shared_ptr<State> state_;
    };

    class Receiver {
    public:
        Receiver(Receiver&&) = default;
        Receiver& operator=(Receiver&&) = default;
        ~Receiver() {
            if (!state_) return;
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            state_->queue.clear();
        }
        // The oldest message, or nothing at once when none has arrived.
        std::optional<T> try_receive() {
            std::lock_guard lock(state_->mutex);
            if (state_->queue.empty()) return std::nullopt;
            T message = std::move(state_->queue.front());
            state_->queue.pop_front();
            return message;
        }

    private:
        friend class Channel;
        explicit Receiver(std::shared_ptr<State> s) : state_(std::move(s)) {}
        std::shared_ptr<State> state_;
    };

    static std::pair<Sender, Receiver> make() {
        auto state = std::make_shared<State>();
        return {Sender(state), Receiver(state)};
    }
};

}  // namespace desk
