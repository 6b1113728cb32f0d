// Long readings from the main window: the progress dialog, the window that goes on painting but
// takes no input, cancelling, and the runs that must look as they always did. Slow input comes
// from a FIFO that a thread fills a few lines at a time.

#include "modal_answerer.h"
#include "run_texts.h"

#include "support/file_bytes.h"

#include "table/core/table_error.h"
#include "window/qt/form1.h"
#include "window/qt/progress_dialog.h"
#include "window/qt/push_button.h"
#include "window/qt/spin_edit.h"
#include "window/run/format_settings.h"

#include <QApplication>
#include <QByteArray>
#include <QConstOverload>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QIODevice>
#include <QIODeviceBase>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTestData>
#include <QTimer>
#include <QWidget>
#include <Qt>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <compare>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace runTexts;
using Answers = QList<std::optional<QString>>;

const QString progressDialog = QStringLiteral("ProgressDialog");

const QByteArray header = "Id;Taxon;Lieu;Longueur;Largeur aile\r\n";
// Fed again and again: the mean stays exactly 5 however many times it comes.
const QByteArray lines = "1;Pinus;A;4;2\r\n2;Pinus;B;6;2\r\n";
const QByteArray summary = "Espece;Longueur;\"Largeur aile\"\r\n"
                           "\"Pinus (Minimum)\";4;2\r\n"
                           "\"Pinus (Maximum)\";6;2\r\n"
                           "\"Pinus (Moyenne)\";5;2\r\n";

// Fills a FIFO from a thread as a slow disk would: the header, then a few lines every few
// milliseconds for a while, then the tail, and the end of the text. It stops early, without the
// tail, when the reader goes away or the object is destroyed.
class SlowFifoWriter {
  public:
    SlowFifoWriter(const QString& fifo, std::chrono::milliseconds feeding,
                   QByteArray tail = QByteArray())
        : m_thread([this, path = QFile::encodeName(fifo), feeding, tail] {
              feed(path, feeding, tail);
          }) {}

    ~SlowFifoWriter() {
        m_stop = true;
        m_thread.join();
    }
    SlowFifoWriter(const SlowFifoWriter&) = delete;
    SlowFifoWriter& operator=(const SlowFifoWriter&) = delete;

    // Whether the whole text went out, tail and end included.
    bool fedEverything() const { return m_fedEverything; }

  private:
    void feed(const QByteArray& path, std::chrono::milliseconds feeding, const QByteArray& tail) {
        // Opening for writing waits for a reader; this way the writer can still be stopped.
        int fd = -1;
        while (!m_stop && (fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK)) < 0)
            std::this_thread::sleep_for(5ms);
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, 0);
        const auto writeAll = [fd](const QByteArray& bytes) {
            return calvane::testing::writeAll(
                fd, std::string_view(bytes.constData(), std::size_t(bytes.size())));
        };
        const QByteArray batch = lines.repeated(20);
        bool written = writeAll(header);
        const auto end = std::chrono::steady_clock::now() + feeding;
        while (written && !m_stop && std::chrono::steady_clock::now() < end) {
            written = writeAll(batch);
            std::this_thread::sleep_for(10ms);
        }
        if (written && !m_stop && writeAll(tail))
            m_fedEverything = true;
        ::close(fd);
    }

    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_fedEverything = false;
    std::thread m_thread;
};

// Reads a FIFO from a thread as a slow consumer would: open from the start, so that a save finds
// its reader, but reading nothing for a while, then everything to the end.
class SlowFifoReader {
  public:
    SlowFifoReader(const QString& fifo, std::chrono::milliseconds idle)
        : m_fd(::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK)),
          m_thread([this, idle] {
              std::this_thread::sleep_for(idle);
              ::fcntl(m_fd, F_SETFL, 0);
              char buffer[65536];
              for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;)
                  m_received.append(buffer, got);
              m_finished = true;
          }) {}
    ~SlowFifoReader() {
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_fd);
    }
    SlowFifoReader(const SlowFifoReader&) = delete;
    SlowFifoReader& operator=(const SlowFifoReader&) = delete;

    bool finished() const { return m_finished; }
    // Everything read, once the reader has seen the end.
    const QByteArray& received() {
        if (m_thread.joinable())
            m_thread.join();
        return m_received;
    }

  private:
    int m_fd;
    QByteArray m_received;
    std::atomic<bool> m_finished = false;
    std::thread m_thread;
};

