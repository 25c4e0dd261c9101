/*
 * Carries out one round of reading Quarro for the service and gives the wait before the next one.
 * The jobs answer either puts this computer on standby or goes to the page reading, whose
 * ReadingOutcome is posted as a snapshot; the reply to that post decides what is recorded.
 * Failures travel as variant alternatives and texts, and end as a recorded link state instead of
 * an exception. QuarroState carries the last check and the sign-in notice latch from one round to
 * the next, so the order of recording matters.
 */
#include "bridge/round.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/log.h"
#include "base/utf8.h"
#include "base/wake_signal.h"
#include "bridge/identity.h"
#include "bridge/jobs.h"
#include "bridge/link_status.h"
#include "bridge/page_scripts.h"
#include "bridge/quarro_window.h"
#include "bridge/records.h"
#include "bridge/requests.h"
#include "bridge/snapshot.h"

namespace pommeray::bridge {

namespace {

// Bounds in seconds for the wait the service names in its reply to a snapshot. The interval of the
// jobs answer does not pass through them.
constexpr std::uint64_t kMinNextSec = 60;
constexpr std::uint64_t kMaxNextSec = 3600;

// The states short of ok that a reading of Quarro's page can end in. After server or no_session,
// standby is recorded in the usual way.
bool own_failure_state(QuarroLinkState state) {
  return state == QuarroLinkState::logged_out || state == QuarroLinkState::not_ready ||
         state == QuarroLinkState::wrong_org || state == QuarroLinkState::error;
}

QuarroLinkState link_state_of(Session session) {
  switch (session) {
    case Session::ok: return QuarroLinkState::ok;
    case Session::logged_out: return QuarroLinkState::logged_out;
    case Session::not_ready: return QuarroLinkState::not_ready;
    case Session::wrong_org: return QuarroLinkState::wrong_org;
    case Session::error: break;
  }
  return QuarroLinkState::error;
}

// A missing key or a value that is not a boolean does not count as false, so a page answer without
// the flag keeps the polling going.
bool is_false(const Json& object, std::string_view key) {
  auto it = object.find(key);
  return it != object.end() && it->is_boolean() && !it->get<bool>();
}

// ---- standby

std::chrono::seconds stand_by(ShellLink& link, QuarroState& state, const JobsAnswer& answer) {
  const StandbyReader& reader = *answer.standby;
  const std::optional<CheckSeen> last = last_quarro_check(state);
  const std::uint64_t now = state.clock.wall_ms();
  // The stored failure stays in view only while no reading computer is named and it is younger
  // than kOwnFailureAgeMs: one recorded 300,000 ms ago is kept, one of 430,000 ms is not. If the
  // wall clock was set back, the age counts as 0, because the unsigned subtraction would wrap to a
  // huge number.
  const bool after_own_failure = !reader.machine && last && own_failure_state(last->state) &&
                                 (now >= last->checkedAt ? now - last->checkedAt : 0) < kOwnFailureAgeMs;

  if (after_own_failure) {
    base::log_line(
        "[quarro] on standby, with no computer named as reading, after this computer's own failed reading; it asks "
        "again in " +
        std::to_string(answer.interval.count()) + " s");
    // The failure stays shown: nothing is recorded.
    record_standby(link, state, std::nullopt);
  } else {
    // Logged on the change into standby, so a computer that stays on standby does not repeat the
    // line each round. The record below is made either way.
    if (!last || last->state != QuarroLinkState::standby) {
      base::log_line("[quarro] on standby: " + reader.machine.value_or("another computer") + " reads Quarro" +
                     (reader.since ? ", since " + *reader.since : std::string()));
    }
    record_standby(link, state, StandbyRecord{reader.machine, std::nullopt});
  }
  return answer.interval;
}

// ---- the reading through the page

struct RawResults {
  Json results = Json::array();
  std::vector<std::string> repeated;  // pointers of keys given twice in the take answer
};

// Starts the jobs in the page with one script, then polls with a second one until the page hands
// over its results. The string alternative is the reason the reading failed, ready to be shown.
std::variant<RawResults, std::string> run_quarro_jobs(ShellLink& link, const std::string& jobs_text,
                                                      std::stop_token stop) {
  auto script = start_script_for(start_script(), jobs_text);
  if (auto* failed = std::get_if<WriteFailure>(&script)) return std::move(failed->message);
  auto started = run_quarro_script(link, std::move(std::get<std::string>(script)), stop);
  if (auto* failed = std::get_if<ScriptFailure>(&started)) return std::move(failed->message);
  const Json& start = std::get<PageAnswer>(started).value;
  // The page must answer with an object whose "started" is true; otherwise its "error" text is
  // passed on when it is a string.
  const bool began = start.is_object() && start.find("started") != start.end() && *start.find("started") == Json(true);
  if (!began) {
    const auto error = start.is_object() ? start.find("error") : start.end();
    const std::string reason =
        error != start.end() && error->is_string() ? error->get<std::string>() : "it gave no reason";
    return "Quarro's page would not start reading: " + reason;
  }

  base::Clock& clock = link.clock();
  const base::SteadyTime deadline = clock.steady_now() + kResultsDeadline;
  base::WakeSignal sleeper(clock);
  const std::string take = take_script();
  for (;;) {
    (void)sleeper.wait_for(kPollInterval, stop);
    // A poll whose script fails, or whose answer is not an object, is passed over and tried again
    // until the deadline. The deadline is checked after the poll, so results that arrive with the
    // last one still count.
    auto polled = run_quarro_script(link, take, stop);
    if (auto* answer = std::get_if<PageAnswer>(&polled); answer && answer->value.is_object()) {
      const Json& value = answer->value;
      if (auto results = value.find("results"); results != value.end()) {
        // Results are looked for before the flags below, so a page that has finished and is no
        // longer busy still delivers them. A value that is not a list becomes an empty one, and
        // each job is then reported as unanswered.
        return RawResults{results->is_array() ? *results : Json::array(), std::move(answer->repeated)};
      }
      if (is_false(value, "bridge") || is_false(value, "busy")) {
        return std::string("Quarro's page changed while it was being read.");
      }
    }
    // A stop ends the polling like the deadline would, so the round returns soon.
    if (clock.steady_now() >= deadline || stop.stop_requested()) {
      return "Quarro did not finish reading within " + std::to_string(kResultsDeadline.count()) + " seconds.";
    }
  }
}

// One job with 401 or 403 is enough to distrust the whole reading; its other results are then
// dropped as well.
bool sign_in_refused(const std::vector<JobResult>& results) {
  return std::any_of(results.begin(), results.end(),
                     [](const JobResult& r) { return r.status && (*r.status == 401 || *r.status == 403); });
}

// Brings the window up, waits for the page's bridge, checks the organisation and runs the jobs.
// The page is reloaded at most once per call, either because the bridge was not ready or because
// the sign-in was refused, so the loop below makes two passes at most.
ReadingOutcome read_quarro_page(ShellLink& link, const JobsAnswer& answer, std::stop_token stop) {
  const auto* app = std::get_if<WebAddress>(&answer.appUrl);
  if (app == nullptr) return failed_outcome(std::get<std::string>(answer.appUrl), std::nullopt);
  auto ensured = ensure_quarro_window(link, *app);
  if (auto* refused = std::get_if<std::string>(&ensured)) return failed_outcome(std::move(*refused), std::nullopt);
  const bool created = std::get<EnsuredWindow>(ensured).created;
  auto written = jobs_json(answer.jobs);
  if (auto* failed = std::get_if<WriteFailure>(&written)) return failed_outcome(std::move(failed->message), std::nullopt);
  const std::string& jobs_text = std::get<std::string>(written);

  bool reloaded = false;
  // Reloads the page (a hidden window only) and waits for the new page's bridge.
  const auto reload_and_probe = [&](const BridgeStatus& before) {
    // The instance seen before the reload goes to probe_bridge, so that the old page's bridge is
    // not taken for the new one.
    const std::optional<std::string> seen = before.instance;
    reload_quarro_page(link, *app);
    reloaded = true;
    return probe_bridge(link, seen, kReadinessWindow, kPollInterval, stop);
  };

  // A window just created gets up to 30 s to load; one that was already there is given no waiting
  // time, as a reload follows if it is not ready.
  BridgeStatus status =
      probe_bridge(link, std::nullopt, created ? kReadinessWindow : std::chrono::seconds{0}, kPollInterval, stop);
  if (!status.ready) {
    // A window the person is looking at is never reloaded under them.
    if (quarro_window_visible(link)) return not_ready_outcome(status, true);
    status = reload_and_probe(status);
    if (!status.ready) return not_ready_outcome(status, false);
  }

  for (;;) {
    // Checked on each pass, since a reload can bring up another organisation. A page that names
    // none counts as wrong too, and no job is run there.
    if (!status.orgSlug || *status.orgSlug != answer.orgSlug) {
      ReadingOutcome wrong;
      wrong.session = Session::wrong_org;
      wrong.orgSlug = status.orgSlug;
      return wrong;
    }
    auto ran = run_quarro_jobs(link, jobs_text, stop);
    if (auto* failed = std::get_if<std::string>(&ran)) return failed_outcome(std::move(*failed), status.orgSlug);
    auto& raw = std::get<RawResults>(ran);
    std::vector<JobResult> results =
        collate_job_results(page_entries(raw.results, raw.repeated, "/results"), answer.jobs);

    if (!sign_in_refused(results)) {
      ReadingOutcome ok;
      ok.session = Session::ok;
      ok.orgSlug = status.orgSlug;
      ok.results = std::move(results);
      return ok;
    }
    // The refusal came from a page already reloaded in this round, so a stale page no longer
    // explains it and the person has to sign in.
    if (reloaded) {
      ReadingOutcome out;
      out.session = Session::logged_out;
      out.orgSlug = status.orgSlug;
      return out;
    }
    if (quarro_window_visible(link)) {
      return failed_outcome(
          "Quarro refused the saved sign-in while its window was open. It is read again once the window is put away.",
          status.orgSlug);
    }
    status = reload_and_probe(status);
    if (!status.ready) return not_ready_outcome(status, false);
  }
}

// ---- the snapshot

struct PostFailure {
  QuarroLinkState state = QuarroLinkState::server;
  std::string text;
};
using Posted = std::variant<Accepted, PostFailure>;

// Builds the snapshot once and posts it. A reading that failed is posted too, with its session
// state in place of results.
Posted post_quarro_snapshot(ShellLink& link, QuarroState& state, const JobsAnswer& answer,
                            const ReadingOutcome& outcome) {
  const Snapshot snapshot =
      build_snapshot(answer, outcome, utc_time_text(state.clock.wall_ms()), link.version(), machine_name());
  const auto server = link.server_url();
  if (!server || base::is_blank(*server)) return PostFailure{QuarroLinkState::no_session, "No Vantrelle server is set up."};

  const QuarroHeaders headers = quarro_client_identity(link, state);
  // The builder can run twice, the second time with the renewed token, so it leaves the snapshot
  // and headers unchanged and takes only the token as new.
  const SendResult sent = send_with_renewal(link, *server, [&](std::string_view token) {
    return snapshot_request(state, *server, token, headers, snapshot);
  });
  if (std::holds_alternative<NobodySignedIn>(sent)) {
    return PostFailure{QuarroLinkState::no_session, "Nobody is signed in to Vantrelle on this computer."};
  }
  if (const auto* failure = std::get_if<SendFailure>(&sent)) {
    return PostFailure{QuarroLinkState::server, "Quarro was read, but it could not be sent: " + failure->text};
  }
  const auto& reply = std::get<SentAnswer>(sent);
  // A 2xx status alone means accepted. If the body cannot be read, an empty Accepted stands in and
  // the interval of the jobs answer stays in force.
  if (reply.status >= 200 && reply.status <= 299) return read_accepted(reply.body).value_or(Accepted{});
  SnapshotRefusal refusal = read_snapshot_refusal(reply.status, reply.body);
  return PostFailure{refusal.state, std::move(refusal.message)};
}

// Records how the round ended and picks the next wait. When the post failed, its failure is
// recorded in place of the reading's own state, because the service did not take the reading.
std::chrono::seconds record_reading(ShellLink& link, QuarroState& state, const JobsAnswer& answer,
                                    const ReadingOutcome& outcome, const Posted& posted) {
  std::chrono::seconds next = answer.interval;
  bool another_reader = false;
  if (const auto* accepted = std::get_if<Accepted>(&posted)) {
    record_quarro_check(state, link_state_of(outcome.session), outcome.message, std::nullopt);
    if (accepted->nextInSec) {
      // A wait of 10 becomes 60, 600 stays, and 7200 becomes 3600.
      next = std::chrono::seconds(std::clamp(*accepted->nextInSec, kMinNextSec, kMaxNextSec));
    }
  } else {
    const auto& failure = std::get<PostFailure>(posted);
    base::log_line("[quarro] " + failure.text);
    if (failure.state == QuarroLinkState::standby) {
      another_reader = true;
      record_standby(link, state, StandbyRecord{std::nullopt, failure.text});
    } else {
      record_quarro_check(state, failure.state, failure.text, std::nullopt);
    }
  }

  // One notice per lost sign-in: only a reading that went well opens the latch again.
  if (outcome.session == Session::ok) {
    state.signInNoticeShown.exchange(false);
  } else if ((outcome.session == Session::logged_out || outcome.session == Session::wrong_org) && !another_reader) {
    // exchange returns the former value, so the first lost sign-in notifies and later ones stay
    // silent. Sessions not_ready and error leave the latch as it was, and there is no notice when
    // the service says another computer is the reader.
    if (!state.signInNoticeShown.exchange(true)) notify_quarro_sign_in(link, outcome.session);
  }
  return next;
}

}  // namespace

std::chrono::seconds quarro_round(ShellLink& link, QuarroState& state, std::stop_token stop) {
  const JobsOutcome fetched = fetch_quarro_jobs(link, state);
  if (std::holds_alternative<NotEnabled>(fetched)) {
    close_quarro_window(link);
    record_quarro_check(state, QuarroLinkState::not_linked, std::nullopt, std::nullopt);
    return kFailedRoundWait;
  }
  if (const auto* failed = std::get_if<JobsFailed>(&fetched)) {
    if (failed->message) {
      base::log_line("[quarro] " + *failed->message);
      record_quarro_check(state, QuarroLinkState::server, failed->message, std::nullopt);
    } else {
      // A failure without a message means there is no session to ask with, so nothing is logged.
      record_quarro_check(state, QuarroLinkState::no_session, std::nullopt, std::nullopt);
    }
    return kFailedRoundWait;
  }

  const auto& answer = std::get<JobsAnswer>(fetched);
  if (answer.standby) return stand_by(link, state, answer);

  const ReadingOutcome outcome = read_quarro_page(link, answer, stop);
  // Stopping means the program ends: nothing more is sent for a reading cut short.
  if (stop.stop_requested()) return kFailedRoundWait;
  const Posted posted = post_quarro_snapshot(link, state, answer, outcome);
  return record_reading(link, state, answer, outcome, posted);
}

}  // namespace pommeray::bridge
