#pragma once
// Kept while callers move to the headers below.

#include "platform/ControlProperties.h"
#include "platform/Errors.h"
#include "platform/LocalFiles.h"
#include "platform/NameBuffer.h"
#include "platform/ProgramInfo.h"
#include "platform/RegExpr.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "platform/UserDialogs.h"
#include "serverlink/RoutineText.h"
#include "serverlink/ServerText.h"
