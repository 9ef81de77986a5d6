// Fault injection for tests: how the stand-in misbehaves for one operation.
//
// A fault text is one or more items separated by '|':
//   delay=<ms>                 wait before answering
//   stall                      read the request, answer nothing, keep the socket open until
//                              the client gives up (or the stand-in stops)
//   stall=<seconds>            the same for at most that long, then the answer (if the client
//                              is still there)
//   trickle=<bytes per second> the answer (status line, headers, body) sent at that rate
//   trickle-body=<bytes per second> the status line and headers at once, the body at that rate
//   status=<code> [<reason>]   status line of the answer (the reason may be empty)
//   content-type=<value>       Content-Type of the answer; content-type=none sends none
//   invalid-utf8               a valid answer with one byte that is not UTF-8
//   truncate                   Content-Length larger than the bytes sent, then close
//   body-cut=<bytes>           only the body's first bytes, framed as a whole answer (its
//                              Content-Length says so): XML cut off in a well-formed exchange
//   reset                      send half of the answer, then reset the connection
//   oversize=<bytes>           a valid-looking answer of that size, with Content-Length
//   oversize-chunked=<bytes>   the same, chunked (no length known in advance)
//   header-padding=<bytes>     one more answer header, "X-Padding", whose value is that long
//   fault=<code>               a fault whose ERROR_CODE is <code>
//   fault-no-code              a fault without ERROR_CODE (faultcode and faultstring only)
//   close-before-answer        read the request, close the connection without a byte; the
//                              operation does not run (the request is lost on its way)
//   accept-then-close          the operation runs (a submission is stored as accepted), then
//                              the connection closes without a byte of the answer
//   pdf-ready-after=<seconds>  GetInvoiceRequest finds no invoice accepted less than that long
//                              ago (measured with a monotonic clock from its acceptance)
//   clock=<yyyy-mm-dd>         the day the stand-in takes as today (for acceptance dates)
//   acceptance-day-offset=<days>  SendInvoiceRequest dates the acceptance that many days
//                              after (negative: before) today, as an integrator whose clock
//                              or zone differs from the sender's does near midnight
//   other-invoice              GetInvoiceRequest answers a found invoice's PDF under another
//                              invoice's UUID (a fresh one) and the searched number
//   not-pdf                    GetInvoiceRequest answers a found invoice with content that is
//                              Base64 of bytes that are no PDF
//   pdf-size=<bytes>           GetInvoiceRequest pads the PDF with a comment after its end to
//                              that many bytes (a PDF with large images, for benchmarks)
//   once                       the rule applies to the next matching request only
// The operation runs for every item except fault and fault-no-code, which replace it, and
// close-before-answer, which keeps it from running.
//
// The control file holds one rule per line, "<operation> <fault text>", where <operation> is the
// SOAP action ("LoginRequest", ...) or "*" for every request; the stand-in reads it again for
// each request, so tests change faults without a restart. A line "generation <n>" lets a
// writer re-arm "once" rules with otherwise identical text.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace dazizud::standin {

struct FaultRule {
  int delay_ms = 0;
  bool stall = false;
  std::optional<int> stall_seconds;  // with stall: answer after this long; nullopt: never
  int trickle_bytes_per_second = 0;  // 0: the answer goes out at once
  bool trickle_body_only = false;    // with trickle_bytes_per_second: the head goes out at once
  std::optional<int> status;
  std::string reason;
  bool replace_content_type = false;
  std::optional<std::string> content_type;  // with replace_content_type: nullopt sends none
  bool invalid_utf8 = false;
  bool truncate = false;
  std::optional<uint64_t> body_cut;
  bool reset = false;
  std::optional<uint64_t> oversize;
  bool oversize_chunked = false;
  std::optional<uint64_t> header_padding;  // bytes of an extra header's value
  std::optional<std::string> fault_code;
  bool fault_no_code = false;
  bool close_before_answer = false;
  bool accept_then_close = false;
  int pdf_ready_after_seconds = 0;
  std::string clock;
  int acceptance_day_offset = 0;
  bool other_invoice = false;
  bool not_pdf = false;
  std::optional<uint64_t> pdf_size;  // GetInvoiceRequest pads the PDF to this many bytes
  bool once = false;
};

// Parses a fault text. On failure returns false and names the bad item in *error.
bool ParseFaultText(const std::string& text, FaultRule* rule, std::string* error);

// Reads the control file for each request. Thread-safe.
class FaultControl {
 public:
  explicit FaultControl(std::string control_file);  // empty: no faults ever

  // The rule for this operation (a line naming it wins over "*"); a default rule when none.
  // A "once" rule is consumed by this call.
  FaultRule Take(const std::string& operation);

 private:
  std::string file_;
  std::mutex mutex_;
  std::string last_text_;
  std::set<int> consumed_lines_;
};

}  // namespace dazizud::standin
