/*
 * Gives scripted answers to the StartupFacility questions and keeps a log of the portal calls. A
 * test sets the answers first, puts the object in place with ScopedStartupFacility, runs the code
 * under test and then reads requests() and portal_reads(). The log is kept under a mutex, so the
 * portal calls may come from another thread than the one that checks them. The setters take no
 * lock, so they belong before such a thread starts.
 */
#pragma once
// A start-at-login facility for tests: the ordinary installation's entry is a real file in a
// folder the test gives; the packaged installation's portal answers as the test says and
// records what it was asked.
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/startup_facility.h"

namespace pommeray::platform::fakes {

class FakeStartupFacility final : public platform::StartupFacility {
 public:
  struct Request {
    bool autostart;
    std::vector<std::string> commandline;
  };

  explicit FakeStartupFacility(std::filesystem::path config_folder, std::string program = "/usr/bin/pommeray")
      : config_folder_(std::move(config_folder)), program_(std::move(program)) {}

  bool packaged() override { return packaged_; }
  std::optional<std::string> program() override { return program_; }
  std::filesystem::path entry_file(std::string_view identifier) override {
    return autostart_entry_file_under(config_folder_, identifier);
  }

  std::variant<AutostartEntry, std::string> portal_entry() override {
    std::lock_guard lock(mutex_);
    // Counted before the throw, so a read that fails still shows in portal_reads().
    ++portal_reads_;
    if (throw_from_portal_) throw std::runtime_error("the portal job was cancelled");
    return portal_entry_;
  }

  std::variant<BackgroundAnswer, BackgroundFailure> request_background(
      bool autostart, const std::vector<std::string>& commandline) override {
    std::lock_guard lock(mutex_);
    // Logged before the outcome is chosen: a request that throws is in requests() as well.
    requests_.push_back({autostart, commandline});
    if (throw_from_portal_) throw std::runtime_error("the portal job was cancelled");
    // Runs with mutex_ held, so the installed function must not call requests() or portal_reads()
    // on this object: the mutex is not recursive.
    if (portal_answer_) return portal_answer_(autostart);
    // With no function installed the answer repeats what was asked: autostart false gives {true,
    // false}.
    return BackgroundAnswer{true, autostart};
  }

  void set_packaged(bool packaged) { packaged_ = packaged; }
  void set_program(std::optional<std::string> program) { program_ = std::move(program); }
  void set_portal_entry(std::variant<AutostartEntry, std::string> entry) { portal_entry_ = std::move(entry); }
  void answer_portal_with(std::function<std::variant<BackgroundAnswer, BackgroundFailure>(bool)> answer) {
    portal_answer_ = std::move(answer);
  }
  // Stays on for the rest of the object's life and affects both portal calls; it wins over a set
  // entry or answer.
  void throw_from_portal() { throw_from_portal_ = true; }

  // A copy made under the lock, so a test can walk through it while more requests come in.
  std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  int portal_reads() const {
    std::lock_guard lock(mutex_);
    return portal_reads_;
  }

 private:
  std::filesystem::path config_folder_;
  std::optional<std::string> program_;
  bool packaged_ = false;
  bool throw_from_portal_ = false;
  std::variant<AutostartEntry, std::string> portal_entry_ = AutostartEntry{};
  std::function<std::variant<BackgroundAnswer, BackgroundFailure>(bool)> portal_answer_;
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  int portal_reads_ = 0;
};

// Puts a facility in place for the life of this object.
class ScopedStartupFacility {
 public:
  // Only the address is passed on, so the facility must outlive this object.
  explicit ScopedStartupFacility(platform::StartupFacility& facility) { use_startup_facility(&facility); }
  // Puts null in place, not the facility that was there before, so these scopes must not be
  // nested.
  ~ScopedStartupFacility() { use_startup_facility(nullptr); }
  ScopedStartupFacility(const ScopedStartupFacility&) = delete;
  ScopedStartupFacility& operator=(const ScopedStartupFacility&) = delete;
};

}  // namespace pommeray::platform::fakes
