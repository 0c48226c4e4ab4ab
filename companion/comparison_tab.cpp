/*
 * Sets the published table beside the single-period formula for one series chosen in the combo
 * box. The tab shows a four-column table of duration, both values and their difference, a line
 * chart of the difference against duration, and a sentence naming the largest difference. Each
 * change of choice runs pairBoxChanged, which rebuilds rows, chart, title and sentence together
 * and emits the new status. exportTo and the copy button then read back what that run left in the
 * model, chart view, title and label. CSV and Markdown are written from the model's text; PDF, SVG
 * and PNG are written from the chart.
 */
#include "comparison_tab.h"

#include "chart_view.h"
#include "export.h"
#include "grid_model.h"
#include "qt_text.h"
#include "render.h"
#include "table.h"
#include "text_writers.h"
#include "ticks.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavrelon::companion {
namespace {

// The formats offered in the export dialog; exportTo also uses this list to pick a format from the
// path and to word its message when the path has none of them.
constexpr std::array ComparisonFormats = {writers::Format::Csv, writers::Format::Markdown,
                                          writers::Format::Pdf, writers::Format::Svg,
                                          writers::Format::Png};

// Units on a second line keep the four columns narrow; the files get them on one.
const QStringList Headers = {QStringLiteral("历时\n（分钟）"),
                             QStringLiteral("按公布图表\n（升/秒·公顷）"),
                             QStringLiteral("单一重现期公式\n（升/秒·公顷）"),
                             QStringLiteral("差值（图表 − 公式）\n（升/秒·公顷）")};

// The headers as the files show them, with the line break dropped: "历时\n（分钟）" becomes "历时（分钟）".
QString OneLine(const QString &header)
{
    return QString(header).remove(QLatin1Char('\n'));
}
constexpr int DifferenceColumn = 3;

// Three decimals everywhere a difference appears (table cell, tooltip, largest-difference
// sentence), so all three show the same digits.
QString Difference(double value)
{
    return QString::number(value, 'f', 3);
}

// The difference as a share of the formula's value: "+0.82 %".
QString Share(double difference, double formula)
{
    // The plus sign is added only for zero or more; a negative number carries its own minus. A
    // difference of 0.041 on a formula value of 5.0 gives 100 × 0.041 / 5.0 = 0.82, written "+0.82
    // %".
    return (difference >= 0 ? QStringLiteral("+") : QString()) +
           QString::number(100 * difference / formula, 'f', 2) + QStringLiteral(" %");
}

} // namespace

ComparisonTab::ComparisonTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ComparisonTab"));

    pairBox_ = new QComboBox(this);
    pairBox_->setObjectName(QStringLiteral("PairBox"));
    // One entry per pair, in the order of Pairs, so the box's current index indexes Pairs directly
    // in district(), period() and pairBoxChanged.
    for (const Pair &pair : Pairs)
        pairBox_->addItem(ToQString(design::SeriesLabel(pair)));
    exportButton_ = new QPushButton(QStringLiteral("导出(&E)…"), this);
    exportButton_->setObjectName(QStringLiteral("ExportButton"));
    copyButton_ = new QPushButton(QStringLiteral("复制(&C)"), this);
    copyButton_->setObjectName(QStringLiteral("CopyButton"));
    auto *explanation =
        new QLabel(QStringLiteral("公布的计算图表中，以下几列的数值与单一重现期公式的计算值不同。"
                                  "这里把两者并列，并给出差值及其最大值。"),
                   this);
    explanation->setObjectName(QStringLiteral("ExplanationLabel"));
    explanation->setWordWrap(true);
    largestLabel_ = new QLabel(this);
    largestLabel_->setObjectName(QStringLiteral("LargestDifferenceLabel"));
    largestLabel_->setWordWrap(true);
    // The sentence can be selected with the mouse, so its numbers can be copied.
    largestLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Holds each row as four strings; export and copy read the cells back as text.
    model_ = new GridModel(Headers, this);
    model_->setObjectName(QStringLiteral("ComparisonModel"));
    tableView_ = new QTableView(this);
    tableView_->setObjectName(QStringLiteral("ComparisonView"));
    tableView_->setModel(model_);
    tableView_->verticalHeader()->hide();
    tableView_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The widest numbers sit in the first rows; measuring all of them costs start-up time.
    tableView_->horizontalHeader()->setResizeContentsPrecision(24);
    // The tooltip uses the plotted point itself: x is written as the table writes durations, and y
    // with the three decimals of Difference.
    chartView_ = new ChartView(
        [](const charts::Series &, QPointF point) {
            return QStringLiteral("t = ") + ToQString(writers::NumberCell(point.x())) +
                   QStringLiteral(" 分钟，差值 ") + Difference(point.y()) +
                   QStringLiteral(" 升/秒·公顷");
        },
        this);
    chartView_->setObjectName(QStringLiteral("DifferenceChartView"));

    auto *choice = new QFormLayout;
    choice->addRow(QStringLiteral("对照(&P)："), pairBox_);
    auto *top = new QHBoxLayout;
    top->addLayout(choice, 1);
    top->addWidget(exportButton_);
    top->addWidget(copyButton_);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("ComparisonSplitter"));
    splitter->addWidget(tableView_);
    splitter->addWidget(chartView_);
    // Only the chart grows with the splitter; the table keeps the minimum width set in
    // pairBoxChanged.
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(explanation);
    layout->addWidget(largestLabel_);
    layout->addWidget(splitter, 1);

    // Filling the box set its index before anything was connected, so one explicit run fills the
    // tab for the first pair.
    wireControls();
    pairBoxChanged();
}

