#pragma once

#include <memory>
#include <utility>

namespace platform {

// Tells code that calls out of an object (an event handler, a callback) whether that object
// still exists when the call returns: a handler may destroy the component that raised its
// event. The owner holds a token as a member; before the call the caller takes a witness,
// and after it asks the witness, never the object.
//
//   const auto self = lifetime_.witness();
//   handler();
//   if (!self.alive())
//       return;  // the handler destroyed this
//
// One thread only.
class LifetimeToken {
public:
    LifetimeToken() = default;
    ~LifetimeToken() { *alive_ = false; }
    LifetimeToken(const LifetimeToken&) = delete;
    LifetimeToken& operator=(const LifetimeToken&) = delete;

    class Witness {
    public:
        // False once the token's owner has been destroyed.
        bool alive() const { return *alive_; }

    private:
        friend class LifetimeToken;
        explicit Witness(std::shared_ptr<const bool> alive) : alive_(std::move(alive)) {}
        std::shared_ptr<const bool> alive_;
    };

    Witness witness() const { return Witness(alive_); }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