// Counts the events of one type that reach widgets of one class.
class EventCounter : public QObject {
  public:
    EventCounter(QObject* watched, QEvent::Type type, const char* className = nullptr)
        : m_type(type), m_className(className) {
        watched->installEventFilter(this);
    }
    int count = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == m_type && (!m_className || watched->inherits(m_className)))
            ++count;
        return false;
    }

  private:
    QEvent::Type m_type;
    const char* m_className;
};

} // namespace

class ReadingProgressTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void barShowsTheShareRead_data();
    void barShowsTheShareRead();
    void slowInputShowsTheDialogWhileTheWindowPaints();
    void inputDoesNotReachTheWindowDuringTheRun();
    void cancelEndsTheRunWithoutATrace_data();
    void cancelEndsTheRunWithoutATrace();
    void engineErrorAfterTheDialogShowsItsBox();
    void shortInputNeverShowsTheDialog();
    void slowSaveKeepsTheWindowPaintingWithoutInput();

  private:
    QString inRoot(const QString& name) const { return m_root.filePath(name); }
    QByteArray written() const;

    QTemporaryDir m_root;
    TForm1* m_form = nullptr;
};

void ReadingProgressTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_root.isValid());
    calvane::FormatSettings.decimalSeparator = U',';
    // The writer of a FIFO whose reader stops early gets an error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    QCOMPARE(::mkfifo(QFile::encodeName(inRoot("slow.fifo")).constData(), 0600), 0);
}

