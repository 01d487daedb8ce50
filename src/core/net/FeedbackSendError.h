#pragma once

#include "support/Error.h"

// Why the feedback client did not deliver a report. It carries no words for the user: the
// feedback pane chooses its own from errorCase().
class FeedbackSendError : public Error
{
public:
    enum class Case {
        server, // an HTTP status outside 200 to 299; status() has it
        emptyMessage,
        messageTooLong,
        invalidResponse, // no HTTP answer could be read
        notConfigured, // the build names no feedback server
        insecureEndpoint, // the server is neither https nor on this machine
    };

    static FeedbackSendError server(int status);
    static FeedbackSendError emptyMessage();
    static FeedbackSendError messageTooLong();
    static FeedbackSendError invalidResponse();
    static FeedbackSendError notConfigured();
    static FeedbackSendError insecureEndpoint();

    Case errorCase() const { return m_case; }
    int status() const { return m_status; }

    friend bool operator==(const FeedbackSendError &left, const FeedbackSendError &right)
    {
        return left.m_case == right.m_case && left.m_status == right.m_status;
    }

    // Both are the case name, with the status for server ("server(404)").
    QString userText() const override;
    QString developerText() const override;

private:
    FeedbackSendError(Case errorCase, int status);

    Case m_case;
    int m_status = 0;
};
