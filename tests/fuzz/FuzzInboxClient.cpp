// The inbox address as the user stored it.
#include "FuzzEnvironment.h"
#include "core/net/InboxClient.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzEnvironment::bytes(data, size));
    const Result<QUrl, QString> endpoint = InboxClient::resolvedEndpoint(text);
    // An address that resolves must also pass the allow check, otherwise the run aborts; a refused
    // address is a valid outcome.
    if (endpoint && !InboxClient::isAllowedEndpoint(endpoint.value()))
        std::abort();
    return 0;
}
