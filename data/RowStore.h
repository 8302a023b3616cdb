#pragma once
#include "Connection.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace data {

// Fetched rows in compact buffers: one 8-byte slot per cell (numbers as doubles in place, texts and
// blobs as offset+length into an arena) and a null bitmap per row. No QVariant until a field is read.
class RowStore : public RowSink {
public:
    void reset(int columns) {
        cols_ = columns;
        nullBytes_ = (columns + 7) / 8;
        rowBytes_ = size_t(columns) * 8 + size_t(nullBytes_);
        rows_ = 0;
        blocks_.clear();
        arena_.clear();
        arenaUsed_ = 0;
        big_.clear();
    }
    int columns() const { return cols_; }
    int rows() const { return rows_; }

    // Starts a new row; cells are then written through the RowSink calls.
    int beginRow() {
        const int r = rows_++;
        if (size_t(r) / kRowsPerBlock >= blocks_.size())
            blocks_.push_back(std::make_unique<uint8_t[]>(kRowsPerBlock * rowBytes_));
        cur_ = rowPtr(r);
        std::memset(cur_ + size_t(cols_) * 8, 0, nullBytes_);
        return r;
    }
    void dropLastRow() { if (rows_ > 0) --rows_; }

    void null(int col) override { cur_[size_t(cols_) * 8 + col / 8] |= uint8_t(1u << (col % 8)); }
    void number(int col, double v) override { std::memcpy(cur_ + size_t(col) * 8, &v, 8); }
    void text(int col, const char* p, int len) override { putBytes(col, p, len); }
    void blob(int col, const void* p, int len) override { putBytes(col, static_cast<const char*>(p), len); }

    bool isNull(int row, int col) const { return rowPtr(row)[size_t(cols_) * 8 + col / 8] & (1u << (col % 8)); }
    double number(int row, int col) const {
        double v;
        std::memcpy(&v, rowPtr(row) + size_t(col) * 8, 8);
        return v;
    }
    QByteArray bytes(int row, int col) const {
        const char* p;
        int len;
        raw(row, col, p, len);
        return QByteArray(p, len);
    }
    QString text(int row, int col) const {
        const char* p;
        int len;
        raw(row, col, p, len);
        return QString::fromUtf8(p, len);
    }
    size_t memoryBytes() const {
        size_t n = blocks_.size() * kRowsPerBlock * rowBytes_ + arena_.size() * kChunk;
        for (const auto& b : big_) n += b.size();
        return n;
    }

private:
    static constexpr size_t kRowsPerBlock = 1024;
    static constexpr uint32_t kChunk = 4u << 20;
    static constexpr uint32_t kBig = 0xFFFFFFFFu;

    uint8_t* rowPtr(int r) const { return blocks_[size_t(r) / kRowsPerBlock].get() + (size_t(r) % kRowsPerBlock) * rowBytes_; }

    void putBytes(int col, const char* p, int len) {
        uint32_t pos, l = uint32_t(len);
        if (uint32_t(len) >= kChunk / 4) {
            pos = uint32_t(big_.size());
            big_.emplace_back(p, len);
            l = kBig;
        } else {
            if (arena_.empty() || arenaUsed_ + uint32_t(len) > kChunk) {
                arena_.push_back(std::make_unique<char[]>(kChunk));
                arenaUsed_ = 0;
            }
            std::memcpy(arena_.back().get() + arenaUsed_, p, len);
            pos = uint32_t(arena_.size() - 1) * kChunk + arenaUsed_;  // global position
            arenaUsed_ += uint32_t(len);
        }
        std::memcpy(cur_ + size_t(col) * 8, &pos, 4);
        std::memcpy(cur_ + size_t(col) * 8 + 4, &l, 4);
    }
    void raw(int row, int col, const char*& p, int& len) const {
        uint32_t pos, l;
        const uint8_t* s = rowPtr(row) + size_t(col) * 8;
        std::memcpy(&pos, s, 4);
        std::memcpy(&l, s + 4, 4);
        if (l == kBig) {
            p = big_[pos].constData();
            len = int(big_[pos].size());
        } else {
            p = arena_[pos / kChunk].get() + pos % kChunk;
            len = int(l);
        }
    }

    int cols_ = 0;
    int nullBytes_ = 0;
    size_t rowBytes_ = 0;
    int rows_ = 0;
    uint8_t* cur_ = nullptr;
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
    std::vector<std::unique_ptr<char[]>> arena_;
    uint32_t arenaUsed_ = 0;
    std::vector<QByteArray> big_;
};

} // namespace data
