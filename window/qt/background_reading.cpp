#include "window/qt/background_reading.h"

#include "table/core/run_cancelled.h"
#include "window/qt/progress_dialog.h"
#include "window/run/background_reading.h"
#include "window/run/background_task.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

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
// engine, without greying it out: until the dialog appears, nothing on screen changes. A close
// asked meanwhile is refused, or handed to onClose when given.
class InputBlocker : public QObject {
  public:
    explicit InputBlocker(QWidget* window, std::function<void()> onClose = {})
        : m_window(window), m_onClose(std::move(onClose)) {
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
            if (m_onClose)
                m_onClose();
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
    std::function<void()> m_onClose;
};

} // namespace

bool processCsvFileInBackground(QWidget* owner, const std::string& inputFileName, FieldList& output,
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
    QTimer showLater;
    showLater.setSingleShot(true);
    QObject::connect(&showLater, &QTimer::timeout, &dialog, [&] {
        if (!reading.finished())
            dialog.show();
    });
    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, &dialog,
                     [&] { dialog.setBytesDone(reading.bytesDone()); });
    showLater.start(progressDialogDelay);
    refresh.start(progressBarRefresh);
    loop.exec();
    // The loop also ends when the application quits; the reading then stops where it is.
    if (!reading.finished())
        reading.cancel();
    const bool read = reading.result(output);
    dialog.hide();
    return read;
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

namespace calvane {

bool saveInBackground(QWidget* owner, const std::string& outputFileName,
                      std::function<void(const std::atomic<bool>* cancel)> save) {
    std::atomic<bool> cancel = false;
    bool closing = false;
    QWidget* const window = owner->window();
    const InputBlocker blocker(window, [&] {
        closing = true;
        cancel = true;
    });
    TProgressDialog dialog(owner, QString::fromStdString(savingLabel(outputFileName)), std::nullopt,
                           QString::fromUtf8(savingDialogCaption));
    QEventLoop loop;
    bool cancelled = false;
    // The loop lives on the window's thread, which waits for the save before it goes.
    BackgroundTask task(
        [&] {
            try {
                save(&cancel);
            } catch (const RunCancelled&) {
                cancelled = true;
            }
        },
        [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    QObject::connect(&dialog, &TProgressDialog::cancelled, [&cancel] { cancel = true; });
    QTimer showLater;
    showLater.setSingleShot(true);
    QObject::connect(&showLater, &QTimer::timeout, &dialog, [&] {
        if (!task.finished())
            dialog.show();
    });
    showLater.start(progressDialogDelay);
    loop.exec();
    // The loop also ends when the application quits; the save then stops, the old file whole.
    if (!task.finished())
        cancel = true;
    task.wait();
    dialog.hide();
    if (closing)
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    return !cancelled;
}

} // namespace calvane
