#include "window/qt/background_reading.h"

#include "window/qt/progress_dialog.h"
#include "window/run/background_reading.h"
#include "window/run/background_task.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <array>
#include <cstddef>

#include <utility>

namespace calvane {

namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Keeps the user's input and the close button away from a window while it waits for the
// engine, without greying it out: until the dialog appears, nothing on screen changes.
class InputBlocker : public QObject {
  public:
    explicit InputBlocker(QWidget* window) : m_window(window) {
        QApplication::instance()->installEventFilter(this);
    }
    ~InputBlocker() override { QApplication::instance()->removeEventFilter(this); }
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!aimsAtTheWindow(watched))
            return false;
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return isUserInput(event->type());
    }

  private:
    // Input from the window system reaches the window's handle first, where a press would
    // already move the focus; input sent straight to a widget skips it.
    bool aimsAtTheWindow(QObject* watched) const {
        if (const auto* widget = qobject_cast<QWidget*>(watched))
            return widget->window() == m_window;
        return watched == m_window->windowHandle();
    }

    QWidget* m_window;
};

} // namespace

std::optional<TableSummary> summariseInBackground(QWidget* owner, const std::string& inputFileName,
                                                  TableOptions options, RunAudit* audit) {
    const InputBlocker blocker(owner->window());
    TProgressDialog dialog(owner, QString::fromStdString(readingLabel(inputFileName)),
                           regularFileSize(inputFileName));
    QEventLoop loop;
    // The loop lives on the window's thread, which waits for the reading before it goes.
    BackgroundReading reading(inputFileName, std::move(options), audit, [&loop] {
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QObject::connect(&dialog, &TProgressDialog::cancelled, [&reading] { reading.cancel(); });
    std::array<QTimer, progressTimers.size()> timers;
    for (std::size_t i = 0; i < timers.size(); ++i) {
        const ProgressTimer& timing = progressTimers[i];
        timers[i].setSingleShot(!timing.repeats);
        QObject::connect(&timers[i], &QTimer::timeout, &dialog,
                         [&reading, &dialog, &timing] { timing.fire(reading, dialog); });
        timers[i].start(timing.interval);
    }
    loop.exec();
    // The loop also ends when the application quits; the reading then stops where it is.
    if (!reading.finished())
        reading.cancel();
    std::optional<TableSummary> summary = reading.result();
    dialog.hide();
    return summary;
}

void runInBackground(QWidget* owner, std::function<void()> work) {
    const InputBlocker blocker(owner->window());
    QEventLoop loop;
    BackgroundTask task(std::move(work), [&loop] {
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The loop also ends when the application quits; a save is never left half done.
    task.wait();
}

} // namespace calvane
