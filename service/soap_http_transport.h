// The HTTP transport that carries the integrator operations: one blocking HTTP/1.1 exchange
// per Post, HTTPS with the server certificate verified, time-outs and an answer size limit
// from TransportSettings. libcurl on Linux (soap_http_transport_curl.cpp), WinHTTP on Windows
// (soap_http_transport_winhttp.cpp); the build picks one. Both keep the same wire, rules and
// failures, which service/http_exchange_rules.h holds for both:
//
// On the wire every request is exactly: POST <path> HTTP/1.1, Host, User-Agent: Velmora
// SOAP 1.3, SOAPAction: "<action>" before Content-Type: text/xml; charset="utf-8" (or
// text/xml), Connection: Keep-Alive, Cache-Control: no-cache, Pragma: no-cache,
// Content-Length, an empty line and the body byte for byte. Nothing else: no Accept, no
// Expect, no chunked coding.
//
// Connections: one connection is kept alive between exchanges to the same scheme, host, port
// and proxy, so the login, the lookup and the PDF retrieval share one handshake. A request
// with fresh_connection uses a connection of its own that is closed afterwards: an HTTP client
// may silently resend a request whose reused connection died before any answer byte, and an
// invoice must never go out twice by itself. A different endpoint, and any failed exchange,
// close every kept connection. Nothing is ever retried.
//
// Answers are a status below 300, or 500 (the integrator delivers its SOAP faults with
// HTTP 500). Post raises SoapHttpError (service/soap_errors.h gives each kind's text) of kind:
//  - kInvalidUrl for a URL that is no absolute http or https URL, before anything is sent;
//  - kHttpStatus for any other status, with its reason phrase; the body is not read;
//  - kRefusedContentType when the Content-Type is exactly text/plain or text/html (any
//    letter case), with that value, after the whole body was read;
//  - kConnection, kTls, kTimeout, kSizeLimit or kFraming, with the HTTP stack's error number
//    (never 0), when the connection, TLS, a time-out, the size limits or the answer's framing
//    (service/answer_framing.h: conflicting lengths, a compressed answer, a broken chunk, an
//    answer cut short) ends the exchange;
//  - kAborted when Abort() was called.
#pragma once

#include <memory>

#include "service/transport.h"
#include "service/transport_settings.h"

namespace dazizud {

// A transport with no connection yet; each request names its endpoint.
std::unique_ptr<SoapTransport> NewSoapHttpTransport(const TransportSettings& settings);

}  // namespace dazizud
