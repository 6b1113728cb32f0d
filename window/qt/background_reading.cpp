#include "window/qt/background_reading.h"

#include "window/qt/progress_dialog.h"
#include "window/run/background_reading.h"
#include "window/run/background_save.h"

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
#include <Qt>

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

// The dialog's timers (see progressTimers), started at once, for as long as they live.
class ProgressTimers {
  public:
    ProgressTimers(const ProgressSource& work, TProgressDialog& dialog) {
        for (std::size_t i = 0; i < m_timers.size(); ++i) {
            const ProgressTimer& timing = progressTimers[i];
            m_timers[i].setSingleShot(!timing.repeats);
            QObject::connect(&m_timers[i], &QTimer::timeout, &dialog,
                             [&work, &dialog, &timing] { timing.fire(work, dialog); });
            m_timers[i].start(timing.interval);
        }
    }

  private:
    std::array<QTimer, progressTimers.size()> m_timers;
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
    ProgressTimers timers(reading, dialog);
    loop.exec();
    // The loop also ends when the application quits; the reading then stops where it is.
    if (!reading.finished())
        reading.cancel();
    std::optional<TableSummary> summary = reading.result();
    dialog.hide();
    return summary;
}

bool saveInBackground(QWidget* owner, const std::string& outputFileName,
                      std::function<void(const std::atomic<bool>* cancel)> save) {
    QWidget* const window = owner->window();
    TProgressDialog dialog(owner, QString::fromStdString(savingLabel(outputFileName)), std::nullopt,
                           QString::fromUtf8(savingDialogCaption));
    QEventLoop loop;
    // The loop lives on the window's thread, which waits for the save before it goes.
    BackgroundSave saving(std::move(save), [&loop] {
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Closing the window cancels the save; nothing reaches the window before the loop runs.
    bool closing = false;
    const InputBlocker blocker(window, [&] {
        closing = true;
        saving.cancel();
    });
    QObject::connect(&dialog, &TProgressDialog::cancelled, [&saving] { saving.cancel(); });
    const ProgressTimers timers(saving, dialog);
    loop.exec();
    // The loop also ends when the application quits; the save then stops, the old file whole.
    if (!saving.finished())
        saving.cancel();
    const bool saved = saving.result();
    dialog.hide();
    if (closing)
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    return saved;
}

} // namespace calvane
