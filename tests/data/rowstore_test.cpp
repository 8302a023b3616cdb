// The compact record store of fetched rows: every kind of cell reads back as written, also across
// chunk boundaries, for rows far larger than a chunk, and for texts kept once for several rows.
#include "data/RowStore.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <variant>

namespace {

using Cell = std::variant<std::monostate, double, QByteArray, std::pair<bool, QByteArray>>;  // null, number, text, blob

Cell blob(const QByteArray& b) { return std::pair<bool, QByteArray>{true, b}; }

void write(data::RowStore& s, const std::vector<Cell>& row) {
    s.beginRow();
    for (int c = 0; c < int(row.size()); ++c) {
        const Cell& v = row[size_t(c)];
        if (std::holds_alternative<double>(v)) s.number(c, std::get<double>(v));
        else if (std::holds_alternative<QByteArray>(v)) s.text(c, std::get<QByteArray>(v).constData(), int(std::get<QByteArray>(v).size()));
        else if (std::holds_alternative<std::pair<bool, QByteArray>>(v)) {
            const QByteArray& b = std::get<std::pair<bool, QByteArray>>(v).second;
            s.blob(c, b.constData(), int(b.size()));
        } else s.null(c);
    }
}

void expectRow(const data::RowStore& s, int r, const std::vector<Cell>& row) {
    for (int c = 0; c < int(row.size()); ++c) {
        const Cell& v = row[size_t(c)];
        SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
        if (std::holds_alternative<std::monostate>(v)) {
            EXPECT_TRUE(s.isNull(r, c));
            EXPECT_EQ(s.kind(r, c), data::RowStore::Kind::Null);
        } else if (std::holds_alternative<double>(v)) {
            ASSERT_EQ(s.kind(r, c), data::RowStore::Kind::Number);
            const double want = std::get<double>(v);
            if (std::isnan(want)) EXPECT_TRUE(std::isnan(s.number(r, c)));
            else EXPECT_EQ(s.number(r, c), want);
        } else if (std::holds_alternative<QByteArray>(v)) {
            ASSERT_EQ(s.kind(r, c), data::RowStore::Kind::Text);
            EXPECT_EQ(s.bytes(r, c), std::get<QByteArray>(v));
        } else {
            ASSERT_EQ(s.kind(r, c), data::RowStore::Kind::Blob);
            const QByteArray want = std::get<std::pair<bool, QByteArray>>(v).second;
            EXPECT_EQ(s.bytes(r, c), want);
        }
    }
}

} // namespace

TEST(RowStore, EveryKindOfCellReadsBackAsWritten) {
    const std::vector<Cell> row{
        std::monostate{}, 0.0, 1.0, -1.0, 127.0, -128.0, 128.0, -32768.0, 32768.0, 70000.0, -2147483648.0, 2147483648.0,
        1099511627776.0, -9.0e15, 9.5e15, 1.5, -0.25, std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(), QByteArray(), QByteArray("Sim"), QByteArray("Não"),
        QByteArray(255, 'x'), QByteArray(256, 'y'), QByteArray(70000, 'z'), blob(QByteArray("\x89PNG\r\n\x1a\n\0bin", 12)),
        blob(QByteArray(300, '\0')), std::monostate{}};
    data::RowStore s;
    s.reset(int(row.size()));
    for (int r = 0; r < 3; ++r) write(s, row);
    ASSERT_EQ(s.rows(), 3);
    for (int r = 0; r < 3; ++r) expectRow(s, r, row);
    // reading a cell out of order after walking a row gives the same
    EXPECT_EQ(s.bytes(1, 24).size(), 70000);
    EXPECT_EQ(std::as_const(s).number(1, 9), 70000.0);
    EXPECT_EQ(s.bytes(1, 20), QByteArray("Sim"));
}

TEST(RowStore, RowsCrossChunksAndOutgrowThem) {
    data::RowStore s;
    s.reset(4);
    std::vector<std::vector<Cell>> rows;
    for (int r = 0; r < 3000; ++r) {
        // every 500th row holds a text larger than any chunk; descriptions repeat, as joined ones do
        const QByteArray big = r % 500 == 7 ? QByteArray(5 << 20, char('a' + r % 26)) : QByteArray(r % 300, 'q');
        rows.push_back({double(r), QByteArray("DESCRICAO ") + QByteArray::number(r / 10), big, r % 3 ? Cell(std::monostate{}) : Cell(r * 0.5)});
        write(s, rows.back());
    }
    s.trim();
    ASSERT_EQ(s.rows(), 3000);
    for (int r = 0; r < 3000; ++r) expectRow(s, r, rows[size_t(r)]);
    // a row begun and dropped leaves nothing behind; the next one reads back whole
    s.beginRow();
    s.number(0, 5.0);
    s.dropLastRow();
    const std::vector<Cell> last{42.0, QByteArray("DESCRICAO 299"), QByteArray("fim"), std::monostate{}};
    write(s, last);
    ASSERT_EQ(s.rows(), 3001);
    expectRow(s, 3000, last);
}

TEST(RowStore, TakesAboutWhatTheValuesNeed) {
    data::RowStore s;
    s.reset(100);
    for (int r = 0; r < 10000; ++r) {
        s.beginRow();
        for (int c = 0; c < 100; c += 2) s.number(c, c % 4 ? 1.0 : double(r));
        s.text(1, "CATEGORIA DE ENTRADA", 20);
    }
    s.trim();
    // the rows share one shape: 2 bytes for it, 25 small numbers of 1-2 bytes, the repeated text
    // once then references, the index
    EXPECT_LT(double(s.memoryBytes()) / 10000, 80.0);
}

// Rows share their codes through a table of shapes; past what the table holds, a row keeps its own
// codes in front of its values. Both read back whole, with texts repeated from the row before.
TEST(RowStore, RowsOfManyShapesReadBackWhole) {
    data::RowStore s;
    const int cols = 18;
    s.reset(cols);
    auto rowOf = [&](int r) {
        std::vector<Cell> row;
        for (int c = 0; c < 17; ++c) {
            if (r >> c & 1) row.emplace_back(std::monostate{});
            else row.emplace_back(double(r % (c + 2)));
        }
        row.push_back(QByteArray("DESCRICAO REPETIDA ") + QByteArray::number(r / 3));
        return row;
    };
    const int rows = 70000;  // more shapes than the table holds
    for (int r = 0; r < rows; ++r) write(s, rowOf(r));
    s.trim();
    ASSERT_EQ(s.rows(), rows);
    for (int r = 0; r < rows; r += 97) expectRow(s, r, rowOf(r));
    for (int r = rows - 300; r < rows; ++r) expectRow(s, r, rowOf(r));
}
