#include "social.h"

#include <cstdlib>
#include <cstring>

#include "engine.h"

namespace eng {

namespace {
// BRIMHOLT_SOCIAL=silent: the service never reports that it is initialised.
bool answers_by_environment() {
    const char* v = std::getenv("BRIMHOLT_SOCIAL");
    return !(v && std::strcmp(v, "silent") == 0);
}
}  // namespace

void Social::init(std::function<void(const SocialEvent&)> listener) {
    log_error("social", "init");
    listener_ = std::move(listener);
    if (!answers) return;
    // Completes once the event loop runs, as a real service answers asynchronously.
    clock().cancel(init_timer_);
    init_timer_ = clock().after(0, [this] {
        init_timer_ = TimerId{};
        if (!listener_) return;
        SocialEvent ev;
        ev.type = SocialEvent::Init;
        ev.response = "initialized";
        const auto listener = listener_;  // the listener may call init again
        listener(ev);
    });
}

void Social::publish_install() {
    log_error("social", "install reported");
    ++installs_;
}

void Social::show_share_dialog(const std::string& link, const std::string& title) {
    log_error("social", "share dialog link=" + link + " title=" + title);
    ++dialogs_;
}

void Social::reset() {
    clock().cancel(init_timer_);
    init_timer_ = TimerId{};
    listener_ = nullptr;
    installs_ = 0;
    dialogs_ = 0;
    answers = answers_by_environment();
}

}  // namespace eng