void ReadingProgressTest::init() {
    m_form = new TForm1;
    m_form->SpinEdit1->setText(QStringLiteral("2"));
    m_form->SpinEdit2->setText(QStringLiteral("4"));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void ReadingProgressTest::cleanup() {
    delete m_form;
    QFile::remove(inRoot("out.csv"));
}

// out.csv, or a null array when there is none.
QByteArray ReadingProgressTest::written() const {
    QFile out(inRoot("out.csv"));
    return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
}

void ReadingProgressTest::barShowsTheShareRead_data() {
    QTest::addColumn<qint64>("total"); // -1: a pipe, whose size is unknown
    QTest::addColumn<qint64>("done");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    const qint64 tenGigabytes = 10'000'000'000;
    QTest::newRow("a quarter") << qint64(2000) << qint64(500) << 1000 << 250;
    QTest::newRow("half of a file past the int range")
        << tenGigabytes << tenGigabytes / 2 << 1000 << 500;
    QTest::newRow("a file that grew") << qint64(1000) << qint64(1500) << 1000 << 1000;
    QTest::newRow("a pipe is busy") << qint64(-1) << qint64(500) << 0 << 0;
    QTest::newRow("an empty file is busy") << qint64(0) << qint64(0) << 0 << 0;
}

void ReadingProgressTest::barShowsTheShareRead() {
    QFETCH(qint64, total);
    QFETCH(qint64, done);
    calvane::TProgressDialog dialog(m_form, QStringLiteral("table.csv"),
                                    total < 0 ? std::nullopt : std::optional<std::uint64_t>(total));
    dialog.setBytesDone(std::uint64_t(done));
    auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    QTEST(bar->maximum(), "maximum");
    QTEST(bar->value() < 0 ? 0 : bar->value(), "value");
}

void ReadingProgressTest::slowInputShowsTheDialogWhileTheWindowPaints() {
    const QString fifo = inRoot("slow.fifo");
    const SlowFifoWriter writer(fifo, 1500ms);
    const EventCounter paints(m_form, QEvent::Paint);
    bool paintedWhileShown = false;
    ModalAnswerer user({fifo, inRoot("out.csv")});
    user.onProgress = [&](calvane::TProgressDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Lecture en cours"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("ProgressLabel"))->text(),
                 QStringLiteral("Lecture de slow.fifo…"));
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->text(),
                 QStringLiteral("Annuler"));
        QCOMPARE(dialog->findChild<QProgressBar*>(QStringLiteral("ProgressBar"))->maximum(), 0);
        QVERIFY(dialog->isModal());
        // The window asked to repaint is repainted while the engine still reads.
        const int before = paints.count;
        m_form->update();
        QTimer::singleShot(200ms, dialog, [&, before, dialog] {
            paintedWhileShown = paints.count > before && dialog->isVisible();
        });
    };
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);

    QCOMPARE(user.seen, (QStringList{openDialog, progressDialog, notice, saveDialog, success}));
    QVERIFY(writer.fedEverything());
    QVERIFY(paintedWhileShown);
    QCOMPARE(written(), summary);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void ReadingProgressTest::inputDoesNotReachTheWindowDuringTheRun() {
    const QString fifo = inRoot("slow.fifo");
    const SlowFifoWriter writer(fifo, 1500ms);
    // What a restless user does: click the button again, click into a number box, type into
    // and step the boxes, close the window. The focus is looked at each time, since a later
    // click on the button would move it back.
    QList<QWidget*> focusAfterFidgets;
    const auto fidget = [&] {
        QTest::mouseClick(m_form->Button1, Qt::LeftButton);
        // As the window system delivers it, which would move the focus on the press.
        QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          m_form->SpinEdit1->geometry().center());
        QTest::keyClicks(m_form->SpinEdit1, QStringLiteral("7"));
        QTest::keyClick(m_form->SpinEdit2, Qt::Key_Up);
        m_form->close();
        focusAfterFidgets << m_form->focusWidget();
    };
    ModalAnswerer user({fifo, inRoot("out.csv")});
    user.inspect = [&](QWidget* modal) {
        if (modal->objectName() == openDialog && focusAfterFidgets.isEmpty()) {
            // Before the dialog shows, while the engine has just started reading.
            QTimer::singleShot(150ms, m_form, fidget);
        }
    };
    user.onProgress = [&](calvane::TProgressDialog*) { fidget(); };
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);

    QCOMPARE(focusAfterFidgets, (QList<QWidget*>{m_form->Button1, m_form->Button1}));
    QCOMPARE(user.seen, (QStringList{openDialog, progressDialog, notice, saveDialog, success}));
    QCOMPARE(m_form->SpinEdit1->text(), QStringLiteral("2"));
    QCOMPARE(m_form->SpinEdit2->text(), QStringLiteral("4"));
    QVERIFY(m_form->isVisible());
    QCOMPARE(written(), summary);
}

void ReadingProgressTest::cancelEndsTheRunWithoutATrace_data() {
    QTest::addColumn<std::function<void(calvane::TProgressDialog*)>>("cancel");
    QTest::newRow("Annuler clicked")
        << std::function<void(calvane::TProgressDialog*)>([](calvane::TProgressDialog* dialog) {
               QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CancelButton")),
                                 Qt::LeftButton);
           });
    QTest::newRow("Escape pressed") << std::function<void(calvane::TProgressDialog*)>(
        [](calvane::TProgressDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QTest::newRow("dialog closed") << std::function<void(calvane::TProgressDialog*)>(
        [](calvane::TProgressDialog* dialog) { dialog->close(); });
}

void ReadingProgressTest::cancelEndsTheRunWithoutATrace() {
    QFETCH(std::function<void(calvane::TProgressDialog*)>, cancel);
    const QString fifo = inRoot("slow.fifo");
    {
        // Fed far longer than any test may last: only cancelling ends this run.
        const SlowFifoWriter writer(fifo, 60s);
        ModalAnswerer user({fifo, inRoot("out.csv")});
        user.onProgress = [&cancel](calvane::TProgressDialog* dialog) {
            cancel(dialog);
            // The dialog stays until the reading has stopped, saying that it stops.
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("ProgressLabel"))->text(),
                     QStringLiteral("Annulation…"));
            QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->isEnabled());
        };
        QTest::mouseClick(m_form->Button1, Qt::LeftButton);

        QCOMPARE(user.seen, (QStringList{openDialog, progressDialog}));
        QVERIFY(!writer.fedEverything());
        QVERIFY(written().isNull());
        QVERIFY(m_form->isEnabled());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
    // Ready for the next run, which opens on the input of the cancelled one.
    write(inRoot("table.csv"), header + lines);
    ModalAnswerer user({inRoot("table.csv"), inRoot("out.csv")});
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(user.seen, (QStringList{openDialog, notice, saveDialog, success}));
    QCOMPARE(user.shownFiles.value(0), fifo);
    QCOMPARE(written(), summary);
}

