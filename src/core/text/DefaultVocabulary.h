#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The built-in vocabulary: correction pairs for names speech recognition regularly mishears, and
// the terms the language-model clean-up is told to expect. Their order matters: the dictionary
// applies and lists them in this order. Built once, readable from any thread.
class DefaultVocabulary
{
public:
    struct Correction
    {
        QString wrong;
        QString correct;
    };

    DefaultVocabulary() = delete;

    static const QList<Correction> &corrections();
    static const QStringList &terms();
};
