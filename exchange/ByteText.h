#pragma once
// A growing run of bytes for documents written in bulk (a package's DataInfo.XML
// has millions of elements): an append is an inline copy after one capacity
// check, where each of QByteArray's is a call with a detach check. The bytes sit
// in a QByteArray, so a full run can be handed on without a copy.

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstdint>
#include <cstring>

class TByteText
{
public:
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const char *data() const { return m_data; }
    QByteArrayView view(qsizetype from, qsizetype count) const { return {m_data + from, count}; }

    void reserve(qsizetype bytes)
    {
        if (bytes > m_capacity)
            grow(bytes - m_size);
    }
    void clear() { m_size = 0; }

    void append(const char *bytes, qsizetype count)
    {
        if (count > m_capacity - m_size)
            grow(count);
        copy(m_data + m_size, bytes, size_t(count));
        m_size += count;
    }
    void append(QByteArrayView bytes) { append(bytes.data(), bytes.size()); }
    void append(char c)
    {
        if (m_size == m_capacity)
            grow(1);
        m_data[m_size++] = c;
    }
    // `count` tabs (at most kMaxTabs).
    void appendTabs(int count) { append("\t\t\t\t\t\t\t\t", count); }
    static const int kMaxTabs = 8;

    // Room for `count` more bytes, to be written at the pointer returned and
    // then counted with added().
    char *room(qsizetype count)
    {
        if (count > m_capacity - m_size)
            grow(count);
        return m_data + m_size;
    }
    void added(qsizetype count) { m_size += count; }

    // The bytes as a QByteArray (no copy); the run goes on empty, in the memory
    // of `reuse` (an emptied run handed back by whoever took an earlier one).
    QByteArray take(QByteArray reuse = QByteArray())
    {
        m_buffer.resize(m_size);
        QByteArray out = std::move(m_buffer);
        m_buffer = std::move(reuse);
        m_buffer.resize(m_buffer.capacity());
        m_data = m_buffer.data();
        m_capacity = m_buffer.size();
        m_size = 0;
        return out;
    }

private:
    // Most pieces are a few bytes (a tag, a number): copied in place, where a
    // call of memcpy would cost more than the copy.
    static void copy(char *to, const char *from, size_t count)
    {
        if (count > 16) {
            std::memcpy(to, from, count);
        } else if (count >= 8) {
            copyEnds<std::uint64_t>(to, from, count);
        } else if (count >= 4) {
            copyEnds<std::uint32_t>(to, from, count);
        } else if (count > 0) {
            to[0] = from[0];
            to[count / 2] = from[count / 2];
            to[count - 1] = from[count - 1];
        }
    }

    // count (from sizeof(Word) to twice that) bytes as a word from each end, overlapping.
    template <typename Word>
    static void copyEnds(char *to, const char *from, size_t count)
    {
        Word head, tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + count - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + count - sizeof tail, &tail, sizeof tail);
    }

    void grow(qsizetype more)
    {
        // Doubling keeps the copies of a growing run linear (large ones are moved
        // by the system without a copy at all).
        m_buffer.resize(std::max({m_capacity * 2, m_size + more, qsizetype(4096)}));
        m_data = m_buffer.data();
        m_capacity = m_buffer.size();
    }

    QByteArray m_buffer; // size() == capacity; only [0, m_size) is text
    char *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};
