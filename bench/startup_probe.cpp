// Start-up probe, preloaded into a Qt Widgets program (LD_PRELOAD) when
// TAVRELON_STARTUP_OUT names a file. It waits for the first QMainWindow to be
// visible and exposed (so painted) while the main event loop is running,
// writes how long the program took to get there, and quits the program.
//
// Three figures, in milliseconds, on one line:
//   since_load  from this library's constructor, read with CLOCK_MONOTONIC;
//               precise, but misses exec and the loading and relocation of
//               the shared libraries, which happen before any constructor.
//   since_fork  from the process's start time in /proc/self/stat against
//               CLOCK_BOOTTIME; covers everything, in 10 ms clock ticks.
//   cpu         CPU time the process has used (CLOCK_PROCESS_CPUTIME_ID),
//               all of it; hardly affected by other work on the machine.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QThread>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

timespec loadTime{};

// As early as a preloaded library can run code of its own.
__attribute__((constructor(101))) void TakeLoadTime() { clock_gettime(CLOCK_MONOTONIC, &loadTime); }

double Milliseconds(const timespec &from, const timespec &to)
{
    return double(to.tv_sec - from.tv_sec) * 1e3 + double(to.tv_nsec - from.tv_nsec) / 1e6;
}

// Field 22 of /proc/self/stat, clock ticks after boot; the command name in
// field 2 may hold blanks, so counting starts after its closing bracket.
double ProcessStartMilliseconds()
{
    std::ifstream stat("/proc/self/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    return std::stod(field) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

bool MainWindowOnScreen()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(widget) && widget->isVisible() && widget->windowHandle() &&
            widget->windowHandle()->isExposed())
            return true;
    }
    return false;
}

class Probe : public QObject {
public:
    Probe(const char *output, QObject *parent) : QObject(parent), output_(output) {}

protected:
    // Posted from the application's construction, delivered once events are
    // processed; only then is it certain the event dispatcher exists.
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // Checked each time the loop has dealt with what was pending and is
        // about to wait: the window has then been laid out and painted.
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                &Probe::check);
        return true;
    }

private:
    void check()
    {
        if (done_ || QThread::currentThread()->loopLevel() < 1 || !MainWindowOnScreen())
            return;
        done_ = true;
        timespec monotonic{};
        timespec boottime{};
        timespec cpu{};
        clock_gettime(CLOCK_MONOTONIC, &monotonic);
        clock_gettime(CLOCK_BOOTTIME, &boottime);
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        const double sinceLoad = Milliseconds(loadTime, monotonic);
        const double sinceFork = double(boottime.tv_sec) * 1e3 + double(boottime.tv_nsec) / 1e6 -
                                 ProcessStartMilliseconds();
        if (std::FILE *file = std::fopen(output_, "w")) {
            std::fprintf(file, "%.3f %.3f %.3f\n", sinceLoad, sinceFork, Milliseconds({}, cpu));
            std::fclose(file);
        }
        QCoreApplication::quit();
    }

    const char *output_;
    bool done_ = false;
};

void ArmProbe()
{
    const char *output = std::getenv("TAVRELON_STARTUP_OUT");
    if (!output || !*output)
        return;
    QCoreApplication::postEvent(new Probe(output, QCoreApplication::instance()),
                                new QEvent(QEvent::User));
}

} // namespace

// Runs inside QApplication's constructor.
Q_COREAPP_STARTUP_FUNCTION(ArmProbe)
