/*
 * Renders district tables built by design::BuildTable (one row per duration, one column per return
 * period) to PDF with RenderTablePdf, writes the bytes to a temporary file and reads them back
 * with the external pdftotext and pdfinfo programs, so the checks see what another reader sees
 * rather than the renderer's own data. ReadBack owns the temporary folder and keeps the page
 * texts, split at form feeds. RowWords and HasRow turn a table row into the words pdftotext
 * -layout prints and look for that exact line on a page. WordsOfPage reads the same file again
 * with -bbox to get word positions for the margin and type-height checks.
 */
#include "read_back.h"
#include "render.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace tavrelon::charts {
namespace {

using testing::Text;
using testing::ToolOutput;
using testing::WithoutBlanks;

// Uses design::Method::Auto and the district's own return periods; a failed build is reported with
// the result's message.
design::Table TableOf(const design::District &district)
{
    const auto table = design::BuildTable(district, design::Method::Auto);
    EXPECT_TRUE(table) << table.message();
    return *table;
}

// The PDF of these tables, read back page by page with pdftotext -layout.
class ReadBack {
public:
    explicit ReadBack(const std::vector<design::Table> &tables)
    {
        // The bytes are written into a file inside folder_, then pdftotext's layout output is
        // split at form feeds, one entry per page; pdftotext ends the last page with a form feed
        // too, so the blank entry after it is dropped to keep pages() equal to the page count.
        const auto bytes = RenderTablePdf(tables, false);
        EXPECT_TRUE(bytes) << bytes.message();
        path_ = folder_.filePath(QStringLiteral("tables.pdf"));
        // The unnamed stream is flushed and closed at the end of this statement, before pdftotext
        // opens the file.
        std::ofstream(path_.toStdString(), std::ios::binary) << *bytes;
        pages_ = ToolOutput(QStringLiteral(PDFTOTEXT), {QStringLiteral("-layout"), path_, "-"})
                     .split(QChar('\f'));
        if (!pages_.isEmpty() && pages_.back().trimmed().isEmpty())
            pages_.removeLast();
    }

    const QStringList &pages() const { return pages_; }

