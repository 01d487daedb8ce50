/*
 * Hands out fake speech kits that share one state with the package, so that results set later also
 * reach kits already created.
 */
#include "FakeWhisperKitPackage.h"

#include "support/Error.h"

namespace {

class FakeKit : public WhisperKit
{
public:
    explicit FakeKit(std::shared_ptr<FakeWhisperKitPackage::State> state)
        : m_state(std::move(state))
    { }

    QCoro::Task<QStringList> transcribe(QString) override
    {
        co_return QStringList(m_state->results);
    }

private:
    std::shared_ptr<FakeWhisperKitPackage::State> m_state;
};

} // namespace

void FakeWhisperKitPackage::releaseCreation()
{
    m_state->holding = false;
    m_state->held.resumeAll();
}

QCoro::Task<std::shared_ptr<WhisperKit>> FakeWhisperKitPackage::createKit(QString modelName)
{
    // The coroutine holds its own reference, so the state outlives the package during the wait.
    const std::shared_ptr<State> state = m_state;
    state->created << modelName;
    if (state->holding)
        co_await state->held.wait();
    // Checked after the wait, so a failure set during the hold still counts.
    if (!state->failure.isEmpty())
        throw TextError(state->failure);
    co_return std::make_shared<FakeKit>(state);
}
