/*
 * The calculation tab: the user picks a district, a method, return periods (ticked boxes plus
 * typed extra values) and a duration range, and refresh turns these into a table shown in a table
 * view and drawn as curves. Combo box and check box changes refresh at once. Typing in any of the
 * four line edits restarts one single-shot timer, so refresh runs after a pause, on Enter, or when
 * the field is left. A failed build keeps the last good table and chart and marks the field
 * concerned. Export and copy work from the model's table and are disabled until one has been
 * built. Changing the district refills the method list and the period boxes, keeping earlier
 * choices wherever the new district offers them.
 */
#include "curves_tab.h"

#include "chart_view.h"
#include "export.h"
#include "frozen_column_view.h"
#include "idf_chart.h"
#include "number_list.h"
#include "qt_text.h"
#include "table_model.h"
#include "text_writers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace tavrelon::companion {
namespace {

// The formats the export dialog offers; exportTo also uses this list to pick a format from the
// path.
constexpr std::array CurvesFormats = {writers::Format::Xlsx,     writers::Format::Csv,
                                      writers::Format::Markdown, writers::Format::Pdf,
                                      writers::Format::Svg,      writers::Format::Png};

// The period boxes fill a grid three to a row: box n goes to row n / 3, column n % 3, so the fifth
// box (n = 4) lands at row 1, column 1.
constexpr int PeriodColumns = 3;

// Long enough that "0" on the way to "0.5" is not taken for a choice.
constexpr int TypingPauseMs = 400;

// A narrow edit for one number, started with its default text.
QLineEdit *NumberEdit(const QString &name, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(80);
    return edit;
}

// Scrolls up and down only: always as wide as what it holds, as that is
// laid out with the fonts and scale in force.
class VerticalScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The width is the held widget's own width plus the vertical scroll bar and both frames, so
    // the contents never need the horizontal scrolling that is turned off below.
    QSize minimumSizeHint() const override
    {
        const int width = widget() ? widget()->sizeHint().width() : 0;
        return {width + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
                QScrollArea::minimumSizeHint().height()};
    }
    QSize sizeHint() const override
    {
        // Only the width is pinned; the height is whatever QScrollArea would ask for.
        return {minimumSizeHint().width(), QScrollArea::sizeHint().height()};
    }

protected:
    // What it holds was laid out anew (boxes added, a font or scale in
    // force): the layouts around it ask again.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // QScrollArea::setWidget installs this object as the held widget's event filter, so the
        // held widget's layout requests arrive here.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

} // namespace

