/*
 * Builds the design storm tab: a form for district, return period, duration, step, peak
 * coefficient and pattern, beside a chart and a table of the storm's steps. Every edit calls
 * refresh, which parses the fields in chosenStorm and passes the outcome to show. On success show
 * fills the totals line, the table and the chart; on failure it clears them and puts the failure
 * sentence in status_. The last good storm is kept in storm_ for export, and the export and copy
 * buttons are enabled only while storm_ holds one.
 */
#include "storm_tab.h"

#include "chart_view.h"
#include "export.h"
#include "grid_model.h"
#include "number_list.h"
#include "qt_text.h"
#include "storm_chart.h"
#include "storm_writers.h"
#include "text_writers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace tavrelon::companion {
namespace {

// CSV comes first, so the dialog falls back to it when the default name's extension matches
// nothing.
constexpr std::array StormFormats = {writers::Format::Csv,      writers::Format::Swmm,
                                     writers::Format::Markdown, writers::Format::Pdf,
                                     writers::Format::Svg,      writers::Format::Png};

QStringList StepHeaders()
{
    QStringList headers;
    // The table's columns follow writers::StormColumns, so show must push one text per column, six
    // in all, in the same order.
    for (const std::string_view column : writers::StormColumns)
        headers << ToQString(column);
    return headers;
}

QString Decimals(double value)
{
    // Three fixed decimals: 12.3456 gives "12.346".
    return QString::number(value, 'f', 3);
}

QLineEdit *NumberEdit(const QString &name, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

// A field with its unit after it, so that the label carries one pair of
// brackets at most: "重现期 P：[ 2 ] 年".
QWidget *WithUnit(QLineEdit *edit, const QString &unit, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    // The stretch factor of 1 gives the spare width to the edit, not the unit.
    layout->addWidget(edit, 1);
    auto *label = new QLabel(unit, row);
    // The fields end in one line whatever their unit.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("分钟")));
    layout->addWidget(label);
    return row;
}

} // namespace

StormTab::StormTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StormTab"));

    auto *inputs = new QGroupBox(QStringLiteral("设计暴雨"), this);
    inputs->setObjectName(QStringLiteral("StormInputsGroup"));
    districtBox_ = new QComboBox(inputs);
    districtBox_->setObjectName(QStringLiteral("DistrictBox"));
    // The box lists districts in the order of design::Districts, and chosenStorm indexes that
    // array by the box's current index, so the two orders must match.
    for (const design::District &district : design::Districts)
        districtBox_->addItem(ToQString(district.name));
    // With these defaults for P, T and Δt, the first refresh still fails until r is filled in, and
    // it shows the sentence asking for it.
    periodEdit_ = NumberEdit(QStringLiteral("PeriodEdit"), QStringLiteral("2"), inputs);
    durationEdit_ = NumberEdit(QStringLiteral("DurationEdit"), QStringLiteral("120"), inputs);
    stepEdit_ = NumberEdit(QStringLiteral("StepEdit"), QStringLiteral("5"), inputs);
    // r has no default: it is a statistic of local rain records.
    peakEdit_ = NumberEdit(QStringLiteral("PeakEdit"), QString(), inputs);
    peakEdit_->setPlaceholderText(QStringLiteral("0～1，按当地资料填写"));
    // Wide enough for the whole hint, whatever the font and scale.
    peakEdit_->setMinimumWidth(peakEdit_->fontMetrics().horizontalAdvance(
                                   peakEdit_->placeholderText() + QStringLiteral("  ")) +
                               2 * peakEdit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                               8);
    patternBox_ = new QComboBox(inputs);
    patternBox_->setObjectName(QStringLiteral("PatternBox"));
    // As with districts, the box's index selects design::StormPatterns directly.
    for (const design::StormPatternInfo &pattern : design::StormPatterns)
        patternBox_->addItem(ToQString(pattern.label));
    auto *peakNote = new QLabel(
        QStringLiteral("r 为雨峰位置系数：雨峰出现的时刻与降雨历时 T 之比，在 0 与 1 之间。"
                       "它是由当地降雨资料统计得出的数值，本程序不设默认值，请按当地资料填写。"),
        inputs);
    peakNote->setObjectName(QStringLiteral("PeakNoteLabel"));
    peakNote->setWordWrap(true);
    auto *form = new QFormLayout(inputs);
    form->addRow(QStringLiteral("行政区(&D)："), districtBox_);
    // setBuddy gives each label's & mnemonic its field's focus. An empty unit puts the edit in the
    // row bare.
    const auto addRow = [&](const QString &label, QLineEdit *edit, const QString &unit) {
        auto *caption = new QLabel(label, inputs);
        caption->setBuddy(edit);
        form->addRow(caption,
                     unit.isEmpty() ? static_cast<QWidget *>(edit) : WithUnit(edit, unit, inputs));
    };
    addRow(QStringLiteral("重现期 &P："), periodEdit_, QStringLiteral("年"));
    addRow(QStringLiteral("降雨历时 &T："), durationEdit_, QStringLiteral("分钟"));
    addRow(QStringLiteral("时段 Δt(&S)："), stepEdit_, QStringLiteral("分钟"));
    addRow(QStringLiteral("雨峰位置系数 &r："), peakEdit_, QString());
    form->addRow(peakNote);
    form->addRow(QStringLiteral("雨型(&Y)："), patternBox_);

