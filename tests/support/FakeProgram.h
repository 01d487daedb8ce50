#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes a small shell script that stands in for an external program (whisper-cli, claude, codex):
// it records its arguments, standard input and working folder, then answers as told.
//
//     FakeProgram whisper(dir, "whisper-cli");
//     whisper.setStandardOutput("mfg\n");
//     whisper.install();
//     ... run the code under test against whisper.path() ...
//     QCOMPARE(whisper.arguments(), expected);
class FakeProgram
{
public:
    FakeProgram(const QString &folder, const QString &name);

    void setStandardOutput(const QByteArray &bytes);
    void setStandardError(const QByteArray &bytes);
    void setExitCode(int code);
    void setSleepSeconds(double seconds); // before answering
    void setRecordStandardInput(bool record); // off: standard input is left alone
    // Shell lines run after the arguments are recorded and before the answer; "$@" holds the
    // arguments, $FAKE_DIR the folder of the recordings.
    void setScript(const QString &lines);

    // Writes the script (mode 0755) and its answer files; returns false on a write error.
    bool install();

    QString path() const;
    bool wasRun() const;
    int runCount() const;
    QStringList arguments() const; // of the last run
    QByteArray standardInput() const; // of the last run
    QString workingDirectory() const; // of the last run

private:
    QString recordPath(const QString &suffix) const;

    QString m_folder;
    QString m_name;
    QByteArray m_standardOutput;
    QByteArray m_standardError;
    int m_exitCode = 0;
    double m_sleepSeconds = 0;
    bool m_recordStandardInput = false;
    QString m_script;
};
