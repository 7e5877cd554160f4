// The village tiles' "Last Score" captions.
#include <string>

#include "depot/depot.h"
#include "stringler/stringler.h"
#include "view/view.h"

// The line break and padding come from the row itself: in English, 6200 gives "Last Score\n
// 6200".
std::string last_score_line(int n) {
    return strler[row::last_score] + std::to_string(game_state.common.map_score.get(n));
}

void last_score_update() {
    for (int n = 1; n <= tun::villages; ++n) {
        TileRef t = game_state.view.maplar_onizleme.get(n);
        // Skips an empty slot and a tile without a caption.
        if (t && t->lastscore_text) t->lastscore_text->set_text(last_score_line(n));
    }
}
