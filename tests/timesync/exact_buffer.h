#pragma once

#include <cstring>
#include <memory>
#include <string_view>

namespace timesynctest {

// A heap copy of a text with no byte to spare, so that AddressSanitizer reports any read
// past its end (a std::string would hide one behind its terminator and spare capacity).
class ExactBuffer {
public:
    explicit ExactBuffer(std::string_view text) : bytes_(std::make_unique<char[]>(text.size())), size_(text.size())
    {
        if (size_ != 0)
            std::memcpy(bytes_.get(), text.data(), size_);
    }

    std::string_view view() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_;
};

}  // namespace timesynctest
