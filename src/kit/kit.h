// The whole kit in one include.
#pragma once

#include "kit/app.h"
#include "kit/channel.h"
#include "kit/element.h"
#include "kit/geometry.h"
#include "kit/image.h"
#include "kit/keys.h"
#include "kit/platform.h"
#include "kit/style.h"
#include "kit/task.h"
#include "kit/text.h"
#include "kit/window.h"
