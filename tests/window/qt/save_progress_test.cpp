// Saves from the main window that cannot finish at once: a FIFO whose reader stops early (the
// window must not die of SIGPIPE: this program leaves the signal as TApplication sets it), a
// FIFO whose reader never reads, a file that another program holds locked. A save that lasts
// shows the progress dialog with « Annuler »; cancelling or closing the window leaves the old
// file as it was.

#include "modal_answerer.h"
#include "run_texts.h"

#include "table/core/table_error.h"
#include "table/table_options.h"
#include "window/qt/application.h"
#include "window/qt/form1.h"
#include "window/qt/progress_dialog.h"
#include "window/qt/push_button.h"
#include "window/qt/spin_edit.h"
#include "window/run/format_settings.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QIODeviceBase>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPushButton>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <Qt>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace runTexts;

const QString progressDialog = QStringLiteral("ProgressDialog");
const QByteArray header = "Id;Taxon;Lieu;Longueur;Largeur aile\r\n";
const QByteArray earlier = "Espece;Masse\r\n\"Abies (Minimum)\";3\r\n";

std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

void clickCancel(calvane::TProgressDialog* dialog) {
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CancelButton")),
                      Qt::LeftButton);
}

} // namespace

class SaveProgressTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowIgnoresSigpipe();
    void readerThatStopsEarlyShowsTheErrorBox();
    void readerThatNeverReadsCanBeCancelled();
    void lockedFileCanBeCancelledAndIsLeftAsItWas();
    void closingTheWindowCancelsTheSave();

  private:
    QString inRoot(const QString& name) const { return m_root.filePath(name); }
    // A hard-linked out.csv with earlier content, locked by another open file as another
    // program would lock it; returns that file's descriptor.
    int lockedOutput();

    QTemporaryDir m_root;
    TForm1* m_form = nullptr;
};

void SaveProgressTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_root.isValid());
    calvane::FormatSettings.decimalSeparator = U',';
    // A summary larger than a pipe holds.
    QByteArray manySpecies = header;
    for (int species = 0; species < 6000; ++species)
        manySpecies += "1;Species" + QByteArray::number(species) + ";A;4;2\r\n";
    write(inRoot("many.csv"), manySpecies);
    QCOMPARE(::mkfifo(QFile::encodeName(inRoot("p.csv")).constData(), 0600), 0);
}

void SaveProgressTest::init() {
    m_form = new TForm1;
    m_form->SpinEdit1->setText(QStringLiteral("2"));
    m_form->SpinEdit2->setText(QStringLiteral("4"));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void SaveProgressTest::cleanup() {
    delete m_form;
    QFile::remove(inRoot("out.csv"));
    QFile::remove(inRoot("other-name.csv"));
}

int SaveProgressTest::lockedOutput() {
    write(inRoot("out.csv"), earlier);
    const std::string out = local(inRoot("out.csv"));
    if (::link(out.c_str(), local(inRoot("other-name.csv")).c_str()) != 0)
        return -1;
    const int holder = ::open(out.c_str(), O_RDONLY | O_CLOEXEC);
    if (holder >= 0 && ::flock(holder, LOCK_EX) != 0) {
        ::close(holder);
        return -1;
    }
    return holder;
}

void SaveProgressTest::windowIgnoresSigpipe() {
    struct sigaction action {};
    QCOMPARE(::sigaction(SIGPIPE, nullptr, &action), 0);
    QVERIFY(action.sa_handler == SIG_IGN);
    // A real write to a pipe without reader: an error, not the end of the program.
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    ::close(ends[0]);
    QCOMPARE(::write(ends[1], "x", 1), ssize_t(-1));
    QCOMPARE(errno, EPIPE);
    ::close(ends[1]);
}

void SaveProgressTest::readerThatStopsEarlyShowsTheErrorBox() {
    const QString fifo = inRoot("p.csv");
    // Open before the save, so that the window finds its reader; takes 100 bytes and goes.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    std::thread stopsEarly([reader] {
        struct pollfd wanted {};
        wanted.fd = reader;
        wanted.events = POLLIN;
        ::poll(&wanted, 1, 10'000);
        char bytes[100];
        [[maybe_unused]] const ssize_t got = ::read(reader, bytes, sizeof bytes);
        ::close(reader);
    });
    ModalAnswerer user({inRoot("many.csv"), fifo});
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    stopsEarly.join();

    QCOMPARE(user.seen.size(), 4);
    QCOMPARE(user.seen.mid(0, 3), (QStringList{openDialog, notice, saveDialog}));
    QCOMPARE(user.seen.value(3), error(calvane::writeErrorMessage(local(fifo), EPIPE)));
    QVERIFY(m_form->isVisible());
}

void SaveProgressTest::readerThatNeverReadsCanBeCancelled() {
    const QString fifo = inRoot("p.csv");
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    ModalAnswerer user({inRoot("many.csv"), fifo});
    QString caption;
    QString label;
    user.onProgress = [&](calvane::TProgressDialog* dialog) {
        caption = dialog->windowTitle();
        label = dialog->findChild<QLabel*>(QStringLiteral("ProgressLabel"))->text();
        clickCancel(dialog);
    };
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    ::close(reader);

    QCOMPARE(user.seen, (QStringList{openDialog, notice, saveDialog, progressDialog}));
    QCOMPARE(caption, QStringLiteral("Enregistrement en cours"));
    QCOMPARE(label, QStringLiteral("Enregistrement de p.csv…"));
    QVERIFY(m_form->isEnabled());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void SaveProgressTest::lockedFileCanBeCancelledAndIsLeftAsItWas() {
    const int holder = lockedOutput();
    QVERIFY(holder >= 0);
    ModalAnswerer user({inRoot("many.csv"), inRoot("out.csv")});
    user.onProgress = clickCancel;
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    ::close(holder);

    QCOMPARE(user.seen, (QStringList{openDialog, notice, saveDialog, progressDialog}));
    QFile out(inRoot("out.csv"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), earlier);
    QCOMPARE(QDir(m_root.path()).entryList(QDir::Hidden | QDir::Files).filter("calvane").size(), 0);
    QVERIFY(m_form->isVisible());
}

void SaveProgressTest::closingTheWindowCancelsTheSave() {
    const int holder = lockedOutput();
    QVERIFY(holder >= 0);
    ModalAnswerer user({inRoot("many.csv"), inRoot("out.csv")});
    user.inspect = [&](QWidget* modal) {
        if (modal->objectName() == saveDialog)
            // While the save waits for the lock, before its dialog shows.
            QTimer::singleShot(200ms, m_form, [&] { m_form->close(); });
    };
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !m_form->isVisible(); }, 2000));
    ::close(holder);

    QCOMPARE(user.seen, (QStringList{openDialog, notice, saveDialog}));
    QFile out(inRoot("out.csv"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), earlier);
}

int main(int argc, char* argv[]) {
    // The window's own application object, which sets the signals as the program has them.
    calvane::TApplication application(argc, argv);
    SaveProgressTest test;
    // Qt Test's crash handler would catch SIGPIPE itself, hiding how the window sets it.
    QStringList arguments = QCoreApplication::arguments();
    arguments.append(QStringLiteral("-nocrashhandler"));
    return QTest::qExec(&test, arguments);
}

#include "save_progress_test.moc"