void ReadingProgressTest::engineErrorAfterTheDialogShowsItsBox() {
    const QString fifo = inRoot("slow.fifo");
    // A last line without a species field.
    const SlowFifoWriter writer(fifo, 1000ms, "lone\r\n");
    ModalAnswerer user({fifo, inRoot("out.csv")});
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);

    QVERIFY(writer.fedEverything());
    // The lone line comes after as many lines as the writer had time to feed.
    QCOMPARE(user.seen.size(), 3);
    QCOMPARE(user.seen.mid(0, 2), (QStringList{openDialog, progressDialog}));
    const QString box = user.seen[2];
    QVERIFY2(box.startsWith(error(calvane::listIndexOutOfBoundsMessage(1)) + "\rligne ") &&
                 box.endsWith(QString::fromUtf8(
                     " : la colonne 2 de l'espèce est demandée, la ligne a 1 colonne")),
             qPrintable(box));
    QVERIFY(written().isNull());
}

void ReadingProgressTest::shortInputNeverShowsTheDialog() {
    // Some thousands of lines, read in a few milliseconds.
    const QString table = inRoot("short.csv");
    write(table, header + lines.repeated(10000));
    const EventCounter shown(QApplication::instance(), QEvent::Show, "calvane::TProgressDialog");
    ModalAnswerer user({table, inRoot("out.csv")});
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);

    QCOMPARE(user.seen, (QStringList{openDialog, notice, saveDialog, success}));
    QCOMPARE(shown.count, 0);
    QCOMPARE(written(), summary);
}

void ReadingProgressTest::slowSaveKeepsTheWindowPaintingWithoutInput() {
    // A summary larger than a pipe holds, saved to a FIFO whose reader waits before it reads:
    // the save lasts until the reader has taken it all.
    QByteArray manySpecies = header;
    QByteArray expected = "Espece;Longueur;\"Largeur aile\"\r\n";
    for (int species = 0; species < 6000; ++species) {
        const QByteArray name = "Species" + QByteArray::number(species);
        manySpecies += "1;" + name + ";A;4;2\r\n";
        for (const char* row : {" (Minimum)", " (Maximum)", " (Moyenne)"})
            expected += "\"" + name + row + "\";4;2\r\n";
    }
    QVERIFY(expected.size() > 4 * 65536);
    write(inRoot("many.csv"), manySpecies);
    const QString fifo = inRoot("slow.fifo");
    SlowFifoReader reader(fifo, 1500ms);
    const EventCounter paints(m_form, QEvent::Paint);
    bool paintedWhileSaving = false;
    ModalAnswerer user({inRoot("many.csv"), fifo});
    user.inspect = [&](QWidget* modal) {
        if (modal->objectName() != saveDialog)
            return;
        // Once the dialog has given the save its path, while the save waits for the reader.
        QTimer::singleShot(300ms, m_form, [&] {
            const int before = paints.count;
            m_form->update();
            QTest::mouseClick(m_form->Button1, Qt::LeftButton);
            QTest::keyClicks(m_form->SpinEdit1, QStringLiteral("7"));
            QTimer::singleShot(100ms, m_form, [&, before] {
                paintedWhileSaving = paints.count > before && !reader.finished();
            });
        });
    };
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);

    // A save that lasts shows the progress dialog, as a long reading does.
    QCOMPARE(user.seen, (QStringList{openDialog, notice, saveDialog, progressDialog, success}));
    QCOMPARE(reader.received(), expected);
    QVERIFY(paintedWhileSaving);
    QCOMPARE(m_form->SpinEdit1->text(), QStringLiteral("2"));
}

QTEST_MAIN(ReadingProgressTest)
#include "reading_progress_test.moc"
#include "table/table_options.h"