CurvesTab::CurvesTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CurvesTab"));

    // Created in the order Tab should visit them.
    auto *choices = new QGroupBox(QStringLiteral("选择"), this);
    choices->setObjectName(QStringLiteral("ChoicesGroup"));
    districtBox_ = new QComboBox(choices);
    districtBox_->setObjectName(QStringLiteral("DistrictBox"));
    // Entries follow Districts, so the box's index selects the district in fillPeriodBoxes,
    // fillMethodBox and refresh.
    for (const design::District &district : design::Districts)
        districtBox_->addItem(ToQString(district.name));
    methodBox_ = new QComboBox(choices);
    methodBox_->setObjectName(QStringLiteral("MethodBox"));
    auto *choicesForm = new QFormLayout(choices);
    choicesForm->addRow(QStringLiteral("行政区(&D)："), districtBox_);
    choicesForm->addRow(QStringLiteral("计算方法(&M)："), methodBox_);

    auto *periods = new QGroupBox(QStringLiteral("重现期 P（年）"), this);
    periods->setObjectName(QStringLiteral("PeriodsGroup"));
    auto *periodsLayout = new QVBoxLayout(periods);
    // Empty until fillPeriodBoxes puts the district's boxes into it.
    periodGrid_ = new QGridLayout;
    periodsLayout->addLayout(periodGrid_);
    otherPeriodsEdit_ = new QLineEdit(periods);
    otherPeriodsEdit_->setObjectName(QStringLiteral("OtherPeriodsEdit"));
    otherPeriodsEdit_->setPlaceholderText(QStringLiteral("如 3, 7.5"));
    auto *otherLabel = new QLabel(QStringLiteral("其他重现期(&O)："), periods);
    // The buddy lets the &O shortcut focus the edit.
    otherLabel->setBuddy(otherPeriodsEdit_);
    periodsLayout->addWidget(otherLabel);
    periodsLayout->addWidget(otherPeriodsEdit_);

    auto *durations = new QGroupBox(QStringLiteral("降雨历时 t（分钟）"), this);
    durations->setObjectName(QStringLiteral("DurationsGroup"));
    // The defaults are 1 to 200 minutes in steps of 1.
    durationFromEdit_ =
        NumberEdit(QStringLiteral("DurationFromEdit"), QStringLiteral("1"), durations);
    durationToEdit_ =
        NumberEdit(QStringLiteral("DurationToEdit"), QStringLiteral("200"), durations);
    durationStepEdit_ =
        NumberEdit(QStringLiteral("DurationStepEdit"), QStringLiteral("1"), durations);
    auto *durationsForm = new QFormLayout(durations);
    durationsForm->addRow(QStringLiteral("从(&F)："), durationFromEdit_);
    durationsForm->addRow(QStringLiteral("到(&T)："), durationToEdit_);
    durationsForm->addRow(QStringLiteral("步长(&S)："), durationStepEdit_);

    logAxesBox_ = new QCheckBox(QStringLiteral("对数坐标(&L)"), this);
    logAxesBox_->setObjectName(QStringLiteral("LogAxesBox"));
    exportButton_ = new QPushButton(QStringLiteral("导出(&E)…"), this);
    exportButton_->setObjectName(QStringLiteral("ExportButton"));
    copyButton_ = new QPushButton(QStringLiteral("复制(&C)"), this);
    copyButton_->setObjectName(QStringLiteral("CopyButton"));

    titleLabel_ = new QLabel(this);
    titleLabel_->setObjectName(QStringLiteral("TitleLabel"));
    titleLabel_->setWordWrap(true);
    problemLabel_ = new QLabel(this);
    problemLabel_->setObjectName(QStringLiteral("ProblemLabel"));
    problemLabel_->setWordWrap(true);
    problemLabel_->setStyleSheet(QStringLiteral("color: #b00020;"));
    // Hidden until showProblem has a message to show.
    problemLabel_->hide();
    typingPause_ = new QTimer(this);
    // Single shot, restarted by every keystroke: refresh runs once, TypingPauseMs after the last
    // change.
    typingPause_->setSingleShot(true);
    typingPause_->setInterval(TypingPauseMs);
    model_ = new CalculationTableModel(this);
    model_->setObjectName(QStringLiteral("TableModel"));
    tableView_ = new FrozenColumnView(this);
    tableView_->setObjectName(QStringLiteral("TableView"));
    tableView_->verticalHeader()->hide();
    // Starting width of each column, before any resize by the user.
    tableView_->horizontalHeader()->setDefaultSectionSize(72);
    tableView_->setModel(model_);
    // The series is matched to a table column by label, and the point to a row by exact equality
    // of its x with a duration; if either lookup fails, q falls back to the point's y with three
    // decimals.
    chartView_ = new ChartView(
        [this](const charts::Series &series, QPointF point) {
            // The table's own text, so the tooltip never disagrees with it.
            const auto &table = model_->table();
            const auto column = std::find_if(
                table->columns.begin(), table->columns.end(),
                [&](const design::TableColumn &c) { return ToQString(c.label) == series.label; });
            const auto row = std::find(table->durations.begin(), table->durations.end(), point.x());
            const QString q =
                column != table->columns.end() && row != table->durations.end()
                    ? ToQString(table
                                    ->cell(std::size_t(row - table->durations.begin()),
                                           std::size_t(column - table->columns.begin()))
                                    .text)
                    : QString::number(point.y(), 'f', 3);
            return QStringLiteral("重现期 ") + series.label + QStringLiteral("，t = ") +
                   ToQString(writers::NumberCell(point.x())) + QStringLiteral(" 分钟，q = ") + q +
                   QStringLiteral(" 升/秒·公顷");
        },
        this);
    chartView_->setObjectName(QStringLiteral("ChartView"));

    // Created without a parent; setWidget below reparents it into the scroll area.
    auto *controlsPanel = new QWidget;
    auto *controls = new QVBoxLayout(controlsPanel);
    controls->setContentsMargins({});
    controls->addWidget(choices);
    controls->addWidget(periods);
    controls->addWidget(durations);
    controls->addWidget(logAxesBox_);
    controls->addStretch();

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("TableChartSplitter"));
    splitter->addWidget(tableView_);
    splitter->addWidget(chartView_);
    // Table and chart share extra width equally.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    auto *view = new QVBoxLayout;
    view->addWidget(titleLabel_);
    view->addWidget(problemLabel_);
    view->addWidget(splitter, 1);

    // On a small screen or at a large scale the controls scroll rather than
    // push the buttons off the window.
    auto *controlsArea = new VerticalScrollArea(this);
    controlsArea->setObjectName(QStringLiteral("ControlsArea"));
    controlsArea->setWidget(controlsPanel);
    // The panel follows the area's size, so the stretch at the end of the controls takes up spare
    // height.
    controlsArea->setWidgetResizable(true);
    controlsArea->setFrameShape(QFrame::NoFrame);
    controlsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The buttons stay in view below the controls, however these scroll.
    auto *controlsColumn = new QVBoxLayout;
    controlsColumn->addWidget(controlsArea, 1);
    controlsColumn->addWidget(exportButton_);
    controlsColumn->addWidget(copyButton_);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(controlsColumn);
    layout->addLayout(view, 1);
    // Disabled until show() receives a first good table.
    exportButton_->setEnabled(false);
    copyButton_->setEnabled(false);

    // Methods and boxes are filled before wiring, so filling them triggers no refresh;
    // fillPeriodBoxes chains tab order from the method box, which must exist first; then one
    // refresh builds the first table.
    fillMethodBox();
    fillPeriodBoxes();
    wireControls();
    refresh();
}

