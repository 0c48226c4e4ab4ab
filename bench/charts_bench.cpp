// tavrelon-charts on Qt's offscreen platform: a change of district in the
// 计算图表 tab until the table and the curves have been painted again, for
// the default table of 200 durations by 12 periods.
//
// Prints the median and the minimum of the samples in nanoseconds and, when
// TAVRELON_BENCH_OUT names a file, appends "districtChange <tab> 200x12 <tab>
// median <tab> minimum <tab> samples" there, as window_bench does.
#include "application.h"
#include "charts_window.h"
#include "curves_tab.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Samples = 200;
// Districts outside the central group: twelve periods each.
constexpr std::array TwelvePeriodDistricts = {6, 7, 8, 9, 10};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PrepareApplication(app);
    tavrelon::companion::ChartsWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto *tab = window.curvesTab();
    auto *districts = tab->findChild<QComboBox *>(QStringLiteral("DistrictBox"));
    auto *chart = tab->findChild<QWidget *>(QStringLiteral("ChartView"));

    std::vector<qint64> samples;
    std::vector<qint64> chartSamples; // the share of the curves' painting
    QElapsedTimer timer;
    for (int i = 0; i < Samples + 10; ++i) {
        const int district = TwelvePeriodDistricts[std::size_t(i) % TwelvePeriodDistricts.size()];
        timer.start();
        districts->setCurrentIndex(district);
        // Painted now rather than at the next frame, so the sample holds it;
        // one repaint of the tab paints the table and the curves once each.
        tab->repaint();
        const qint64 elapsed = timer.nsecsElapsed();
        timer.start();
        chart->repaint();
        const qint64 chartElapsed = timer.nsecsElapsed();
        if (i >= 10) { // the first few warm the caches and the font engine
            samples.push_back(elapsed);
            chartSamples.push_back(chartElapsed);
        }
    }
    std::sort(samples.begin(), samples.end());
    std::sort(chartSamples.begin(), chartSamples.end());
    const qint64 median = samples[samples.size() / 2];
    std::printf("district change, 200 x 12: median %.2f ms, minimum %.2f ms, %zu samples; "
                "painting the curves alone: median %.2f ms\n",
                double(median) / 1e6, double(samples.front()) / 1e6, samples.size(),
                double(chartSamples[chartSamples.size() / 2]) / 1e6);
    if (const char *out = std::getenv("TAVRELON_BENCH_OUT")) {
        if (std::FILE *file = std::fopen(out, "a")) {
            std::fprintf(file, "districtChange\t200x12\t%lld\t%lld\t%zu\n", (long long)median,
                         (long long)samples.front(), samples.size());
            std::fclose(file);
        }
    }
    return 0;
}