    // The lines of a page as their blank-separated words.
    static std::vector<QStringList> Rows(const QString &page)
    {
        // Splitting on spaces and skipping empty parts collapses the padding that -layout puts
        // between columns, so a printed row becomes its cell texts in order.
        std::vector<QStringList> rows;
        for (const QString &line : page.split(QChar('\n')))
            rows.push_back(line.split(QChar(' '), Qt::SkipEmptyParts));
        return rows;
    }

private:
    // The folder and the PDF in it are removed when the ReadBack is destroyed; after that only
    // pages_ is left.
    QTemporaryDir folder_;
    QString path_;
    QStringList pages_;
};

QStringList RowWords(const design::Table &table, std::size_t row)
{
    // The duration comes first, then every column's cell text in column order, the same order Rows
    // yields for a printed line.
    QStringList words{QString::number(table.durations[row])};
    for (std::size_t column = 0; column < table.columns.size(); ++column)
        words << Text(table.cell(row, column).text);
    return words;
}

bool HasRow(const QString &page, const QStringList &words)
{
    // A match needs the whole line to equal these words in order, so a row split over two lines,
    // or missing a cell, is not found.
    for (const QStringList &row : ReadBack::Rows(page)) {
        if (row == words)
            return true;
    }
    return false;
}

TEST(TablePdf, FullTableReadsBackWithHeaderOnEveryPageAndItsCurves)
{
    // With 200 durations and 11 columns the table runs to more than one page and is followed by
    // one page of curves, so the last page is treated as the curves and all the others as table
    // pages.
    const design::Table table = TableOf(**design::FindDistrict("越秀区"));
    ASSERT_EQ(table.durations.size(), 200u);
    ASSERT_EQ(table.columns.size(), 11u);
    const ReadBack pdf({table});
    const QStringList &pages = pdf.pages();
    ASSERT_GE(pages.size(), 3) << "the table needs more than one page, then the curves";

    EXPECT_TRUE(
        WithoutBlanks(pages.front()).contains(WithoutBlanks(Text(design::TableTitle(table)))));
    EXPECT_TRUE(
        WithoutBlanks(pages.front()).contains(WithoutBlanks(Text(design::TableSource(table)))));
    const QString curves = WithoutBlanks(pages.back());
    EXPECT_TRUE(curves.contains(QStringLiteral("越秀区暴雨强度曲线"))) << curves.toStdString();
    EXPECT_TRUE(curves.contains(QStringLiteral("历时t（分钟）"))) << curves.toStdString();

    // The 1-year and 10-year columns are the published series: marked, with their note.
    for (int i = 0; i + 1 < pages.size(); ++i) {
        const QString page = WithoutBlanks(pages[i]);
        EXPECT_TRUE(page.contains(QStringLiteral("历时（分钟）"))) << "page " << i + 1;
        EXPECT_TRUE(page.contains(QStringLiteral("0.25年"))) << "page " << i + 1;
        EXPECT_TRUE(page.contains(QStringLiteral("1年※"))) << "page " << i + 1;
        EXPECT_TRUE(page.contains(QStringLiteral("10年※"))) << "page " << i + 1;
        EXPECT_FALSE(page.contains(QChar('*'))) << "page " << i + 1; // one mark, as elsewhere
        // The footnote for column 3 has to appear on every table page, not only the first.
        EXPECT_TRUE(
            page.contains(WithoutBlanks(Text(design::TabulatedFootnote(table, table.columns[3])))))
            << "page " << i + 1;
    }

    // Sample rows come out whole and in column order, each on one page.
    const QString tablePages = pages.mid(0, pages.size() - 1).join(QChar('\f'));
    for (const std::size_t row : {0u, 1u, 57u, 120u, 199u})
        EXPECT_TRUE(HasRow(tablePages, RowWords(table, row)))
            << RowWords(table, row).join(' ').toStdString();
    // Every duration once: no row lost or repeated at a page break.
    for (std::size_t row = 0; row < table.durations.size(); ++row) {
        // Counting page by page, rather than in the joined text, reports a row repeated after a
        // page break as 2 and a lost row as 0.
        int found = 0;
        for (const QString &page : pages.mid(0, pages.size() - 1))
            found += HasRow(page, RowWords(table, row)) ? 1 : 0;
        EXPECT_EQ(found, 1) << "t = " << table.durations[row];
    }
}

TEST(TablePdf, EveryDistrictGetsItsOwnSection)
{
    std::vector<design::Table> tables;
    // Every district in design::Districts goes into one file, and the sections must appear in that
    // same order.
    for (const design::District &district : design::Districts)
        tables.push_back(TableOf(district));
    const ReadBack pdf(tables);
    const QString all = WithoutBlanks(pdf.pages().join(QString()));
    int at = 0;
    for (const design::Table &table : tables) {
        const QString title = WithoutBlanks(Text(design::TableTitle(table)));
        // The search starts where the previous title was found, so a title that only appears
        // earlier gives -1 and fails the check.
        const int found = static_cast<int>(all.indexOf(title, at));
        EXPECT_GE(found, at) << "section of " << table.district->name;
        // Taking the max keeps the position where it was when a title is missing, so the titles
        // after it are still checked.
        at = std::max(at, found);
    }
    // Row 199, the last duration of the last district, must be present, which shows the final
    // section is not cut short.
    EXPECT_TRUE(HasRow(pdf.pages().join(QChar('\n')), RowWords(tables.back(), 199)));
}

struct Word {
    QString text;
    // Measured in points, as pdftotext -bbox reports them.
    QRectF box; // points
};

// The words of one page with their boxes, as pdftotext -bbox reads them.
std::vector<Word> WordsOfPage(const QString &path, int page)
{
    const QString number = QString::number(page);
    // Setting both -f and -l to the same number limits the output to that one page; pages are
    // numbered from 1.
    const QString xhtml = ToolOutput(QStringLiteral(PDFTOTEXT),
                                     {"-bbox", "-f", number, "-l", number, path, "-"});
    std::vector<Word> words;
    QXmlStreamReader reader(xhtml);
    while (!reader.atEnd()) {
        reader.readNext();
        // The -bbox output is XHTML with one word element per word, carrying xMin, yMin, xMax and
        // yMax attributes; every other element is skipped.
        if (!reader.isStartElement() || reader.name() != QStringLiteral("word"))
            continue;
        const auto at = [&](const char *name) { return reader.attributes().value(name).toDouble(); };
        const QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
        // readElementText reads up to the word's end tag, so the loop carries on after it.
        words.push_back({reader.readElementText(), box});
    }
    return words;
}

// A loose page names its district and its place; the file names every
// district; the type is legible and the duration header whole.
TEST(TablePdf, EveryPageSaysWhoseTableAndWhichPageOfHowMany)
{
    struct Case {
        std::vector<const char *> districts;
        std::vector<double> periods; // else the district's own
    };
    const Case cases[] = {
        {{"越秀区"}, {}},
        {{"越秀区", "荔湾区", "海珠区", "天河区"}, {}},
        {{"花都区"}, {}},
        // More columns than a portrait page holds at 8 pt.
        {{"花都区"}, {0.25, 0.33, 0.5, 1, 1.5, 2, 2.5, 3, 4, 5, 7.5, 10, 15, 20, 30, 50, 100}},
    };
    for (const Case &c : cases) {
        std::vector<design::Table> tables;
        for (const char *name : c.districts) {
            const auto table = design::BuildTable(**design::FindDistrict(name),
                                                  design::Method::Auto, c.periods);
            ASSERT_TRUE(table) << table.message();
            tables.push_back(*table);
        }
        const auto bytes = RenderTablePdf(tables, false);
        ASSERT_TRUE(bytes) << bytes.message();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("tables.pdf"));
        std::ofstream(path.toStdString(), std::ios::binary) << *bytes;

        // The page count comes from pdfinfo's Pages line, not from the form feeds in pdftotext's
        // output, and it bounds the page loop below.
        const QString info = ToolOutput(QStringLiteral(PDFINFO), {path});
        const auto pagesMatch = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        ASSERT_TRUE(pagesMatch.hasMatch()) << info.toStdString();
        const int total = pagesMatch.captured(1).toInt();
        // The capture runs to the end of the line, and every district of the case must appear in
        // the document's title.
        const auto titleMatch = QRegularExpression(QStringLiteral("Title:\\s+(.*)\\n")).match(info);
        for (const char *name : c.districts)
            EXPECT_TRUE(titleMatch.captured(1).contains(QString::fromUtf8(name)))
                << name << " not in the title " << titleMatch.captured(1).toStdString();

        const QStringList pages =
            ToolOutput(QStringLiteral(PDFTOTEXT), {"-layout", path, "-"}).split(QChar('\f'));
        // section only moves forward: it advances until the page starts with that district's name
        // or the list runs out, so pages must follow the order of c.districts.
        std::size_t section = 0;
        for (int i = 0; i < total; ++i) {
            // pages.value(i) gives an empty string past the end of the list, so a page pdftotext
            // did not return fails the checks instead of being read out of range.
            const QString page = WithoutBlanks(pages.value(i));
            // The footer must give this page and the total, e.g. 第2页，共5页 on page 2 of 5.
            EXPECT_TRUE(page.contains(QStringLiteral("第%1页，共%2页").arg(i + 1).arg(total)))
                << c.districts.front() << " page " << i + 1;
            // The running head comes first and names the district of its section.
            while (section + 1 < c.districts.size() &&
                   !page.startsWith(QString::fromUtf8(c.districts[section])))
                ++section;
            EXPECT_TRUE(page.startsWith(QString::fromUtf8(c.districts[section])))
                << "page " << i + 1 << ": " << page.left(40).toStdString();
        }

        const std::vector<Word> words = WordsOfPage(path, 1);
        // Only words made of digits, a point and exactly three decimals count as cell values,
        // which leaves out headings and page numbers.
        const QRegularExpression value(QStringLiteral("^\\d+\\.\\d{3}$"));
        int values = 0;
        for (const Word &word : words) {
            if (word.text == QStringLiteral("历时（分钟）")) {
                // Inside the margin: not pushed out of its cell and clipped.
                EXPECT_GE(word.box.left(), 15 / 25.4 * 72 - 0.01) << c.districts.front();
            }
            if (!value.match(word.text).hasMatch())
                continue;
            ++values;
            // The face sets a line 1.17 times its size: 8 pt type is 9.37 pt high.
            EXPECT_GE(word.box.height(), 8 * 1.165) << word.text.toStdString();
        }
        // More than 100 values on page 1 shows the body was actually read, so the height check did
        // not pass on an empty set.
        EXPECT_GT(values, 100) << c.districts.front();
    }
}

TEST(TablePdf, NoTablesIsAMessageNotAFile)
{
    // An empty list gives a result that tests false and carries a non-empty message, and no PDF
    // bytes.
    const auto bytes = RenderTablePdf({}, false);
    EXPECT_FALSE(bytes);
    EXPECT_FALSE(bytes.message().empty());
}

} // namespace
} // namespace tavrelon::charts