void CurvesTab::wireControls()
{
    connect(districtBox_, &QComboBox::currentIndexChanged, this, &CurvesTab::districtBoxChanged);
    connect(methodBox_, &QComboBox::currentIndexChanged, this, &CurvesTab::refresh);
    connect(typingPause_, &QTimer::timeout, this, &CurvesTab::refresh);
    for (QLineEdit *edit :
         {otherPeriodsEdit_, durationFromEdit_, durationToEdit_, durationStepEdit_}) {
        // start() on a running timer restarts it, so each change pushes the refresh back by the
        // full pause.
        connect(edit, &QLineEdit::textChanged, typingPause_, qOverload<>(&QTimer::start));
        // Enter or leaving the field needs no pause.
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            // Acts only while a pause is running, that is, only when the text changed since the
            // last refresh; leaving an untouched field does nothing.
            if (typingPause_->isActive())
                refresh();
        });
    }
    // The log-axes choice rebuilds the chart through a full refresh.
    connect(logAxesBox_, &QCheckBox::toggled, this, &CurvesTab::refresh);
    connect(exportButton_, &QPushButton::clicked, this, &CurvesTab::exportButtonClicked);
    connect(copyButton_, &QPushButton::clicked, this, &CurvesTab::copyButtonClicked);
}

// The boxes offer the district's fixed periods; a period the user unticked
// stays unticked when another district offers it too.
void CurvesTab::fillPeriodBoxes()
{
    // Read from the district box, which holds one entry per district in the order of Districts.
    const design::District &district = design::Districts[std::size_t(districtBox_->currentIndex())];
    const std::vector<double> offered = design::DefaultPeriods(district);
    // Most district changes keep the group's periods: the boxes stay.
    if (std::equal(offered.begin(), offered.end(), periodBoxes_.begin(), periodBoxes_.end(),
                   [](double period, const QCheckBox *box) {
                       // The two-range std::equal also compares lengths, so a district offering
                       // more or fewer periods rebuilds the boxes. Periods are compared as exact
                       // doubles against the value stored on each box.
                       return box->property("period").toDouble() == period;
                   }))
        return;
    // Deleting a box also takes it out of the grid layout, so the grid restarts empty.
    for (QCheckBox *box : periodBoxes_)
        delete box;
    periodBoxes_.clear();
    // The tab order runs from the method box through the boxes in order and ends at the
    // other-periods edit.
    QWidget *previous = methodBox_;
    for (const double period : offered) {
        auto *box = new QCheckBox(ToQString(design::PeriodLabel(period)));
        box->setObjectName(QStringLiteral("Period_") + ToQString(writers::NumberCell(period)));
        box->setProperty("period", period);
        // Ticked unless the user unticked this period before, in this district or another.
        box->setChecked(std::find(uncheckedPeriods_.begin(), uncheckedPeriods_.end(), period) ==
                        uncheckedPeriods_.end());
        const int position = int(periodBoxes_.size());
        periodGrid_->addWidget(box, position / PeriodColumns, position % PeriodColumns);
        setTabOrder(previous, box);
        previous = box;
        // Erasing before any re-add keeps at most one entry per period: unticking 5 adds it,
        // ticking it again removes it. The list outlives the boxes, so the choice carries over to
        // the next district that offers 5.
        connect(box, &QCheckBox::toggled, this, [this, box, period](bool checked) {
            std::erase(uncheckedPeriods_, period);
            if (!checked)
                uncheckedPeriods_.push_back(period);
            // Each toggle rebuilds the table at once, without the typing pause.
            refresh();
        });
        periodBoxes_.push_back(box);
    }
    setTabOrder(previous, otherPeriodsEdit_);
}

