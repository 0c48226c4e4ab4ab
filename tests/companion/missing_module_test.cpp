// A companion whose XLSX module is missing (this test's folder has none):
// the workbook's export says so in one sentence and leaves nothing behind;
// the formats that need no module are written as before.
#include "companion_support.h"

#include "curves_tab.h"

using namespace tavrelon;

class MissingModuleTest : public QObject {
    Q_OBJECT

private slots:
    void onlyTheWorkbookNeedsTheModule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("notice"); // empty: written
        QTest::newRow("xlsx") << "table.xlsx"
                              << "无法载入模块 tavrelon-xlsx.so（找不到），请重新安装 tavrelon。";
        QTest::newRow("csv") << "table.csv" << QString();
        QTest::newRow("png") << "table.png" << QString();
    }
    void onlyTheWorkbookNeedsTheModule()
    {
        QFETCH(QString, name);
        QFETCH(QString, notice);
        const auto window = ShowChartsWindow();
        QVERIFY(window);
        QTemporaryDir folder;
        NoticeWatcher watcher;
        const bool written = window->curvesTab()->exportTo(folder.filePath(name));
        QCOMPARE(written, notice.isEmpty());
        QCOMPARE(watcher.texts(), notice.isEmpty() ? QStringList() : QStringList{notice});
        QCOMPARE(Entries(folder.path()), written ? QStringList{name} : QStringList());
    }
};

QTEST_MAIN(MissingModuleTest)
#include "missing_module_test.moc"