    exportButton_ = new QPushButton(QStringLiteral("导出(&E)…"), this);
    exportButton_->setObjectName(QStringLiteral("ExportButton"));
    copyButton_ = new QPushButton(QStringLiteral("复制(&C)"), this);
    copyButton_->setObjectName(QStringLiteral("CopyButton"));
    totalsLabel_ = new QLabel(this);
    totalsLabel_->setObjectName(QStringLiteral("TotalsLabel"));
    totalsLabel_->setWordWrap(true);
    totalsLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    model_ = new GridModel(StepHeaders(), this);
    model_->setObjectName(QStringLiteral("StepsModel"));
    tableView_ = new QTableView(this);
    tableView_->setObjectName(QStringLiteral("StepsView"));
    tableView_->setModel(model_);
    tableView_->verticalHeader()->hide();
    // The columns fit their contents.
    tableView_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The widest numbers sit in the first rows; measuring all of them costs start-up time.
    tableView_->horizontalHeader()->setResizeContentsPrecision(24);
    chartView_ = new ChartView(
        [](const charts::Series &series, QPointF point) {
            const bool bars = series.kind == charts::SeriesKind::Bars;
            return QStringLiteral("t = ") + ToQString(writers::NumberCell(point.x())) +
                   QStringLiteral(" 分钟，") + series.label + QStringLiteral(" ") +
                   Decimals(point.y()) +
                   (bars ? QStringLiteral(" 毫米/小时") : QStringLiteral(" 毫米"));
        },
        this);
    chartView_->setObjectName(QStringLiteral("StormChartView"));

    auto *controls = new QVBoxLayout;
    controls->addWidget(inputs);
    controls->addStretch();
    controls->addWidget(exportButton_);
    controls->addWidget(copyButton_);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("StormSplitter"));
    splitter->addWidget(chartView_);
    splitter->addWidget(tableView_);
    // The chart gets three parts of the height to the table's two, and neither pane can be
    // collapsed to nothing.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);
    auto *view = new QVBoxLayout;
    view->addWidget(totalsLabel_);
    view->addWidget(splitter, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(view, 1);
    inputs->setMaximumWidth(360);

    // The controls are wired before the first refresh, so status_ and the view are filled before
    // the tab is shown.
    wireControls();
    refresh();
}

void StormTab::wireControls()
{
    // Each change rebuilds the storm at once, with no pause after typing.
    connect(districtBox_, &QComboBox::currentIndexChanged, this, &StormTab::refresh);
    connect(periodEdit_, &QLineEdit::textChanged, this, &StormTab::refresh);
    connect(durationEdit_, &QLineEdit::textChanged, this, &StormTab::refresh);
    connect(stepEdit_, &QLineEdit::textChanged, this, &StormTab::refresh);
    connect(peakEdit_, &QLineEdit::textChanged, this, &StormTab::refresh);
    connect(patternBox_, &QComboBox::currentIndexChanged, this, &StormTab::refresh);
    connect(exportButton_, &QPushButton::clicked, this, &StormTab::exportButtonClicked);
    connect(copyButton_, &QPushButton::clicked, this, &StormTab::copyButtonClicked);
}