void CurvesTab::districtBoxChanged()
{
    // The methods are refilled first because refresh reads the method box; the final refresh is
    // the only one, as refilling the method box is silent.
    fillMethodBox();
    fillPeriodBoxes();
    refresh();
}

// Only the methods the district has, 自动 first; the method chosen stays
// when the new district has it too.
void CurvesTab::fillMethodBox()
{
    const design::District &district = design::Districts[std::size_t(districtBox_->currentIndex())];
    // The method data of the previous choice, looked up again below among the new district's
    // entries.
    const QVariant chosen = methodBox_->currentData();
    // Keeps clear and addItem from firing currentIndexChanged, which is wired to refresh.
    const QSignalBlocker quiet(methodBox_);
    methodBox_->clear();
    methodBox_->addItem(ToQString(design::MethodLabel(design::Method::Auto)),
                        int(design::Method::Auto));
    for (const design::Method method : design::MethodsOf(district))
        methodBox_->addItem(ToQString(design::MethodLabel(method)), int(method));
    // findData gives −1 when the new district lacks the old method; std::max then picks index 0,
    // 自动.
    methodBox_->setCurrentIndex(std::max(0, methodBox_->findData(chosen)));
}

QString CurvesTab::problem() const
{
    return problemLabel_->text();
}

bool CurvesTab::refreshPending() const
{
    // True while typed text is waiting out the pause and the table does not yet reflect it.
    return typingPause_->isActive();
}

QWidget *CurvesTab::fieldWidget(design::Field field) const
{
    switch (field) {
    // A district problem is marked on the method box.
    case design::Field::District:
    case design::Field::Method:
        return methodBox_;
    case design::Field::DurationFrom:
    case design::Field::Duration:
    case design::Field::Durations:
        return durationFromEdit_;
    case design::Field::DurationTo:
        return durationToEdit_;
    case design::Field::DurationStep:
        return durationStepEdit_;
    // Any other field marks the other-periods edit.
    default:
        return otherPeriodsEdit_;
    }
}

// The last good table and curves stay; the sentence goes beside them and
// the field it concerns is marked, its tooltip saying why.
void CurvesTab::showProblem(const design::Failure &failure)
{
    // The field marked for an earlier problem is cleared first, whether or not there is a new one.
    if (problemField_) {
        problemField_->setStyleSheet({});
        problemField_->setToolTip({});
    }
    problemField_ = nullptr;
    problemLabel_->setText(ToQString(failure.message));
    // An empty message, as passed after a good build, hides the label and leaves no field marked.
    problemLabel_->setVisible(!failure.message.empty());
    if (failure.message.empty())
        return;
    problemField_ = fieldWidget(failure.field);
    problemField_->setStyleSheet(QStringLiteral("border: 1px solid #b00020;"));
    problemField_->setToolTip(ToQString(failure.message));
}

