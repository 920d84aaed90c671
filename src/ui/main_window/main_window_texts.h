#pragma once

#include <QString>

#include "engine/job/thumbnail_budget.h"

// "This range would keep about n thumbnails, more than ..."; empty for no refusal.
QString ThumbnailRefusalText(const ThumbnailRefusal& refusal);