design::Outcome<design::Storm> StormTab::chosenStorm() const
{
    // The fields are parsed in the order P, T, Δt, r, and the first failure is returned with its
    // field. If P is "abc" and T is empty, only P's sentence is shown.
    const auto P =
        design::ParseStrictNumber(ToUtf8(periodEdit_->text()), "重现期 P", design::Field::Period);
    if (!P)
        return P.failure();
    const auto T = design::ParseStrictNumber(ToUtf8(durationEdit_->text()), "降雨历时 T",
                                             design::Field::StormDuration);
    if (!T)
        return T.failure();
    const auto step =
        design::ParseStrictNumber(ToUtf8(stepEdit_->text()), "时段 Δt", design::Field::StormStep);
    if (!step)
        return step.failure();
    // An empty or blank r gets its own sentence rather than the parser's.
    if (peakEdit_->text().trimmed().isEmpty())
        return design::Failure{
            "雨峰位置系数 r：请按当地降雨资料填写 0 至 1 之间的数，本程序不设默认值。",
            design::Field::Peak};
    const auto r =
        design::ParseStrictNumber(ToUtf8(peakEdit_->text()), "雨峰位置系数 r", design::Field::Peak);
    if (!r)
        return r.failure();
    const design::StormInputs inputs{
        *P, *T, *step, *r, design::StormPatterns[std::size_t(patternBox_->currentIndex())].pattern};
    return design::BuildStorm(design::Districts[std::size_t(districtBox_->currentIndex())], inputs);
}

void StormTab::refresh()
{
    show(chosenStorm());
}

void StormTab::show(design::Outcome<design::Storm> storm)
{
    if (storm) {
        const design::StormStep &peak = storm->peak();
        // peakStep counts from zero, so a peak in the first step reads "第 1 时段".
        totalsLabel_->setText(QStringLiteral("总雨量 ") + Decimals(storm->totalDepth) +
                              QStringLiteral(" 毫米；峰值雨强 ") + Decimals(peak.intensity) +
                              QStringLiteral(" 升/秒·公顷（") + Decimals(peak.millimetresPerHour) +
                              QStringLiteral(" 毫米/小时），在第 ") +
                              QString::number(storm->peakStep + 1) + QStringLiteral(" 时段（") +
                              ToQString(writers::NumberCell(peak.start)) + QStringLiteral("～") +
                              ToQString(writers::NumberCell(peak.end)) +
                              QStringLiteral(" 分钟）；公式：") +
                              ToQString(design::MethodLabel(storm->method)) + QStringLiteral("。"));
        std::vector<QStringList> rows;
        for (const design::StormStep &step : storm->steps)
            rows.push_back({ToQString(writers::NumberCell(step.start)),
                            ToQString(writers::NumberCell(step.end)), Decimals(step.depth),
                            Decimals(step.millimetresPerHour), Decimals(step.intensity),
                            Decimals(step.cumulative)});
        model_->setRows(std::move(rows));
        chartView_->setChart(charts::StormChart(*storm));
        status_ = ToQString(design::StormPatternLabel(storm->inputs.pattern)) +
                  QStringLiteral("，") + QString::number(storm->steps.size()) +
                  QStringLiteral(" 个时段。");
        // Moved only after the lines above have read the storm.
        storm_ = std::move(*storm);
    } else {
        // A failure also drops storm_, so export and copy act only on a storm that matches the
        // fields.
        totalsLabel_->clear();
        model_->setRows({});
        chartView_->setChart(std::nullopt);
        status_ = ToQString(storm.message());
        storm_.reset();
    }
    exportButton_->setEnabled(bool(storm_));
    copyButton_->setEnabled(bool(storm_));
    emit statusChanged(status_);
}

QString StormTab::defaultExportName() const
{
    // The default name is built from the district shown in the box.
    return districtBox_->currentText() + QStringLiteral("_设计雨型.csv");
}

bool StormTab::exportTo(const QString &path)
{
    const auto format = FormatOfPath(path, StormFormats);
    // A path whose extension is not offered, or a call with no storm, stops here with the message
    // box and returns false.
    if (!format || !storm_) {
        ShowExportFailure(this, UnknownFormatMessage(path, StormFormats));
        return false;
    }
    // The artifact wraps a copy of the kept storm.
    const auto failure = SaveArtifact(path, writers::StormArtifact{*storm_}, *format);
    if (failure)
        ShowExportFailure(this, *failure);
    return !failure;
}

void StormTab::exportButtonClicked()
{
    const QString path = AskExportPath(this, defaultExportName(), StormFormats);
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        exportTo(path);
}

void StormTab::copyButtonClicked()
{
    // The table's text and the chart's picture go into one clipboard entry.
    CopyToClipboard(TabSeparated(*model_), chartView_->picture());
}

} // namespace tavrelon::companion
