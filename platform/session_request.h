#pragma once
// A request to the service made with the sign-in held on this computer: sent with the access
// token, and when the service answers 401, sent once more after the shell renewed the sign-in.
// The uploader, the alerts check and the Quarro requests share this exchange; each words its
// outcomes itself.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/http_client.h"

namespace pommeray::platform {

// How renewing the sign-in after a 401 went.
struct Renewal {
  enum class Outcome {
    renewed,           // new tokens are held: the request goes again with the new access token
    no_refresh_token,  // nothing was sent; the front end was told to renew
    refused,           // the service refused the renewal: the saved sign-in has run out
    failed,            // sentence says why
  };
  Outcome outcome = Outcome::failed;
  std::string sentence;  // for failed
};

// What the shell lends such a request; app/ implements it for each subsystem.
class SessionRenewer {
 public:
  virtual ~SessionRenewer() = default;

  virtual std::optional<std::string> access_token() const = 0;
  // Blocks on the network and the credential store: never on the main thread, nor on the
  // blocking pool.
  virtual Renewal renew_session(std::string_view server) = 0;
};

// The request, with the bearer set to the token given.
using RequestWithToken = std::function<HttpRequest(std::string_view token)>;

// What came back for the last request sent: the first one when it met no 401, else the one
// sent again after the renewal (a second 401 included).
struct SessionAnswer {
  HttpResult result;
  bool resent = false;
};
// The first answer was a 401 and the renewal brought no new sign-in; nothing went again.
struct NotRenewed {
  Renewal renewal;  // never renewed
};
// The renewal went through, but no token is held any more to send again with (a sign-out
// came in between).
struct SignedOutMeanwhile {};

using SessionResult = std::variant<SessionAnswer, NotRenewed, SignedOutMeanwhile>;

// Sends build(token). An answer whose status line says 401, whatever became of its body, is
// renewed once with the server address; a renewed sign-in sends build(the new token).
// Blocks on the network: a worker thread only.
SessionResult send_with_session(const HttpClient& http, SessionRenewer& session, std::string_view server,
                                std::string_view token, const RequestWithToken& build);

// The status of what came back: the answer's, or that of an answer that broke off; 0 when
// none began.
long status_of(const HttpResult& result);

}  // namespace pommeray::platform
