// The integrator's HTTP transport of this platform (libcurl on Linux, WinHTTP on Windows).
//
// On the wire every request is exactly: POST <path> HTTP/1.1, Host, User-Agent: Velmora
// SOAP 1.3, SOAPAction: "<action>" before Content-Type: text/xml; charset="utf-8" (or
// text/xml), Connection: Keep-Alive, Cache-Control: no-cache, Pragma: no-cache,
// Content-Length, an empty line and the body byte for byte.
//
// Answers are a status below 300, or 500 (the integrator's SOAP faults). Failures:
//  - "<reason> (<status>) - '<url>'", StatusCode = status, for any other status (body unread);
//  - "Received content of invalid Content-Type setting: <value> - SOAP expects "text/xml"",
//    StatusCode 0, for a Content-Type of exactly text/plain or text/html (any letter case);
//  - "<what happened> - URL:<url> - SOAPAction:<action>", StatusCode = the platform's error
//    number (never 0), when the connection, TLS, a time-out or the size limit ends it.
// The server certificate is verified before the request body leaves. Login, lookup and PDF
// retrieval share one kept connection; an exchange after SetFreshConnection(true) has a
// connection of its own and is never sent twice by the stack. A failed exchange closes every
// kept connection. The system's proxy settings apply; loopback is never proxied.
#pragma once

#include <memory>

#include "service/transport.h"
#include "service/transport_settings.h"

namespace dazizud {

std::unique_ptr<SoapTransport> NewSoapHttpTransport(const TransportSettings& settings);

}  // namespace dazizud
