#pragma once
#include "Connection.h"
#include <QByteArray>
#include <QHash>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace data {

// Fetched rows as compact records, much as the database file keeps them: per row a 4-bit code per
// column (null, 0, 1, integer of 1/2/4/8 bytes, double, text or blob with its length, or the same
// text as the row before), then the values that need bytes. Rows of a list mostly share their
// codes (the same columns null, the same small numbers), so a row's codes are kept once in a table
// of shapes and the record holds the shape's number; past 65,535 shapes a record holds its own
// codes. Records lie one after the other in large chunks; a row is found by its offset. No
// QVariant until a field is read.
//
// Cells of a row are written in column order, each at most once; a cell not written is null.
class RowStore final : public RowSink {
public:
    enum class Kind { Null, Number, Text, Blob };

    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    ~RowStore() { freeChunks(); }

    void reset(int columns) {
        cols_ = columns;
        codeBytes_ = size_t(columns + 1) / 2;
        scratch_.assign(codeBytes_, 0);
        shapes_.clear();
        shapes_.shrink_to_fit();
        shapeIndex_.clear();
        lastShape_ = -1;
        pending_ = false;
        rows_.clear();
        rows_.shrink_to_fit();
        freeChunks();
        last_.assign(size_t(columns), 0);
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
        finishRow();
        row_ = nullptr;
        reserve(kHeader + 64);
        row_ = chunk_ + used_;
        std::memset(scratch_.data(), 0, codeBytes_);  // every cell null until written
        used_ += kHeader;
        rows_.push_back(uint64_t(chunks_.size() - 1) << 32 | uint64_t(row_ - chunk_));
        pending_ = true;
        return int(rows_.size()) - 1;
    }
    void dropLastRow() {
        if (rows_.empty()) return;
        pending_ = false;
        const uint64_t at = rows_.back();
        rows_.pop_back();
        if (uint32_t(at >> 32) == chunks_.size() - 1) used_ = size_t(uint32_t(at));
        row_ = nullptr;
        lastRow_ = -1;
        std::fill(last_.begin(), last_.end(), 0);  // they may point into the dropped row
    }
    // The result has ended: gives back what was reserved beyond the rows.
    void trim() {
        finishRow();
        rows_.shrink_to_fit();
        if (chunks_.empty() || used_ == chunkSize_) return;
        Chunk& c = chunks_.back();
        if (void* p = std::realloc(c.data, std::max<size_t>(used_, 1))) {
            c.data = static_cast<uint8_t*>(p);
            c.size = std::max<size_t>(used_, 1);
            chunk_ = c.data;
            chunkSize_ = c.size;
        }
        std::fill(last_.begin(), last_.end(), 0);
        lastRow_ = -1;
    }

    void null(int) override {}
    void number(int col, double v) override {
        // integral values take the bytes they need, as in the database file
        if (v >= -9.0e15 && v <= 9.0e15) {
            const int64_t i = int64_t(v);
            if (double(i) == v) {
                integer(col, i);
                return;
            }
        }
        setCode(col, kDouble);
        put(&v, 8);
    }
    void integer(int col, int64_t i) {
        if (i == 0 || i == 1) {
            setCode(col, uint8_t(kZero + i));
        } else if (i >= INT8_MIN && i <= INT8_MAX) {
            setCode(col, kInt8);
            const int8_t x = int8_t(i);
            put(&x, 1);
        } else if (i >= INT16_MIN && i <= INT16_MAX) {
            setCode(col, kInt16);
            const int16_t x = int16_t(i);
            put(&x, 2);
        } else if (i >= INT32_MIN && i <= INT32_MAX) {
            setCode(col, kInt32);
            const int32_t x = int32_t(i);
            put(&x, 4);
        } else {
            setCode(col, kInt64);
            put(&i, 8);
        }
    }
    void text(int col, const char* p, int len) override {
        // descriptions of a joined table and flags' texts repeat from row to row: the same text
        // as this column's last one is kept once
        if (len > 4 && len <= 255) {
            if (const uint32_t ref = last_[size_t(col)]) {
                const uint8_t* was = at(ref);
                if (was[0] == len && std::memcmp(was + 1, p, size_t(len)) == 0) {
                    setCode(col, kTextRef);
                    put(&ref, 4);
                    return;
                }
            }
        }
        const uint32_t ref = putBytes(col, p, len, kText1, kText4);
        if (len > 4 && len <= 255) last_[size_t(col)] = ref;  // 0 when it cannot be referred to
    }
    void blob(int col, const void* p, int len) override { putBytes(col, static_cast<const char*>(p), len, kBlob1, kBlob4); }

