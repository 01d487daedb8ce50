#pragma once

#include <QUrl>

// Which addresses the app sends data to or trusts answers from: https to any host, plain http only
// to this machine (127.0.0.0/8, ::1 or "localhost"), where nothing crosses a network.
namespace SecureEndpoint {

bool isAllowed(const QUrl &url);
bool isLoopbackHost(const QString &host);

} // namespace SecureEndpoint
