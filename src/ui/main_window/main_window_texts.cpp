/*
 * Turns a refused thumbnail budget into the sentence shown to the user, filled in with the count,
 * the limit and the megabytes; without a problem the text stays empty.
 */
#include "ui/main_window/main_window_texts.h"

QString ThumbnailRefusalText(const ThumbnailRefusal& r) {
    switch (r.Problem) {
    case ThumbnailProblem::TooMany:
        return QStringLiteral("This range would keep about %1 thumbnails, more than the %2 the "
                              "frame strip can hold in memory (about %3 MB). Choose a shorter "
                              "range or fewer images per second.")
            .arg(r.Thumbnails)
            .arg(r.Limit)
            .arg(r.LimitMiB);
    case ThumbnailProblem::None: break;
    }
    return {};
}
