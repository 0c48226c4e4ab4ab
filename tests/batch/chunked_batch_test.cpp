// The batch read in chunks and computed on threads gives what the reading
// in one piece gives: the same bytes, the same report, line numbers in the
// error sentences included, over inputs of many chunks.
#include "batch.h"
#include "chunk_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <cctype>
#include <string>
#include <string_view>

namespace tavrelon::batch {
namespace {

// Serves a fixed text through successive reads, keeping its place in at_, and can make one read
// fail so both runs meet the same failing source.
class TextSource final : public ByteSource {
public:
    // failAt: the read that reaches this byte fails.
    explicit TextSource(std::string_view text, std::size_t failAt = std::string_view::npos)
        : text_(text), failAt_(failAt)
    {
    }
    // Copies up to size bytes from the current place and returns how many; once the text is used
    // up it returns 0, which is how the end of input shows.
    design::Outcome<std::size_t> read(char *buffer, std::size_t size) override
    {
        // The failure comes from the first read whose requested span would pass failAt_, before
        // any byte is copied, so the bytes of earlier reads are the last the batch sees; with
        // failAt_ left at npos no read fails.
        if (at_ + size > failAt_)
            return design::Failure{"读到一半失败。"};
        const std::size_t n = std::min(size, text_.size() - at_);
        std::copy_n(text_.data() + at_, n, buffer);
        at_ += n;
        return n;
    }

private:
    std::string_view text_;
    std::size_t failAt_;
    std::size_t at_ = 0;
};

class TextSink final : public ByteSink {
public:
    // Collects every write and always reports success, so the two runs are compared byte for byte
    // through text.
    bool write(std::string_view bytes) override
    {
        text += bytes;
        return true;
    }
    std::string text;
};

// Rows of every kind, the line numbers moved on by quoted line breaks and
// blank lines; {} stands for a number that changes from row to row.
constexpr std::array<std::string_view, 14> RowKinds = {
    "yuexiu,2,{},,,note {}",
    "越秀区,2.5,{},0.9,2.5,",
    "番禺区,{},5,,,",
    "nowhere,2,{},,,",
    "yuexiu,2年,{},,,",
    "yuexiu,2,{},1.5,3,",
    "yuexiu,2,{}",
    "yuexiu,2,{},,,,extra",
    "",
    ",,,,,",
    "yuexiu,2,{},,,\"two\nlines, {}\"",
    "yuexiu,2,{},,,a\"b",
    "\"yuexiu\",\"3\",\"{}\",,,\"say \"\"{}\"\"\"",
    "huadu,0.1,{},,,",
};

// Replaces each {} of a row kind with n % 180 + 1, so all the numbers in one row are equal and run
// from 1 to 180; for n = 200 every {} becomes 21.
std::string Filled(std::string_view kind, std::size_t n)
{
    std::string row;
    for (std::size_t at = 0; at < kind.size(); ++at) {
        if (kind.substr(at, 2) == "{}") {
            row += std::to_string(n % 180 + 1);
            // Skips the closing brace of the pair just replaced.
            ++at;
        } else {
            row += kind[at];
        }
    }
    return row;
}

std::string Rows(std::size_t count, std::string_view lineEnd)
{
    // The header takes the same line end as the rows, so the CRLF case has CRLF on every line.
    std::string text = "district,P,t,psi,area,note" + std::string(lineEnd);
    for (std::size_t i = 0; i < count; ++i)
        text += Filled(RowKinds[i * 7 % RowKinds.size()], i) + std::string(lineEnd);
    return text;
}

// Good rows, then one that is not, then good rows again.
std::string ErrorAfter(std::size_t good, std::size_t after)
{
    std::string text = "district,P,t\n";
    for (std::size_t i = 0; i < good; ++i)
        text += Filled("yuexiu,2,{}\n", i);
    text += "nowhere,2,5\n";
    for (std::size_t i = 0; i < after; ++i)
        text += Filled("yuexiu,3,{}\n", i);
    return text;
}

// GB18030 decided on the first rows ("越秀区"), a byte it cannot read far on.
std::string LateUndecodable()
{
    const std::string yuexiu = "\xD4\xBD\xD0\xE3\xC7\xF8";
    std::string text = "district,P,t,note\n";
    // Row 5000 of 6000 ends its note with a byte unlike the x of every other row, so the encoding
    // is settled from the early rows and the unreadable byte lands in a late chunk.
    for (std::size_t i = 0; i < 6000; ++i)
        text += yuexiu + Filled(",2,{},", i) + (i == 5000 ? "\xFF" : "x") + "\n";
    return text;
}

// One input and the settings both runs share; chunkRows is used by the chunked run only, and
// failAt left at npos means no read fails.
struct Case {
    std::string_view name;
    std::string input;
    std::size_t chunkRows;
    bool stopOnError = false;
    std::size_t maxRecordBytes = MaxRecordBytes;
    std::size_t failAt = std::string_view::npos;
};

// Lets gtest print a case by its name in failure messages rather than dumping its fields.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

std::vector<Case> Cases()
{
    // Twenty thousand rows, built once and shared by several cases.
    const std::string rows = Rows(20000, "\n");
    return {
        {"every kind of row over many chunks", rows, 97},
        {"every kind of row, CRLF, chunks of one row", Rows(3000, "\r\n"), 1},
        {"rows a whole number of chunks", Rows(4096, "\n"), 64},
        {"stop at a row many chunks in", ErrorAfter(10000, 5000), 64, true},
        {"stop at the last row", ErrorAfter(1000, 0), 10, true},
        {"stop with no row in error", "district,P,t\nyuexiu,2,5\n", 10, true},
        {"records too long, cut", rows, 50, false, 24},
        {"bytes GB18030 cannot read, far on", LateUndecodable(), 128},
        {"a quote open to the end of the input", rows + "yuexiu,2,5,,,\"open\n\nto the end\n",
         33},
        {"a read that fails after many chunks", rows, 40, false, MaxRecordBytes, 300000},
        {"a header only", "district,P,t\n", 8},
    };
}

class ChunkedBatch : public testing::TestWithParam<Case> {};

TEST_P(ChunkedBatch, SameBytesAndReportAsOnePiece)
{
    const Case &c = GetParam();
    BatchOptions options;
    options.stopOnError = c.stopOnError;
    options.maxRecordBytes = c.maxRecordBytes;
    // Asking for a byte order mark puts it into both outputs, so where it lands is compared as
    // well.
    options.byteOrderMark = true;

    // Each run gets its own source, since a source keeps its read position; this first run reads
    // in one piece and gives the expected report.
    TextSource wholeInput(c.input, c.failAt);
    TextSink whole;
    const BatchReport expected = RunBatch(wholeInput, whole, options);

    TextSource chunkedInput(c.input, c.failAt);
    TextSink chunked;
    // A ChunkThreads made with 2, together with chunkRows, drives the chunked run of the same
    // input.
    cli::ChunkThreads threads(2);
    const BatchReport report = RunBatch(chunkedInput, chunked, options, threads, c.chunkRows);

    EXPECT_EQ(chunked.text, whole.text);
    EXPECT_EQ(report.status, expected.status);
    EXPECT_EQ(report.message, expected.message);
    EXPECT_EQ(report.rows, expected.rows);
    EXPECT_EQ(report.computed, expected.computed);
    EXPECT_EQ(report.errors, expected.errors);
    EXPECT_EQ(report.errorLines, expected.errorLines);
    EXPECT_EQ(report.encoding, expected.encoding);
}

// gtest accepts only letters, digits and underscores in parameter names, so every other character
// becomes an underscore: a header only gives a_header_only.
INSTANTIATE_TEST_SUITE_P(Inputs, ChunkedBatch, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case> &info) {
                             std::string name;
                             for (const char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
} // namespace tavrelon::batch
