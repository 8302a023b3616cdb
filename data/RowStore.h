#pragma once
#include "Connection.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace data {

// Fetched rows as compact records, much as the database file keeps them: per row one code byte
// per column (null, small integer, integer of 1/2/4/8 bytes, double, text or blob with its
// length) followed by the values that need bytes. Records lie one after the other in large
// chunks; a row is found by its offset. No QVariant until a field is read.
//
// Cells of a row are written in column order, each at most once; a cell not written is null.
class RowStore final : public RowSink {
public:
    enum class Kind { Null, Number, Text, Blob };

    void reset(int columns) {
        cols_ = columns;
        rows_.clear();
        rows_.shrink_to_fit();
        chunks_.clear();
        chunk_ = nullptr;
        chunkSize_ = 0;
        used_ = 0;
        row_ = nullptr;
        lastRow_ = -1;
    }
    int columns() const { return cols_; }
    int rows() const { return int(rows_.size()); }

    // Starts a new row; cells are then written through the sink calls.
    int beginRow() {
        row_ = nullptr;
        reserve(size_t(cols_) + 64);
        row_ = chunk_ + used_;
        std::memset(row_, 0, size_t(cols_));  // every cell null until written
        used_ += size_t(cols_);
        rows_.push_back(uint64_t(chunks_.size() - 1) << 32 | uint64_t(row_ - chunk_));
        return int(rows_.size()) - 1;
    }
    void dropLastRow() {
        if (rows_.empty()) return;
        const uint64_t at = rows_.back();
        rows_.pop_back();
        if (uint32_t(at >> 32) == chunks_.size() - 1) used_ = size_t(uint32_t(at));
        row_ = nullptr;
        lastRow_ = -1;
    }

    void null(int col) override { row_[col] = kNull; }
    void number(int col, double v) override {
        // integral values take the bytes they need, as in the database file
        if (v >= -9.0e15 && v <= 9.0e15) {
            const int64_t i = int64_t(v);
            if (double(i) == v) {
                integer(col, i);
                return;
            }
        }
        row_[col] = kDouble;
        put(&v, 8);
    }
    void integer(int col, int64_t i) {
        if (i == 0 || i == 1) {
            row_[col] = uint8_t(kZero + i);
        } else if (i >= INT8_MIN && i <= INT8_MAX) {
            row_[col] = kInt8;
            const int8_t x = int8_t(i);
            put(&x, 1);
        } else if (i >= INT16_MIN && i <= INT16_MAX) {
            row_[col] = kInt16;
            const int16_t x = int16_t(i);
            put(&x, 2);
        } else if (i >= INT32_MIN && i <= INT32_MAX) {
            row_[col] = kInt32;
            const int32_t x = int32_t(i);
            put(&x, 4);
        } else {
            row_[col] = kInt64;
            put(&i, 8);
        }
    }
    void text(int col, const char* p, int len) override { putBytes(col, p, len, kShortText, kText); }
    void blob(int col, const void* p, int len) override { putBytes(col, static_cast<const char*>(p), len, kShortBlob, kBlob); }

