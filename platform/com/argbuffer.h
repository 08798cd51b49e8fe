#pragma once
// The argument block of one dispatch call: a few entries, kept off the heap
// unless there are more.
#include <algorithm>
#include <cstddef>
#include <memory>

template <class T, std::size_t N = 8> class ArgBuffer {
public:
    ArgBuffer() = default;
    ArgBuffer(const ArgBuffer&) = delete;
    ArgBuffer& operator=(const ArgBuffer&) = delete;

    void assign(std::size_t n, const T& value)
    {
        m_size = n;
        if (n > N) {
            m_heap = std::make_unique<T[]>(n);
            m_data = m_heap.get();
            std::fill_n(m_data, n, value);
        } else {
            m_data = m_local;
            std::fill_n(m_local, n, value);
        }
    }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    T* data() { return m_data; }
    std::size_t size() const { return m_size; }

private:
    T m_local[N];  // filled by assign
    std::unique_ptr<T[]> m_heap;
    T* m_data = m_local;
    std::size_t m_size = 0;
};