    Kind kind(int row, int col) const { return kindOf(code(codes(row, record(row)), col)); }
    bool isNull(int row, int col) const { return code(codes(row, record(row)), col) == kNull; }
    // The cell as a number (0 for anything else).
    double number(int row, int col) const {
        const uint8_t* rec = record(row);
        const uint8_t* p = cell(row, rec, col);
        switch (code(codes(row, rec), col)) {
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
        const uint8_t c = code(codes(row, rec), col);
        const uint8_t* b = cell(row, rec, col);
        if (c == kTextRef) {
            uint32_t ref;
            std::memcpy(&ref, b, 4);
            b = at(ref);
        }
        if (c == kText1 || c == kBlob1 || c == kTextRef) {
            p = reinterpret_cast<const char*>(b + 1);
            len = b[0];
        } else if (c == kText4 || c == kBlob4) {
            uint32_t l;
            std::memcpy(&l, b, 4);
            p = reinterpret_cast<const char*>(b + 4);
            len = int(l);
        } else {
            p = "";
            len = 0;
        }
    }
    size_t memoryBytes() const {
        size_t n = rows_.capacity() * sizeof(uint64_t) + chunks_.capacity() * sizeof(Chunk) + last_.capacity() * sizeof(uint32_t) +
                   shapes_.capacity() + scratch_.capacity() + shapeIndex_.size() * (codeBytes_ + 32);
        for (const Chunk& c : chunks_) n += c.size;
        return n;
    }

private:
    // Cell codes, four bits each.
    enum : uint8_t {
        kNull = 0, kZero, kOne, kInt8, kInt16, kInt32, kInt64, kDouble,
        kText1,    // 1-byte length, then the bytes
        kText4,    // 4-byte length, then the bytes
        kBlob1, kBlob4,
        kTextRef,  // 4-byte reference to an earlier kText1 body
    };
    static constexpr size_t kChunk = size_t(4) << 20;
    static constexpr size_t kFirstChunk = size_t(16) << 10;
    static constexpr int kChunkBits = 22;  // a reference: chunk index above, offset below
    static constexpr size_t kHeader = 2;       // a record starts with its shape's number
    static constexpr uint16_t kOwnCodes = 0xFFFF;  // ... or this, and its own codes after it

    struct Chunk {
        uint8_t* data;
        size_t size;
    };

    static Kind kindOf(uint8_t c) {
        if (c == kNull) return Kind::Null;
        if (c <= kDouble) return Kind::Number;
        if (c == kBlob1 || c == kBlob4) return Kind::Blob;
        return Kind::Text;
    }
    static uint8_t code(const uint8_t* codes, int col) { return (codes[col >> 1] >> ((col & 1) * 4)) & 0x0F; }
    void setCode(int col, uint8_t c) { scratch_[size_t(col >> 1)] |= uint8_t(c << ((col & 1) * 4)); }
    static uint16_t shapeOf(const uint8_t* rec) {
        uint16_t id;
        std::memcpy(&id, rec, 2);
        return id;
    }
    // The codes of a row: the one being written keeps them aside until it ends.
    const uint8_t* codes(int row, const uint8_t* rec) const {
        if (pending_ && row == int(rows_.size()) - 1) return scratch_.data();
        const uint16_t id = shapeOf(rec);
        return id == kOwnCodes ? rec + kHeader : shapes_.data() + size_t(id) * codeBytes_;
    }
    const uint8_t* values(int row, const uint8_t* rec) const {
        if (pending_ && row == int(rows_.size()) - 1) return rec + kHeader;
        return rec + kHeader + (shapeOf(rec) == kOwnCodes ? codeBytes_ : 0);
    }
    // The row being written has all its cells: its codes go to the table of shapes (or, once that
    // is full, into the record, before its values).
    void finishRow() {
        if (!pending_) return;
        pending_ = false;
        uint16_t id = kOwnCodes;
        if (lastShape_ >= 0 && std::memcmp(shapes_.data() + size_t(lastShape_) * codeBytes_, scratch_.data(), codeBytes_) == 0) {
            id = uint16_t(lastShape_);
        } else {
            const QByteArray key(reinterpret_cast<const char*>(scratch_.data()), qsizetype(codeBytes_));
            const auto it = shapeIndex_.constFind(key);
            if (it != shapeIndex_.constEnd()) {
                id = it.value();
            } else if (shapeIndex_.size() < kOwnCodes) {
                id = uint16_t(shapeIndex_.size());
                shapes_.insert(shapes_.end(), scratch_.begin(), scratch_.end());
                shapeIndex_.insert(key, id);
            }
        }
        if (id != kOwnCodes) {
            lastShape_ = id;
            std::memcpy(const_cast<uint8_t*>(record(int(rows_.size()) - 1)), &id, 2);
            return;
        }
        // room for the codes in front of the values: the row may move to a new chunk
        reserve(codeBytes_);
        uint8_t* rec = const_cast<uint8_t*>(record(int(rows_.size()) - 1));
        const size_t valueBytes = size_t(chunk_ + used_ - rec) - kHeader;
        std::memmove(rec + kHeader + codeBytes_, rec + kHeader, valueBytes);
        std::memcpy(rec + kHeader, scratch_.data(), codeBytes_);
        std::memcpy(rec, &id, 2);
        used_ += codeBytes_;
        std::fill(last_.begin(), last_.end(), 0);  // texts of this row moved
        lastRow_ = -1;
    }
    static size_t bodySize(uint8_t c, const uint8_t* b) {
        static constexpr uint8_t fixed[16] = {0, 0, 0, 1, 2, 4, 8, 8, 0, 0, 0, 0, 4, 0, 0, 0};
        switch (c) {
        case kText1:
        case kBlob1: return 1 + size_t(b[0]);
        case kText4:
        case kBlob4: {
            uint32_t l;
            std::memcpy(&l, b, 4);
            return 4 + size_t(l);
        }
        default: return fixed[c];
        }
    }

    const uint8_t* record(int row) const {
        const uint64_t a = rows_[size_t(row)];
        return chunks_[size_t(a >> 32)].data + uint32_t(a);
    }
    const uint8_t* at(uint32_t ref) const { return chunks_[ref >> kChunkBits].data + (ref & ((1u << kChunkBits) - 1)); }
    // Start of a cell's bytes. Remembers where the last cell asked for was, so that reading a
    // row's cells in order walks its codes once.
    const uint8_t* cell(int row, const uint8_t* rec, int col) const {
        int c = 0;
        const uint8_t* cs = codes(row, rec);
        const uint8_t* p = values(row, rec);
        if (row == lastRow_ && col >= lastCol_) {
            c = lastCol_;
            p = lastAt_;
        }
        for (; c < col; ++c) p += bodySize(code(cs, c), p);
        lastRow_ = row;
        lastCol_ = col;
        lastAt_ = p;
        return p;
    }

    // Full-size chunks go on large pages where the system offers them: a long list then costs a
    // few page faults instead of one per 4 KB.
    static void* allocate(size_t n) {
        void* p = nullptr;
#ifdef MADV_HUGEPAGE
        constexpr size_t kLarge = size_t(2) << 20;
        if (n >= kLarge && n % kLarge == 0 && (p = std::aligned_alloc(kLarge, n))) {
            madvise(p, n, MADV_HUGEPAGE);
            return p;
        }
#endif
        p = std::malloc(n);
        if (!p) throw std::bad_alloc();
        return p;
    }
    void freeChunks() {
        for (Chunk& c : chunks_) std::free(c.data);
        chunks_.clear();
    }
    // Room for n more bytes of the row being written, in one piece with what it has so far.
    // Chunks grow with the store, so that a query of a few rows takes little.
    void reserve(size_t n) {
        if (chunk_ && used_ + n <= chunkSize_) return;
        const size_t partial = row_ ? size_t(chunk_ + used_ - row_) : 0;
        size_t total = 0;
        for (const Chunk& c : chunks_) total += c.size;
        const size_t want = std::max(std::clamp(total, kFirstChunk, kChunk), partial + n);
        auto* data = static_cast<uint8_t*>(allocate(want));  // not zeroed: written before read
        if (partial) std::memcpy(data, row_, partial);  // the row begun moves along
        if (partial && row_ == chunk_) {
            std::free(chunks_.back().data);  // it was all the old chunk held
            chunks_.back() = Chunk{data, want};
        } else {
            chunks_.push_back(Chunk{data, want});
        }
        chunk_ = data;
        chunkSize_ = want;
        used_ = partial;
        if (row_) {
            row_ = chunk_;
            rows_.back() = uint64_t(chunks_.size() - 1) << 32;
            std::fill(last_.begin(), last_.end(), 0);  // some may point into the moved row
        }
        lastRow_ = -1;
    }
    void put(const void* p, size_t n) {
        reserve(n);
        std::memcpy(chunk_ + used_, p, n);
        used_ += n;
    }
    // Writes a text or blob; returns the reference of its body.
    uint32_t putBytes(int col, const char* p, int len, uint8_t code1, uint8_t code4) {
        const bool small = len <= 255;
        reserve(size_t(len) + 4);
        setCode(col, small ? code1 : code4);  // after reserve: the row may have moved
        // a reference fits while chunks stay within their usual size (0: none)
        const uint32_t ref = chunks_.size() <= (1u << (32 - kChunkBits)) && used_ < (size_t(1) << kChunkBits)
                                 ? uint32_t(chunks_.size() - 1) << kChunkBits | uint32_t(used_)
                                 : 0;
        if (small) {
            chunk_[used_] = uint8_t(len);
            std::memcpy(chunk_ + used_ + 1, p, size_t(len));
            used_ += size_t(len) + 1;
        } else {
            const uint32_t l = uint32_t(len);
            std::memcpy(chunk_ + used_, &l, 4);
            std::memcpy(chunk_ + used_ + 4, p, size_t(len));
            used_ += size_t(len) + 4;
        }
        return ref;
    }

    int cols_ = 0;
    size_t codeBytes_ = 0;
    std::vector<uint64_t> rows_;  // chunk index << 32 | offset of each row's record
    std::vector<Chunk> chunks_;
    std::vector<uint32_t> last_;  // per column: the last text kept whole (0: none)
    std::vector<uint8_t> scratch_;  // codes of the row being written
    std::vector<uint8_t> shapes_;   // the table of shapes, codeBytes_ each
    QHash<QByteArray, uint16_t> shapeIndex_;
    int lastShape_ = -1;
    bool pending_ = false;        // the last row is being written
    uint8_t* chunk_ = nullptr;    // the chunk being filled
    size_t chunkSize_ = 0;
    size_t used_ = 0;
    uint8_t* row_ = nullptr;      // the record being written
    mutable int lastRow_ = -1;
    mutable int lastCol_ = 0;
    mutable const uint8_t* lastAt_ = nullptr;
};

} // namespace data
