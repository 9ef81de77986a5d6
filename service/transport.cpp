#include "service/transport.h"

namespace dazizud {

namespace {

// The whole answer in one string.
class WholeAnswer : public AnswerSink {
 public:
  explicit WholeAnswer(std::string& text) : text_(text) {}
  // Room for the whole body at once: growing it step by step would hold the old and the new
  // storage together at every step, up to twice a large answer. The transport has held the
  // declared length to its limit before it tells it.
  void Expect(std::uint64_t length) override { text_.reserve(text_.size() + length); }
  void Take(std::string_view bytes) override { text_.append(bytes); }

 private:
  std::string& text_;
};

}  // namespace

std::string SoapTransport::Post(const SoapRequest& request) {
  std::string text;
  WholeAnswer answer(text);
  Post(request, answer);
  return text;
}

}  // namespace dazizud
