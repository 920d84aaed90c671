#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "gif/lzw_encoder.h"

// The plain string table: 8009 open-addressed 32-bit slots, each (key << 12) | code, probed by
// doubling the slot number. The reference the encoder's compact table is checked against.
class THashTable {
public:
    static constexpr int Size = 8009;
    THashTable() { Clear(); }
    void Clear() { std::memset(slots_, 0xFF, sizeof slots_); }
    // The code stored for key ((prefix << 8) | pixel), or -1.
    int Lookup(uint32_t key) const {
        uint32_t slot = Home(key);
        // The probe sequence visits one of two cycles of 4004 slots; bounding it keeps a
        // lopsided table from looping for ever.
        for (int probes = 0; probes <= Size; ++probes) {
            uint32_t value = slots_[slot];
            if ((value >> 12) == 0xFFFFF) return -1;
            if ((value >> 12) == key) return static_cast<int>(value & 0xFFF);
            slot = NextSlot(slot);
        }
        return -1;
    }
    void Insert(uint32_t key, int code) {
        uint32_t slot = Home(key);
        for (int probes = 0; probes <= Size; ++probes) {
            if ((slots_[slot] >> 12) == 0xFFFFF) {
                slots_[slot] = (key << 12) | static_cast<uint32_t>(code);
                return;
            }
            slot = NextSlot(slot);
        }
        throw std::logic_error("LZW hash table full");
    }

private:
    static uint32_t Home(uint32_t key) { return ((key >> 4) ^ key) % Size; }
    static uint32_t NextSlot(uint32_t slot) { return slot == 0 ? Size - 1 : (2 * slot) % Size; }
    uint32_t slots_[Size];
};

using TLZWHashEncoder = TLZWEncoderOf<THashTable>;
