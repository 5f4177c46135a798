/*
 * Checks ExportText and ExportToFile. Each record the table yields becomes one line ending in
 * CRLF, made of the chosen columns joined by the chosen delimiter, in the table's sort and filter
 * order. The file receives the same bytes as the text. The tests also cover a computed column, an
 * empty list, 8-bit text with a negative size, a list larger than one write chunk, and a failed
 * write that leaves the old file in place and names the path in its error.
 */
#include "output/TExportLines.h"

#include <gtest/gtest.h>

#include "support/TFileSizeLimit.h"
#include "support/TTempDir.h"
#include "util/ENorvaleError.h"

namespace norvale {
namespace {

using test::TTempDir;

// Four records with two equal sizes and one empty date, so that empty fields and sort ties both
// show up. A line's name is the domain, a dot, then the extension.
void Fill(TDomainTable& table) {
    table.Open();
    table.AppendRecord("delta", "co.uk", "12/24/2026", 5);
    table.AppendRecord("alpha-1", "com", "12/25/2026", 7);
    table.AppendRecord("Charlie", "net", "", 7);
    table.AppendRecord("bravo", "org", "12/26/2026", 5);
}

// The options of the dialog and the command line: the name, then the date and the length
// when chosen.
TExportOptions Chosen(bool date, bool size, char delimiter) {
    // Default options export name, date and size separated by commas, as the tests using {} show.
    // Chosen removes columns from that set.
    TExportOptions options;
    if (!date)
        options.Drop(kDateColumn);
    if (!size)
        options.Drop(kSizeColumn);
    options.Delimiter = delimiter;
    return options;
}

struct TLineCase {
    const char* what;
    TExportOptions options;
    const char* text;
};

class TExportLineTest : public ::testing::TestWithParam<TLineCase> {};

TEST_P(TExportLineTest, BuildsTheLinesOfTheChosenColumns) {
    TDomainTable table;
    Fill(table);
    // Failures name the case by its label.
    EXPECT_EQ(ExportText(table, GetParam().options), GetParam().text) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TExportLineTest,
    ::testing::Values(TLineCase{"both columns", Chosen(true, true, ','),
                                "delta.co.uk,12/24/2026,5\r\nalpha-1.com,12/25/"
                                "2026,7\r\nCharlie.net,,7\r\nbravo.org,12/26/2026,5\r\n"},
                      TLineCase{"semicolon", Chosen(true, true, ';'),
                                "delta.co.uk;12/24/2026;5\r\nalpha-1.com;12/25/"
                                "2026;7\r\nCharlie.net;;7\r\nbravo.org;12/26/2026;5\r\n"},
                      TLineCase{"name only", Chosen(false, false, ';'),
                                "delta.co.uk\r\nalpha-1.com\r\nCharlie.net\r\nbravo.org\r\n"},
                      TLineCase{"date only", Chosen(true, false, '\t'),
                                "delta.co.uk\t12/24/2026\r\nalpha-1.com\t12/25/"
                                "2026\r\nCharlie.net\t\r\nbravo.org\t12/26/2026\r\n"},
                      TLineCase{
                          "size only", Chosen(false, true, '|'),
                          "delta.co.uk|5\r\nalpha-1.com|7\r\nCharlie.net|7\r\nbravo.org|5\r\n"}));

// A column computed from the record, as a test adds it: the name backwards.
void Reversed(const TDomainRecordView& r, std::string& out) {
    // Appends to out instead of returning a string, which is the form ComputedText wraps.
    out.append(r.Domain.rbegin(), r.Domain.rend());
}
// A column needs no stored field: its id, its heading and its text function are enough for both
// sorting and export.
constexpr TColumn kReversed{"reversed", "Reversed", ComputedText(Reversed)};

TEST(TExportLinesTest, AComputedColumnExportsInItsPlaceAndInItsOrder) {
    TDomainTable table;
    Fill(table);
    // Sorting on the computed text orders the records "1-ahpla", "atled", "eilrahC", "ovarb",
    // unlike any sort on stored fields.
    table.SortOn(kReversed);
    TExportOptions options = Chosen(true, false, ';');
    // Inserting at index 1 places the column between the name and the date.
    options.Columns.insert(options.Columns.begin() + 1, kReversed);
    const std::string expected =
        "alpha-1.com;1-ahpla;12/25/2026\r\ndelta.co.uk;atled;12/24/2026\r\n"
        "Charlie.net;eilrahC;\r\nbravo.org;ovarb;12/26/2026\r\n";
    EXPECT_EQ(ExportText(table, options), expected);
    TTempDir dir;
    // The file must match the text byte for byte, order included.
    ExportToFile(table, options, dir.File("reversed.txt"));
    EXPECT_EQ(dir.Read("reversed.txt"), expected);
}

TEST(TExportLinesTest, AnEmptyListGivesNoBytes) {
    TDomainTable table;
    table.Open();
    // {} is the default options: name, date and size with commas.
    EXPECT_EQ(ExportText(table, {}), "");
    TTempDir dir;
    ExportToFile(table, {}, dir.File("empty.txt"));
    // The file is created even when there are no lines to write.
    ASSERT_TRUE(dir.Exists("empty.txt"));
    EXPECT_EQ(dir.Read("empty.txt"), "");
}

TEST(TExportLinesTest, KeepsEveryByteAndTheSizeAsStored) {
    TDomainTable table;
    table.Open();
    table.AppendRecord("caf\xe9", "ca", "1.1.2027",
                       -3);  // 8-bit text and the stored size, not a new count
    EXPECT_EQ(ExportText(table, {}), "caf\xe9.ca,1.1.2027,-3\r\n");
}

TEST(TExportLinesTest, ExportsWhatTheTableYieldsInItsOrderAndLeavesTheCursor) {
    TDomainTable table;
    Fill(table);
    // The domain sort puts "Charlie" after "bravo", so it does not compare raw bytes. The filter
    // keeps the two size-7 records and the one "org" record.
    table.SortOn(TDomainField::Domain);
    table.SetFilter([](const TDomainTable& t, TDomainTable::TRecordId id) {
        return t.SizeOf(id) == 7 || t.TextOf(id, TDomainField::Dom) == "org";
    });
    // A cursor away from the first record shows that the export reads records without moving it.
    table.MoveTo(1);
    const std::string cursorDomain(table.Text(TDomainField::Domain));
    EXPECT_EQ(ExportText(table, Chosen(false, true, ',')),
              "alpha-1.com,7\r\nbravo.org,5\r\nCharlie.net,7\r\n");
    EXPECT_EQ(table.RecNo(), 1u);
    EXPECT_EQ(table.Text(TDomainField::Domain), cursorDomain);
}

TEST(TExportLinesTest, AListLargerThanOneChunkComesOutWholeAndInOrder) {
    TDomainTable table;
    table.Open();
    const int count = 120000;  // past the 1 MiB chunk
    for (int i = 0; i < count; ++i)
        table.AppendRecord("n" + std::to_string(i), "com", "01/01/2027", i);
    TTempDir dir;
    ExportToFile(table, {}, dir.File("big.txt"));
    const std::string text = dir.Read("big.txt");
    EXPECT_EQ(text, ExportText(table, {}));
    // The first 22 bytes hold the whole first line plus the first letter of the second, which
    // proves the line break.
    EXPECT_EQ(text.substr(0, 22), "n0.com,01/01/2027,0\r\nn");
    const std::string last = "\nn119999.com,01/01/2027,119999\r\n";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

TEST(TExportLinesTest, AFailedExportLeavesTheExistingFileAsItWas) {
    TDomainTable table;
    Fill(table);
    TTempDir dir;
    dir.Write("out.txt", "previous export\r\n");
    {
        // The limit lasts only inside these braces, so the read afterwards works normally.
        test::TFileSizeLimit limit(16);  // the new content cannot be written whole
        EXPECT_THROW(ExportToFile(table, {}, dir.File("out.txt")), EFileError);
    }
    EXPECT_EQ(dir.Read("out.txt"), "previous export\r\n");
    try {
        // Writing into a folder that does not exist must fail, and the error text must contain the
        // path.
        ExportToFile(table, {}, dir.File("no such folder/out.txt"));
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("no such folder/out.txt"), std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace norvale
