// A bare Qt main window with Tavrelon's menu and size and nothing behind it:
// the start-up time and memory that Qt itself costs, for comparison.
#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // As Tavrelon does, so that font matching costs the same in both.
    const QStringList substitutes = {QStringLiteral("WenQuanYi Micro Hei"),
                                     QStringLiteral("Noto Sans CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), substitutes);
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), substitutes);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tavrelon"));
    window.setCentralWidget(new QMdiArea(&window));
    QMenuBar *bar = window.menuBar();
    QMenu *intensity = bar->addMenu(QStringLiteral("暴雨强度计算 | 查询"));
    intensity->addAction(QStringLiteral("暴雨强度公式"));
    QMenu *single = intensity->addMenu(QStringLiteral("单一重现期"));
    single->addAction(QStringLiteral("单一重现期暴雨强度公式"));
    single->addAction(QStringLiteral("计算异常值查表"));
    intensity->addAction(QStringLiteral("重现期区间暴雨强度公式"));
    bar->addAction(QStringLiteral("关于"));
    // 6885 x 5340 twips at 15 twips a pixel, as the main window.
    window.resize(6885 / 15, 5340 / 15);
    window.show();
    return app.exec();
}
