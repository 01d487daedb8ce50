/*
 * Makes speech files of a wanted length and plays such a file into a FIFO at the pace of real
 * time. The spoken sentences and the files cut from them stay in the folder and are used again.
 * Playing runs on a thread of its own between start() and stop(), with `m_running` as the one
 * signal between them.
 */
#include "BenchAudio.h"

#include "TestMicrophone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

QString BenchAudio::speech(const QString &folder, int seconds)
{
    const QString path = QDir(folder).filePath(QStringLiteral("speech-%1s.wav").arg(seconds));
    if (QFileInfo(path).isFile())
        return path;
    QDir().mkpath(folder);
    const QString sentences = QDir(folder).filePath(QStringLiteral("sentences.wav"));
    if (!QFileInfo(sentences).isFile()
        && !TestMicrophone::speakToFile(
                QStringLiteral("Guten Morgen, heute diktiere ich einen kurzen Text, damit die "
                               "Erkennung etwas zu tun bekommt. Danach folgt ein zweiter Satz "
                               "mit ein paar Zahlen wie zwölf und dreiundzwanzig."),
                sentences))
        return QString();
    // About ten seconds of speech, repeated as often as needed and cut to the length.
    const int repeats = seconds / 10 + 1;
    // The repeats come on top of the first playing: for 30 seconds `repeats` is 4, which gives
    // five playings to cut from.
    const int status = QProcess::execute(
            QStringLiteral("sox"),
            {sentences, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
             QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), path,
             QStringLiteral("repeat"), QString::number(repeats), QStringLiteral("trim"),
             QStringLiteral("0"), QString::number(seconds)});
    return status == 0 ? path : QString();
}

RealTimeMicrophone::~RealTimeMicrophone()
{
    stop();
}

bool RealTimeMicrophone::start(const QString &wav)
{
    QFile file(wav);
    if (m_running || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray samples = file.readAll();
    samples.remove(0, 44); // the canonical WAV header sox writes
    // Opening a FIFO just for writing waits until something has it open for reading. O_NONBLOCK is
    // therefore set afterwards; given here, it would make the open fail while there is no reader.
    const int fifo = ::open(QFile::encodeName(TestMicrophone::fifoPath()).constData(), O_WRONLY);
    if (fifo < 0 || samples.isEmpty())
        return false;
    // A source nobody records from stops reading. What it leaves in the pipe is thrown away, as
    // a microphone's sound is, or a recording would begin with seconds of the past.
    ::fcntl(fifo, F_SETFL, ::fcntl(fifo, F_GETFL) | O_NONBLOCK);
    // Holding a read end as well lets the writer empty the pipe itself, and keeps a write from
    // raising SIGPIPE when the source closes its end.
    const int drain = ::open(QFile::encodeName(TestMicrophone::fifoPath()).constData(),
                             O_RDONLY | O_NONBLOCK);
    if (drain < 0) {
        ::close(fifo);
        return false;
    }
    m_running = true;
    m_writer = std::thread([this, fifo, drain, samples] {
        using Clock = std::chrono::steady_clock;
        constexpr qsizetype chunk = 320; // 10 ms of 16 kHz 16-bit mono
        constexpr int backlog = 2 * chunk; // a reading source keeps the pipe below this
        Clock::time_point due = Clock::now();
        qsizetype position = 0;
        char discarded[4096];
        while (m_running) {
            int queued = 0;
            if (::ioctl(fifo, FIONREAD, &queued) == 0 && queued > backlog) {
                while (::read(drain, discarded, sizeof discarded) > 0) { }
            }
            const qsizetype length = std::min(chunk, samples.size() - position);
            // On a full pipe the chunk is dropped and the position still moves on, as time does.
            if (::write(fifo, samples.constData() + position, size_t(length)) < 0 && errno != EAGAIN)
                break;
            position = (position + length) % samples.size();
            // Added to the previous due time, not to the present, so that delays do not pile up:
            // 320 bytes are 10000 µs.
            due += std::chrono::microseconds(length * 1000000 / 32000);
            std::this_thread::sleep_until(due);
        }
        ::close(fifo);
        ::close(drain);
    });
    return true;
}

// Needed before another start() even if the writer ended by itself on a failed write, since
// `m_running` stays set then. Calling it twice does no harm: the thread is no longer joinable.
void RealTimeMicrophone::stop()
{
    m_running = false;
    if (m_writer.joinable())
        m_writer.join();
}
