#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

namespace calvane {

// The bytes of the table as they are read, a piece at a time. A std::string fills what it grows
// by with zeros, which read() then overwrites: for every piece a pass over a quarter megabyte
// that a reader thread had last, some 2 % of a run. Here the room for a read is handed out as
// it is, and the bytes are written once, by the read.
class ByteBuffer {
  public:
    ByteBuffer() = default;
    ByteBuffer(ByteBuffer&& other) noexcept { swap(other); }
    ByteBuffer& operator=(ByteBuffer&& other) noexcept {
        swap(other);
        return *this;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::string_view view() const { return {m_bytes.get(), m_size}; }

    // Makes the buffer count bytes longer and returns where they start. They hold whatever the
    // memory held: the caller writes them, or gives them back with shrink.
    char* grow(std::size_t count) {
        if (count > m_capacity - m_size)
            m_bytes = grownStorage(count);
        char* const added = m_bytes.get() + m_size;
        m_size += count;
        return added;
    }
    // Keeps the first size bytes, size no more than size().
    void shrink(std::size_t size) { m_size = std::min(size, m_size); }
    void clear() { m_size = 0; }

    // bytes may lie in the buffer itself.
    void append(std::string_view bytes) {
        if (bytes.empty())
            return;
        const std::size_t size = m_size;
        if (bytes.size() > m_capacity - size) {
            // Copied before the old storage goes, in case they lie there.
            std::unique_ptr<char[]> grown = grownStorage(bytes.size());
            std::memcpy(grown.get() + size, bytes.data(), bytes.size());
            m_bytes = std::move(grown);
        } else {
            std::memcpy(m_bytes.get() + size, bytes.data(), bytes.size());
        }
        m_size = size + bytes.size();
    }
    // bytes may lie in the buffer itself.
    void assign(std::string_view bytes) {
        if (bytes.size() > m_capacity) {
            clear();
            append(bytes);
            return;
        }
        // They may lie in the buffer, where they move down.
        if (!bytes.empty())
            std::memmove(m_bytes.get(), bytes.data(), bytes.size());
        m_size = bytes.size();
    }
    // Drops the first count bytes, count no more than size().
    void eraseFront(std::size_t count) {
        count = std::min(count, m_size);
        if (count != 0)
            std::memmove(m_bytes.get(), m_bytes.get() + count, m_size - count);
        m_size -= count;
    }

    void swap(ByteBuffer& other) noexcept {
        std::swap(m_bytes, other.m_bytes);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

  private:
    // Storage for count bytes more than there are, the bytes copied into it; at least twice the
    // old room, so that reads of a growing buffer copy each byte a bounded number of times.
    std::unique_ptr<char[]> grownStorage(std::size_t count) {
        // No buffer gets near half the address space; a count that would is a read gone wrong.
        if (count > SIZE_MAX / 4 - m_size)
            throw std::bad_alloc();
        const std::size_t capacity = std::max(m_size + count, 2 * m_capacity);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_size != 0)
            std::memcpy(grown.get(), m_bytes.get(), m_size);
        m_capacity = capacity;
        return grown;
    }

    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace calvane