design::Outcome<std::vector<double>> CurvesTab::chosenPeriods() const
{
    std::vector<double> ticked;
    for (const QCheckBox *box : periodBoxes_)
        if (box->isChecked())
            ticked.push_back(box->property("period").toDouble());
    // Nothing typed but Unicode blanks is nothing typed, as Qt trims them.
    const QString typed = otherPeriodsEdit_->text();
    // Only the emptiness test uses the trimmed text; other text goes to the library as typed.
    return design::ChosenPeriods(ticked, typed.trimmed().isEmpty() ? std::string() : ToUtf8(typed));
}

design::Outcome<std::vector<double>> CurvesTab::chosenDurations() const
{
    // The three texts go to the library unparsed; it reads them and reports which field fails.
    return design::TypedDurationRange(ToUtf8(durationFromEdit_->text()),
                                      ToUtf8(durationToEdit_->text()),
                                      ToUtf8(durationStepEdit_->text()));
}

void CurvesTab::refresh()
{
    // Stopped first, so a pending pause does not run this refresh a second time.
    typingPause_->stop();
    const design::District &district = design::Districts[std::size_t(districtBox_->currentIndex())];
    // The box stores each method as its int value.
    const auto method = design::Method(methodBox_->currentData().toInt());
    // Periods are read first; a failure there stops the chain, so durations are only read and the
    // table only built once the periods succeed, and the first failure is the one reported.
    auto table = chosenPeriods().and_then([&](const std::vector<double> &periods) {
        return chosenDurations().and_then([&](const std::vector<double> &durations) {
            return design::BuildTable(district, method, periods, durations);
        });
    });
    // The last table and chart stay as they were; only the problem is shown.
    if (!table)
        return showProblem(table.failure());
    // A good build clears any earlier problem and its marked field.
    showProblem({});
    show(std::move(*table));
}

void CurvesTab::show(design::Table table)
{
    titleLabel_->setText(ToQString(design::TableTitle(table)));
    status_ = ToQString(design::TableSource(table));
    // The chart is built from the table before the table is moved into the model.
    chartView_->setChart(charts::IdfChart(table, logAxesBox_->isChecked()));
    // The table's last use here; the model keeps it for the tooltip, export and copy.
    model_->setTable(std::move(table));
    exportButton_->setEnabled(true);
    copyButton_->setEnabled(true);
    // Status is emitted only for a good table; a failed refresh leaves the last message.
    emit statusChanged(status_);
}

QString CurvesTab::defaultExportName() const
{
    // The district name as shown in the box, with the workbook suffix by default.
    return districtBox_->currentText() + QStringLiteral("_计算图表.xlsx");
}

bool CurvesTab::exportTo(const QString &path)
{
    // Before the first good table there is nothing to write; this returns false with no message.
    if (!model_->table())
        return false;
    const design::Table &table = *model_->table();
    const bool logAxes = logAxesBox_->isChecked();
    const auto format = FormatOfPath(path, CurvesFormats);
    if (!format) {
        ShowExportFailure(this, UnknownFormatMessage(path, CurvesFormats));
        return false;
    }
    // A picture is the curves as shown; the PDF, as the workbook, the table
    // with its curves, as the command line's table writes it.
    const bool picture = *format == writers::Format::Svg || *format == writers::Format::Png;
    const auto failure =
        picture ? SaveArtifact(path, writers::CurvesArtifact{table, logAxes}, *format)
                : SaveArtifact(path, writers::TablesArtifact{{&table, 1}, logAxes}, *format);
    if (failure)
        ShowExportFailure(this, *failure);
    return !failure;
}

void CurvesTab::exportButtonClicked()
{
    const QString path = AskExportPath(this, defaultExportName(), CurvesFormats);
    // An empty path is treated as no choice, and nothing is written.
    if (!path.isEmpty())
        exportTo(path);
}

void CurvesTab::copyButtonClicked()
{
    // Copies the table as tab-separated text together with the chart's picture.
    CopyToClipboard(TabSeparated(*model_), chartView_->picture());
}

} // namespace tavrelon::companion