void ComparisonTab::wireControls()
{
    connect(pairBox_, &QComboBox::currentIndexChanged, this, &ComparisonTab::pairBoxChanged);
    connect(exportButton_, &QPushButton::clicked, this, &ComparisonTab::exportButtonClicked);
    connect(copyButton_, &QPushButton::clicked, this, &ComparisonTab::copyButtonClicked);
}

const design::District &ComparisonTab::district() const
{
    return **design::FindDistrict(Pairs[std::size_t(pairBox_->currentIndex())].district);
}

double ComparisonTab::period() const
{
    // The period of the current pair; passed as the only period, so each table built from it has
    // one column.
    return Pairs[std::size_t(pairBox_->currentIndex())].period;
}

void ComparisonTab::pairBoxChanged()
{
    // With one period, both tables have a single column, which is read below as column 0.
    const std::vector<double> periods{period()};
    const auto tabulated = design::BuildTable(district(), design::Method::Table, periods);
    const auto formula = design::BuildTable(district(), design::Method::Single, periods);
    if (!tabulated || !formula) {
        // Never for the pairs above; said rather than hidden should the library change.
        status_ = ToQString(tabulated ? formula.message() : tabulated.message());
        // Emptied so that rows and curve from the previous pair do not remain beside the message.
        model_->setRows({});
        chartView_->setChart(std::nullopt);
        emit statusChanged(status_);
        return;
    }
    // Kept for the Markdown export's heading.
    title_ = ToQString(design::ComparisonTitle(Pairs[std::size_t(pairBox_->currentIndex())]));
    charts::Chart chart;
    chart.title = title_;
    chart.x = {QStringLiteral("历时 t（分钟）"), charts::AxisScale::Linear, std::nullopt};
    chart.y = {QStringLiteral("差值（升/秒·公顷）"), charts::AxisScale::Linear, std::nullopt};
    charts::Series series{
        QStringLiteral("图表 − 公式"), {}, charts::SeriesKind::Line, charts::YAxisSide::Left};
    std::vector<QStringList> rows;
    // The row of the largest absolute difference; it starts at 0, so the first row is reported
    // when every difference is zero.
    std::size_t largest = 0;
    double largestDifference = 0;
    for (std::size_t row = 0; row < tabulated->durations.size(); ++row) {
        const design::TableCell &published = tabulated->cell(row, 0);
        const design::TableCell &computed = formula->cell(row, 0);
        const double difference = published.value - computed.value;
        // The strict comparison keeps the earliest row on ties, and the sign is kept: with −0.050
        // and +0.030, −0.050 wins and the sentence shows −0.050.
        if (std::abs(difference) > std::abs(largestDifference)) {
            largest = row;
            largestDifference = difference;
        }
        const double t = tabulated->durations[row];
        // The published and formula cells keep the library's own text; only the difference is
        // formatted here.
        rows.push_back({ToQString(writers::NumberCell(t)), ToQString(published.text),
                        ToQString(computed.text), Difference(difference)});
        series.points.emplace_back(t, difference);
    }
    // A difference is read against zero: the axis holds it, lest a few
    // thousandths fill the height from 0.030 up.
    double low = 0;
    double high = 0;
    for (const QPointF &point : series.points) {
        low = std::min(low, point.y());
        high = std::max(high, point.y());
    }
    // The nice scale rounds the zero-including low and high outward for six divisions, and its
    // ends become the fixed y range.
    const charts::LinearScale scale = charts::NiceLinearScale(low, high, 6);
    chart.y.range = charts::AxisRange{scale.min, scale.max};
    chart.series.push_back(std::move(series));
    // The duration, both texts and the share all come from the same row, the one found in the loop
    // above.
    largestLabel_->setText(
        QStringLiteral("最大差值：") + Difference(largestDifference) +
        QStringLiteral(" 升/秒·公顷，在 t = ") +
        ToQString(writers::NumberCell(tabulated->durations[largest])) +
        QStringLiteral(" 分钟（图表 ") + ToQString(tabulated->cell(largest, 0).text) +
        QStringLiteral("，公式 ") + ToQString(formula->cell(largest, 0).text) +
        QStringLiteral("），为公式值的 ") +
        Share(largestDifference, formula->cell(largest, 0).value) + QStringLiteral("。"));
    // Rows go into the model before the width below is measured, so the header length reflects the
    // new contents under ResizeToContents.
    model_->setRows(std::move(rows));
    // Four columns always fit: the difference is what the tab is about.
    tableView_->setMinimumWidth(tableView_->horizontalHeader()->length() +
                                tableView_->verticalScrollBar()->sizeHint().width() +
                                2 * tableView_->frameWidth());
    chartView_->setChart(std::move(chart));
    // The status names the source of the published table.
    status_ = ToQString(design::TableSource(*tabulated));
    emit statusChanged(status_);
}

