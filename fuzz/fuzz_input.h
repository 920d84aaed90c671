#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The fuzzer's bytes read as a series of small choices. Past the end every choice is 0, so any
// input, however short, describes a whole case.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    bool Bool() { return Byte() & 1; }
    // A number from low to high, both included.
    int Int(int low, int high) {
        const uint32_t span = static_cast<uint32_t>(high - low) + 1;
        const uint32_t value = span <= 256 ? Byte() : Word();
        return low + static_cast<int>(value % span);
    }
    std::string Text(size_t longest) {
        std::string text(Int(0, static_cast<int>(longest)), '\0');
        for (char& c : text) c = static_cast<char>(Byte());
        return text;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A fault the target found: the fuzzer keeps the input that led here.
[[noreturn]] void FuzzFailure(const std::string& what);
