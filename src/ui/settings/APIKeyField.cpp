/*
 * Turns loads and commits of an API key into jobs and runs them in order on a queue shared by
 * service name. A field counts its job, then enqueues it with copies of the callbacks it needs;
 * drain() takes jobs from the front and awaits each before the next. The result goes back to the
 * field through a QPointer, and jobEnded() balances the earlier jobQueued(). The queue's flags and
 * the fields' counters have no locks, so everything must stay on one thread.
 */
#include "ui/settings/APIKeyField.h"

#include "storage/SecretsStore.h"
#include "support/Error.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"

#include <QHash>
#include <QPointer>

#include <deque>
#include <exception>

// The jobs of one service, run one after another. Each job carries what it needs, so it runs to
// its end even when its field is gone.
class APIKeyJobQueue
{
public:
    struct Job
    {
        enum class Kind { load, commit };

        Kind kind;
        QPointer<APIKeyField> field;
        QString value; // the trimmed text, for a commit
        // Compared with m_commitsRequested when the read ends: a load asked for at 0, followed by
        // a commit that raises the count to 1, leaves the typed text in place.
        quint64 commitsBefore = 0; // the field's commits requested when a load was asked for
        APIKeyField::ReadSecret read;
        APIKeyField::SaveSecret save;
        APIKeyField::DeleteSecret remove;
        APIKeyField::CleanupLegacy cleanupLegacy;
    };

    static std::shared_ptr<APIKeyJobQueue> named(const QString &name)
    {
        if (name.isEmpty())
            return std::make_shared<APIKeyJobQueue>();
        // Weak entries let a queue go once no field and no running drain() holds it; the next
        // request for that name replaces the expired entry.
        static QHash<QString, std::weak_ptr<APIKeyJobQueue>> queues;
        std::shared_ptr<APIKeyJobQueue> queue = queues.value(name).lock();
        if (!queue) {
            queue = std::make_shared<APIKeyJobQueue>();
            queues.insert(name, queue);
        }
        return queue;
    }

    static void enqueue(std::shared_ptr<APIKeyJobQueue> queue, Job job)
    {
        if (job.kind == Job::Kind::commit) {
            // Only the newest text counts; the commits still waiting would store older ones.
            for (auto waiting = queue->m_pending.begin(); waiting != queue->m_pending.end();) {
                // Waiting loads keep their place; only commits are superseded.
                if (waiting->kind != Job::Kind::commit) {
                    ++waiting;
                    continue;
                }
                // A dropped commit was already counted by jobQueued(), so it must be counted out
                // here or its field would stay busy.
                if (waiting->field)
                    waiting->field->jobEnded();
                waiting = queue->m_pending.erase(waiting);
            }
        }
        queue->m_pending.push_back(std::move(job));
        // A running drain() reaches the new job by itself; a second one would let two jobs of the
        // service overlap.
        if (!queue->m_running)
            drain(std::move(queue));
    }

private:
    // The queue is a parameter, so the frame keeps it alive until the last job ended.
    static QCoro::Task<> drain(std::shared_ptr<APIKeyJobQueue> queue)
    {
        queue->m_running = true;
        while (!queue->m_pending.empty()) {
            // Taken out of the deque before the await, because enqueue() may erase or append
            // entries while the job is suspended.
            Job job = std::move(queue->m_pending.front());
            queue->m_pending.pop_front();
            if (job.kind == Job::Kind::load)
                co_await runLoad(std::move(job));
            else
                co_await runCommit(std::move(job));
        }
        queue->m_running = false;
    }

    static QCoro::Task<> runLoad(Job job)
    {
        std::optional<QString> stored;
        std::exception_ptr failure;
        try {
            stored = co_await job.read();
        } catch (...) {
            failure = std::current_exception();
        }
        // Looked up only after the await, since the field may have been destroyed meanwhile.
        APIKeyField *field = job.field;
        if (!field)
            co_return;
        if (failure) {
            field->setError(L("ai.keychain.error.read", Errors::userText(failure)));
        } else {
            // Text typed since the load was asked for is newer than what was stored.
            if (field->m_commitsRequested == job.commitsBefore)
                field->setValue(stored.value_or(QString()));
            field->setError(QString());
        }
        // Comes after value and error are set, so they are already in place when busy turns false.
        field->jobEnded();
    }

    static QCoro::Task<> runCommit(Job job)
    {
        std::exception_ptr failure;
        try {
            if (job.value.isEmpty())
                co_await job.remove();
            else
                co_await job.save(job.value);
        } catch (...) {
            failure = std::current_exception();
        }
        // Runs before the field is looked up, so the old copy is also removed when the field is
        // gone. After a failure it stays, as it may be the only stored one.
        if (!failure && job.cleanupLegacy)
            job.cleanupLegacy();
        APIKeyField *field = job.field;
        if (!field)
            co_return;
        field->setError(failure ? L("ai.keychain.error.save", Errors::userText(failure))
                                : QString());
        field->jobEnded();
    }

    std::deque<Job> m_pending;
    bool m_running = false;
};

APIKeyField::APIKeyField(ReadSecret read, SaveSecret save, DeleteSecret remove,
                         CleanupLegacy cleanupLegacy, const QString &queueName, QObject *parent)
    : QObject(parent), m_read(std::move(read)), m_save(std::move(save)),
      m_remove(std::move(remove)), m_cleanupLegacy(std::move(cleanupLegacy)),
      m_queue(APIKeyJobQueue::named(queueName))
{ }

APIKeyField::~APIKeyField() = default;

std::unique_ptr<APIKeyField> APIKeyField::keychain(const SecretsStore &store,
                                                   const std::optional<QString> &legacyKey,
                                                   SettingsStore &settings)
{
    const QString account = SecretsStore::apiKeyAccount();
    CleanupLegacy cleanup;
    if (legacyKey) {
        SettingsStore *target = &settings;
        cleanup = [target, key = *legacyKey] { target->remove(key); };
    }
    return std::make_unique<APIKeyField>(
            [store, account]() { return store.read(account); },
            [store, account](QString value) { return store.save(std::move(value), account); },
            [store, account]() { return store.remove(account); }, std::move(cleanup),
            store.service());
}

void APIKeyField::setValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}

void APIKeyField::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void APIKeyField::load()
{
    // Counted before enqueueing: a job that never suspends ends inside enqueue(), and jobEnded()
    // would otherwise take the counter to -1.
    jobQueued();
    APIKeyJobQueue::Job job{
            APIKeyJobQueue::Job::Kind::load, this, {}, m_commitsRequested, m_read, {}, {}, {}};
    APIKeyJobQueue::enqueue(m_queue, std::move(job));
}

void APIKeyField::commit()
{
    // Marks every load asked for earlier as outdated, including one that is being read right now.
    ++m_commitsRequested;
    jobQueued();
    // The text is fixed at this moment, so later typing does not alter the job. " k " is saved as
    // "k", while a text of spaces becomes empty and removes the item.
    APIKeyJobQueue::Job job{APIKeyJobQueue::Job::Kind::commit,
                            this,
                            m_value.trimmed(),
                            0,
                            {},
                            m_save,
                            m_remove,
                            m_cleanupLegacy};
    APIKeyJobQueue::enqueue(m_queue, std::move(job));
}

void APIKeyField::jobQueued()
{
    // Only the steps from 0 to 1 and back to 0 notify: three overlapping jobs give two busyChanged
    // signals.
    if (m_pendingJobs++ == 0)
        Q_EMIT busyChanged();
}

void APIKeyField::jobEnded()
{
    if (--m_pendingJobs == 0)
        Q_EMIT busyChanged();
}
