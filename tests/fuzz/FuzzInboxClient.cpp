// The inbox address as the user stored it.
#include "FuzzEnvironment.h"
#include "core/net/InboxClient.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzEnvironment::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzEnvironment::bytes(data, size));
    const Result<QUrl, QString> endpoint = InboxClient::resolvedEndpoint(text);
    if (endpoint && !InboxClient::isAllowedEndpoint(endpoint.value()))
        std::abort();
    return 0;
}
