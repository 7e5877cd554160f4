// Stand-in for the social-network service. It speaks the calls the game makes
// (initialise with a listener, report the install, show a link-share dialog) and writes
// each to standard error as "social: ...". Initialisation completes once the event loop
// runs (a 0 ms timer on the game clock), unless the service is told not to answer
// (BRIMHOLT_SOCIAL=silent or --social-silent), which is how "never initialised" is tested.
#pragma once

#include <functional>
#include <string>

#include "clock.h"

namespace eng {

struct SocialEvent {
    enum Type { Init, Login, Dialog, Other } type = Other;
    std::string response;
};

class Social {
public:
    bool answers = true;  // reset() sets it from BRIMHOLT_SOCIAL
    void init(std::function<void(const SocialEvent&)> listener);
    void publish_install();
    void show_share_dialog(const std::string& link, const std::string& title);
    int installs_reported() const { return installs_; }
    int dialogs_shown() const { return dialogs_; }
    void reset();

private:
    std::function<void(const SocialEvent&)> listener_;
    TimerId init_timer_;
    int installs_ = 0;
    int dialogs_ = 0;
};

}  // namespace eng