QString ComparisonTab::defaultExportName() const
{
    // The period is written as the table writes numbers, with "年" appended; the default suffix is
    // CSV.
    return ToQString(district().name) + QStringLiteral("_") +
           ToQString(writers::NumberCell(period())) + QStringLiteral("年_公式与图表对照.csv");
}

bool ComparisonTab::exportTo(const QString &path)
{
    const auto format = FormatOfPath(path, ComparisonFormats);
    // With no chart (the last pairBoxChanged failed) nothing is written, and the unknown-format
    // message is shown in that case too.
    if (!format || !chartView_->chart()) {
        ShowExportFailure(this, UnknownFormatMessage(path, ComparisonFormats));
        return false;
    }
    std::optional<QString> failure;
    switch (*format) {
    case writers::Format::Csv: {
        // The file starts with the UTF-8 byte order mark.
        std::string csv(writers::Utf8Bom);
        // Row −1 is the header line, so headers and cells pass through the same quoting and
        // separators.
        for (int row = -1; row < model_->rowCount(); ++row) {
            for (int column = 0; column < Headers.size(); ++column) {
                const QString text = row < 0 ? OneLine(Headers[column])
                                             : model_->index(row, column).data().toString();
                // A comma goes before every field but the first, and each field is quoted by
                // CsvField as needed.
                csv += (column ? "," : "") + writers::CsvField(ToUtf8(text));
            }
            // Each line ends in CR LF, the header line included.
            csv += "\r\n";
        }
        failure = SaveBytes(path, csv);
        break;
    }
    case writers::Format::Markdown: {
        // Heading with the title, then the largest-difference sentence, then a table whose
        // separator row repeats "---:|" once per column so every column is right-aligned.
        QString markdown = QStringLiteral("# ") + title_ + QStringLiteral("\n\n") +
                           largestLabel_->text() + QStringLiteral("\n\n| ") +
                           OneLine(Headers.join(QStringLiteral(" | "))) + QStringLiteral(" |\n|") +
                           QStringLiteral("---:|").repeated(Headers.size()) + QLatin1Char('\n');
        for (int row = 0; row < model_->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < Headers.size(); ++column)
                cells << model_->index(row, column).data().toString();
            markdown +=
                QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
        }
        // The source of the figures closes the file.
        markdown += QLatin1Char('\n') + status_ + QLatin1Char('\n');
        failure = SaveBytes(path, ToUtf8(markdown));
        break;
    }
    case writers::Format::Pdf:
    case writers::Format::Svg:
    case writers::Format::Png:
        // Picture formats are drawn from the chart the view shows.
        failure = SaveChart(path, *format, *chartView_->chart());
        break;
    default:
        break;
    }
    // A failure message is shown before returning false; no message means the file was written.
    if (failure)
        ShowExportFailure(this, *failure);
    return !failure;
}

void ComparisonTab::exportButtonClicked()
{
    // An empty path is treated as no choice, and nothing is written.
    const QString path = AskExportPath(this, defaultExportName(), ComparisonFormats);
    if (!path.isEmpty())
        exportTo(path);
}

void ComparisonTab::copyButtonClicked()
{
    // Copies the table as tab-separated text together with the chart's picture.
    CopyToClipboard(TabSeparated(*model_), chartView_->picture());
}

} // namespace tavrelon::companion
