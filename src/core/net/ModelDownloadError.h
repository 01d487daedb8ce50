#pragma once

#include "support/Error.h"

#include <QString>

// Why a model download failed. Cancellation is not one of these: it throws CancellationError.
class ModelDownloadError : public Error
{
public:
    enum class Case {
        httpStatus, // the server answered outside 200 to 299
        invalidURL, // no address could be formed for the file
        fileCreate, // the partial file could not be opened for writing
        incompleteBody, // fewer (or more) bytes arrived than the server announced
        emptyBody, // the server answered with no bytes at all; no model file is empty
        transfer, // the connection failed; the detail is the network layer's text
        timeout, // the server stopped sending for too long
        fileWrite, // writing, closing or moving the file failed
    };

    static ModelDownloadError httpStatus(int status);
    static ModelDownloadError invalidURL();
    static ModelDownloadError fileCreate(const QString &detail);
    static ModelDownloadError incompleteBody(qint64 received, qint64 expected);
    static ModelDownloadError emptyBody();
    static ModelDownloadError transfer(const QString &detail);
    static ModelDownloadError timeout();
    static ModelDownloadError fileWrite(const QString &detail);

    Case errorCase() const { return m_case; }
    int status() const { return m_status; }

    // "HTTP 404" for a status; a localised sentence for the other cases.
    QString userText() const override;
    // The case name with its figures or detail: "httpStatus(404)".
    QString developerText() const override;

    bool operator==(const ModelDownloadError &other) const;

private:
    explicit ModelDownloadError(Case errorCase) : m_case(errorCase) { }

    Case m_case;
    int m_status = 0;
    qint64 m_received = 0;
    qint64 m_expected = 0;
    QString m_detail;
};
