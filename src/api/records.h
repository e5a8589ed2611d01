// Every record a yard sends, and the one the application writes.
#pragma once

#include "api/asks.h"
#include "api/beads.h"
#include "api/events.h"
#include "api/files.h"
#include "api/flows.h"
#include "api/mail.h"
#include "api/notices.h"
#include "api/people.h"
#include "api/read.h"
#include "api/runs.h"
#include "api/setups.h"
