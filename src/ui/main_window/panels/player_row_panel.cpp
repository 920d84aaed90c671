/*
 * Creates the row of player buttons from a table and switches them on and off together. The
 * buttons' enabled flags are the only state kept here, and PlayEnabled reads one of them back.
 */
#include "ui/main_window/panels/player_row_panel.h"

#include "controls/zup_button.h"
#include "skin/skin.h"
#include "ui/main_window/panels/panel_layout.h"

PlayerRowPanel::PlayerRowPanel(QWidget& window) {
    // Each row holds the address of a member pointer, so the loop below fills the members
    // themselves. Table order is also the order on screen.
    const struct {
        TZUPButton** button;
        skin::PlayerButton look;
        const char* hint;
    } players[] = {
        {&play_, skin::PlayerButton::Play, "Play"},
        {&pause_, skin::PlayerButton::Pause, "Pause"},
        {&stop_, skin::PlayerButton::Stop, "Stop"},
        {&previous_, skin::PlayerButton::Previous, "Previous frame"},
        {&next_, skin::PlayerButton::Next, "Next frame"},
        {&capture_, skin::PlayerButton::Capture, "Capture"},
    };
    // Lefts run in steps of 40: 25, 65, 105 and so on to 225 for Capture.
    int left = 25;
    for (const auto& player : players) {
        *player.button =
            panel_layout::imageButton(&window, skin::PlayerButtonStrip(player.look),
                                      QPoint(left, 418), false, QString::fromLatin1(player.hint));
        left += 40;
    }
}

void PlayerRowPanel::SetEnabled(const PlayerButtons& enabled) {
    play_->setEnabled(enabled.Play);
    pause_->setEnabled(enabled.Pause);
    stop_->setEnabled(enabled.Stop);
    previous_->setEnabled(enabled.Previous);
    next_->setEnabled(enabled.Next);
    capture_->setEnabled(enabled.Capture);
}

bool PlayerRowPanel::PlayEnabled() const {
    return play_->isEnabled();
}
