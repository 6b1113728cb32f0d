#include "window/background_reading.h"

#include "table/process_csv_file.h"
#include "window/progress_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

namespace calvane {

namespace {

using namespace std::chrono_literals;

// Short readings end before anything appears, so they look as they always did.
constexpr auto dialogDelay = 500ms;
// Often enough for a bar that moves smoothly, seldom enough to cost nothing.
constexpr auto barRefresh = 100ms;

// The size of a regular file, which the bar runs to; a pipe or a device has none.
std::optional<std::uint64_t> regularFileSize(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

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

// The engine's thread. However the window's side is left, the engine is told to stop and
// waited for, since it uses what that side owns.
class EngineThread {
  public:
    EngineThread(std::atomic<bool>& cancel, std::function<void()> work)
        : m_cancel(cancel), m_thread(std::move(work)) {}
    ~EngineThread() {
        m_cancel = true;
        join();
    }
    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;

    void join() {
        if (m_thread.joinable())
            m_thread.join();
    }

  private:
    std::atomic<bool>& m_cancel;
    std::thread m_thread;
};

// What the engine's thread hands back.
struct Reading {
    FieldList lines;
    std::exception_ptr failure;
    bool cancelled = false;
};

} // namespace

bool processCsvFileInBackground(QWidget* owner, const std::string& inputFileName, FieldList& output,
                                TableOptions options, RunAudit* audit) {
    std::atomic<bool> cancel = false;
    std::atomic<bool> finished = false;
    std::atomic<std::uint64_t> bytesDone = 0;
    options.cancel = &cancel;
    // Called on the engine's thread: it only leaves the count for the bar to pick up.
    options.progress = [&bytesDone](std::uint64_t done) {
        bytesDone.store(done, std::memory_order_relaxed);
    };

    const InputBlocker blocker(owner->window());
    TProgressDialog dialog(
        owner, QFileInfo(QFile::decodeName(QByteArray::fromStdString(inputFileName))).fileName(),
        regularFileSize(inputFileName));
    QObject::connect(&dialog, &TProgressDialog::cancelled, [&cancel] { cancel = true; });
    QTimer showLater;
    showLater.setSingleShot(true);
    QObject::connect(&showLater, &QTimer::timeout, &dialog, [&] {
        if (!finished)
            dialog.show();
    });
    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, &dialog,
                     [&] { dialog.setBytesDone(bytesDone.load(std::memory_order_relaxed)); });

    QEventLoop loop;
    Reading reading;
    EngineThread engine(cancel, [&] {
        try {
            ProcessCSVFile(inputFileName, reading.lines, options, audit);
        } catch (const RunCancelled&) {
            reading.cancelled = true;
        } catch (...) {
            reading.failure = std::current_exception();
        }
        finished = true;
        // The loop lives on the window's thread, which waits for this thread before it goes.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    showLater.start(dialogDelay);
    refresh.start(barRefresh);
    loop.exec();
    // The loop also ends when the application quits; the reading then stops where it is.
    if (!finished)
        cancel = true;
    engine.join();
    dialog.hide();
    if (reading.cancelled)
        return false;
    if (reading.failure)
        std::rethrow_exception(reading.failure);
    output = std::move(reading.lines);
    return true;
}

} // namespace calvane