    Kind kind(int row, int col) const { return kindOf(record(row)[col]); }
    bool isNull(int row, int col) const { return record(row)[col] == kNull; }
    // The cell as a number (0 for anything else).
    double number(int row, int col) const {
        const uint8_t* rec = record(row);
        const uint8_t* p = cell(row, rec, col);
        switch (rec[col]) {
        case kZero: return 0;
        case kOne: return 1;
        case kInt8: return double(int8_t(p[0]));
        case kInt16: { int16_t x; std::memcpy(&x, p, 2); return x; }
        case kInt32: { int32_t x; std::memcpy(&x, p, 4); return x; }
        case kInt64: { int64_t x; std::memcpy(&x, p, 8); return double(x); }
        case kDouble: { double x; std::memcpy(&x, p, 8); return x; }
        default: return 0;
        }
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
    // Bytes of a text or blob cell (none for other cells); valid while the store holds the row.
    void raw(int row, int col, const char*& p, int& len) const {
        const uint8_t* rec = record(row);
        const uint8_t code = rec[col];
        const uint8_t* at = cell(row, rec, col);
        if (code == kText || code == kBlob) {
            uint32_t l;
            std::memcpy(&l, at, 4);
            p = reinterpret_cast<const char*>(at + 4);
            len = int(l);
        } else if (code >= kShortBlob) {
            p = reinterpret_cast<const char*>(at);
            len = int(size(code));
        } else {
            p = "";
            len = 0;
        }
    }
    size_t memoryBytes() const {
        size_t n = rows_.capacity() * sizeof(uint64_t) + chunks_.capacity() * sizeof(Chunk);
        for (const Chunk& c : chunks_) n += c.size;
        return n;
    }

private:
    // Cell codes. Short texts and blobs carry their length in the code.
    enum : uint8_t {
        kNull = 0, kZero, kOne, kInt8, kInt16, kInt32, kInt64, kDouble, kText, kBlob,
        kShortBlob = 16,   // 16..63: blob of code - 16 bytes
        kShortText = 64,   // 64..255: text of code - 64 bytes
    };
    static constexpr size_t kChunk = size_t(4) << 20;
    static constexpr size_t kFirstChunk = size_t(16) << 10;
    static constexpr int kMaxShortText = 255 - kShortText;
    static constexpr int kMaxShortBlob = kShortText - 1 - kShortBlob;

    struct Chunk {
        std::unique_ptr<uint8_t[]> data;
        size_t size;
    };

    static Kind kindOf(uint8_t code) {
        if (code == kNull) return Kind::Null;
        if (code <= kDouble) return Kind::Number;
        if (code == kText || code >= kShortText) return Kind::Text;
        return Kind::Blob;
    }
    // Bytes a cell of that code takes after the codes (long texts and blobs: see bodySize).
    static size_t size(uint8_t code) {
        static const struct Table {
            uint8_t n[256];
            Table() {
                for (int c = 0; c < 256; ++c) {
                    n[c] = c >= kShortText ? uint8_t(c - kShortText) : c >= kShortBlob ? uint8_t(c - kShortBlob) : 0;
                }
                n[kInt8] = 1;
                n[kInt16] = 2;
                n[kInt32] = 4;
                n[kInt64] = 8;
                n[kDouble] = 8;
            }
        } table;
        return table.n[code];
    }
    static size_t bodySize(uint8_t code, const uint8_t* at) {
        if (code == kText || code == kBlob) {
            uint32_t l;
            std::memcpy(&l, at, 4);
            return 4 + size_t(l);
        }
        return size(code);
    }

    const uint8_t* record(int row) const {
        const uint64_t at = rows_[size_t(row)];
        return chunks_[size_t(at >> 32)].data.get() + uint32_t(at);
    }
    // Start of a cell's bytes. Remembers where the last cell asked for was, so that reading a
    // row's cells in order walks its codes once.
    const uint8_t* cell(int row, const uint8_t* rec, int col) const {
        int c = 0;
        const uint8_t* p = rec + cols_;
        if (row == lastRow_ && col >= lastCol_) {
            c = lastCol_;
            p = lastAt_;
        }
        for (; c < col; ++c) p += bodySize(rec[c], p);
        lastRow_ = row;
        lastCol_ = col;
        lastAt_ = p;
        return p;
    }

    // Room for n more bytes of the row being written, in one piece with what it has so far.
    // Chunks grow with the store, so that a query of a few rows takes little.
    void reserve(size_t n) {
        if (chunk_ && used_ + n <= chunkSize_) return;
        const size_t partial = row_ ? size_t(chunk_ + used_ - row_) : 0;
        size_t total = 0;
        for (const Chunk& c : chunks_) total += c.size;
        const size_t want = std::max(std::clamp(total, kFirstChunk, kChunk), partial + n);
        Chunk c{std::unique_ptr<uint8_t[]>(new uint8_t[want]), want};  // not zeroed: written before read
        if (partial) std::memcpy(c.data.get(), row_, partial);  // the row begun moves along
        if (partial && row_ == chunk_) chunks_.back() = std::move(c);  // it was all the old chunk held
        else chunks_.push_back(std::move(c));
        chunk_ = chunks_.back().data.get();
        chunkSize_ = want;
        used_ = partial;
        if (row_) {
            row_ = chunk_;
            rows_.back() = uint64_t(chunks_.size() - 1) << 32;
        }
        lastRow_ = -1;
    }
    void put(const void* p, size_t n) {
        reserve(n);
        std::memcpy(chunk_ + used_, p, n);
        used_ += n;
    }
    void putBytes(int col, const char* p, int len, uint8_t shortCode, uint8_t longCode) {
        const int maxShort = shortCode == kShortText ? kMaxShortText : kMaxShortBlob;
        if (len <= maxShort) {
            row_[col] = uint8_t(shortCode + len);
            put(p, size_t(len));
            return;
        }
        reserve(size_t(len) + 4);
        row_[col] = longCode;  // after reserve: the row may have moved
        const uint32_t l = uint32_t(len);
        std::memcpy(chunk_ + used_, &l, 4);
        std::memcpy(chunk_ + used_ + 4, p, size_t(len));
        used_ += size_t(len) + 4;
    }

    int cols_ = 0;
    std::vector<uint64_t> rows_;  // chunk index << 32 | offset of each row's record
    std::vector<Chunk> chunks_;
    uint8_t* chunk_ = nullptr;    // the chunk being filled
    size_t chunkSize_ = 0;
    size_t used_ = 0;
    uint8_t* row_ = nullptr;      // the record being written
    mutable int lastRow_ = -1;
    mutable int lastCol_ = 0;
    mutable const uint8_t* lastAt_ = nullptr;
};

} // namespace data
