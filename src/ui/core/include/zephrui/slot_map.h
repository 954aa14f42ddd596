// A generational table with stable addresses, keyed by 32-bit handles.
//
// A key is index | (version << 20): bits 0-11 the slot within a page, bits
// 12-19 the page, bits 20-29 the slot's version. Bits 30-31 are a tag that
// the table ignores (callers mark element handles with it). Pages of 4096
// slots are allocated once and never move, so a stored value keeps its
// address until it is erased. Freed slots wait in a first-in first-out
// queue and are reused only while more than 64 of them wait, which keeps a
// just-freed handle failing its lookups for a while.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace zephrui {

template <typename T>
class SlotMap {
public:
    static constexpr uint32_t page_slots = 4096;
    static constexpr uint32_t max_pages = 256;
    static constexpr uint32_t index_mask = 0xFFFFF;
    static constexpr uint32_t version_mask = 0x3FF;
    static constexpr uint32_t version_shift = 20;
    static constexpr uint32_t reuse_threshold = 64;

    SlotMap() = default;
    SlotMap(const SlotMap&) = delete;
    SlotMap& operator=(const SlotMap&) = delete;
    ~SlotMap() { clear(); }

    // Stores a value built from `args` and returns its key. Throws
    // std::bad_alloc when all 2^20 slots are taken and none is free.
    template <typename... Args>
    uint32_t insert(Args&&... args) {
        uint32_t index;
        if (freed_.size() > reuse_threshold) {
            const uint32_t key = freed_.front();
            freed_.pop_front();
            index = key & index_mask;
        } else {
            index = append_slot();
        }
        Meta& meta = meta_at(index);
        new (value_ptr(index)) T(std::forward<Args>(args)...);
        meta.tombstone = 0;
        ++live_;
        return key_of(index, meta.version);
    }

    // The live value of `key` (tag bits ignored), or null.
    T* find(uint32_t key) {
        const uint32_t index = key & index_mask;
        if (index > max_index_ || (index / page_slots) >= pages_.size()) return nullptr;
        const Meta& meta = meta_at(index);
        if (meta.tombstone || meta.version != ((key >> version_shift) & version_mask)) return nullptr;
        return value_ptr(index);
    }
    bool contains(uint32_t key) { return find(key) != nullptr; }

    // Destroys the value of a live key; an invalid key does nothing. The
    // slot is marked free before the value's destructor runs, so that
    // destructor may erase other keys of this table (but the freed key is
    // queued only afterwards, so nothing is stored in the slot meanwhile).
    bool erase(uint32_t key) {
        T* value = find(key);
        if (!value) return false;
        const uint32_t index = key & index_mask;
        Meta& meta = meta_at(index);
        meta.tombstone = 1;
        ++meta.version;
        --live_;
        value->~T();
        // A slot whose version would leave the 10 bits of a key is retired:
        // reissuing it would let an old key of the slot match again.
        if (meta.version <= version_mask) freed_.push_back(key_of(index, meta.version));
        return true;
    }

    uint32_t size() const { return live_; }
    uint32_t max_index() const { return max_index_; }
    size_t freed_count() const { return freed_.size(); }

    // Calls fn(key, value) for each live value, lowest index first.
    template <typename Fn>
    void for_each(Fn&& fn) {
        for (uint32_t index = 0; index < issued_; ++index) {
            const Meta& meta = meta_at(index);
            if (!meta.tombstone) fn(key_of(index, meta.version), *value_ptr(index));
        }
    }

    // The keys of the live values, lowest index first.
    std::vector<uint32_t> keys() {
        std::vector<uint32_t> out;
        out.reserve(live_);
        for_each([&](uint32_t key, T&) { out.push_back(key); });
        return out;
    }

    // Destroys every value and forgets every slot.
    void clear() {
        for (uint32_t index = 0; index < issued_; ++index) {
            Meta& meta = meta_at(index);
            if (!meta.tombstone) {
                meta.tombstone = 1;
                value_ptr(index)->~T();
            }
        }
        pages_.clear();
        freed_.clear();
        live_ = 0;
        max_index_ = 0;
        issued_ = 0;
    }

private:
    struct Meta {
        uint16_t version = 0;
        uint8_t tombstone = 1;
    };
    // A value and its metadata side by side: a lookup touches one cache
    // line.
    struct Slot {
        alignas(T) unsigned char value[sizeof(T)];
        Meta meta;
    };
    struct Page {
        Slot slots[page_slots];
    };

    static uint32_t key_of(uint32_t index, uint32_t version) {
        return index | ((version & version_mask) << version_shift);
    }
    Meta& meta_at(uint32_t index) { return pages_[index / page_slots]->slots[index % page_slots].meta; }
    T* value_ptr(uint32_t index) {
        return std::launder(reinterpret_cast<T*>(pages_[index / page_slots]->slots[index % page_slots].value));
    }

    uint32_t append_slot() {
        if (issued_ == page_slots * max_pages) {
            if (freed_.empty()) throw std::bad_alloc();
            const uint32_t key = freed_.front();
            freed_.pop_front();
            return key & index_mask;
        }
        const uint32_t index = issued_++;
        if (index / page_slots == pages_.size()) pages_.push_back(std::make_unique<Page>());
        meta_at(index).version = 1;
        if (index > max_index_) max_index_ = index;
        return index;
    }

    std::vector<std::unique_ptr<Page>> pages_;
    std::deque<uint32_t> freed_;
    uint32_t live_ = 0;
    uint32_t max_index_ = 0;
    uint32_t issued_ = 0;
};

}  // namespace zephrui
